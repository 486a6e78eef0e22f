// The known answers of tests/data/modes/vectors.txt, made by two libraries
// (tests/modes/gen says which), on every kernel: whole, in place and in pieces.
#include <gtest/gtest.h>

#include <random>

#include <twofish/Twofish.h>
#include "support/Hex.h"
#include "support/ModeKernels.h"
#include "support/ModeVectors.h"
#include "support/OcbModel.h"
#include "modes/ModeAccess.h"

namespace Twofish::Test {
namespace {

using Bytes = std::vector<std::uint8_t>;

// Cut points of a message into pieces of 1 to 40 bytes, so that pieces
// start and end at every place within a block.
std::vector<std::size_t> Pieces(std::size_t Length, unsigned Seed) {
  // The sequence of mt19937 is fixed by the standard, so one seed gives the same cuts on every run
  // and for every kernel, and a failure can be repeated.
  std::mt19937 rng(Seed);
  std::vector<std::size_t> cuts;
  for (std::size_t at = 0; at < Length;) {
    // A step is 1 to 40 bytes, held to what is left, so the cuts rise strictly and the last one is
    // exactly Length. With Length 50 and draws of 40 and then 25, the cuts are 40 and 50. An empty
    // message gives no cuts, and the callers' loops then do nothing.
    at += std::min<std::size_t>(Length - at, 1 + rng() % 40);
    cuts.push_back(at);
  }
  return cuts;
}

using Modes::TModeAccess;

class ModeVectors : public testing::TestWithParam<NamedKernelSet> {
 protected:
  const Modes::TKernelSet& K = GetParam().Set;
};

TEST_P(ModeVectors, Ctr) {
  for (const ModeVector& v : ReadModeVectors("CTR")) {
    const Bytes key = v.Bytes("KEY"), ctr = v.Bytes("CTR"), pt = v.Bytes("PT"), ct = v.Bytes("CT");
    SCOPED_TRACE("line " + std::to_string(v.Line));
    Bytes out(pt.size());
    // The object carries its place in the key stream from one Apply to the next, so each of the
    // three runs starts from a fresh one.
    TCtr whole(key, ctr);
    TModeAccess::Apply(whole, K, pt, out);
    EXPECT_EQ(ToHex(out), ToHex(ct)) << "whole";

    Bytes inPlace = ct;
    TCtr back(key, ctr);
    // CTR only XORs the key stream in, so the same Apply that encrypts also turns the ciphertext
    // back into plaintext.
    TModeAccess::Apply(back, K, inPlace, inPlace);
    EXPECT_EQ(ToHex(inPlace), ToHex(pt)) << "in place, back";

    TCtr pieces(key, ctr);
    std::size_t from = 0;
    // Each piece is the range from the last cut to the next. All go through one object in order,
    // so the key stream has to resume in the middle of a block.
    for (std::size_t to : Pieces(pt.size(), static_cast<unsigned>(v.Line))) {
      TModeAccess::Apply(pieces, K, std::span(pt).subspan(from, to - from), std::span(out).subspan(from, to - from));
      from = to;
    }
    EXPECT_EQ(ToHex(out), ToHex(ct)) << "in pieces";
  }
}

TEST_P(ModeVectors, Gcm) {
  for (const ModeVector& v : ReadModeVectors("GCM")) {
    const Bytes key = v.Bytes("KEY"), nonce = v.Bytes("NONCE"), ad = v.Bytes("AD"), pt = v.Bytes("PT");
    Bytes sealed = v.Bytes("CT");
    const Bytes tag = v.Bytes("TAG");
    // Seal writes the ciphertext and then the 16-byte tag into one buffer, so the expected bytes
    // are joined the same way.
    sealed.insert(sealed.end(), tag.begin(), tag.end());
    SCOPED_TRACE("line " + std::to_string(v.Line));
    const TGcm gcm(key);
    Bytes out(pt.size() + 16);
    TModeAccess::Seal(gcm, K, nonce, ad, pt, out);
    EXPECT_EQ(ToHex(out), ToHex(sealed)) << "seal";

    Bytes inPlace = pt;
    inPlace.resize(pt.size() + 16);
    // The spans are taken only after the resize, which may move the storage. Input and output
    // start at the same byte, and the output runs 16 bytes further for the tag.
    TModeAccess::Seal(gcm, K, nonce, ad, std::span(inPlace).first(pt.size()), inPlace);
    EXPECT_EQ(ToHex(inPlace), ToHex(sealed)) << "seal in place";

    Bytes opened(pt.size());
    EXPECT_TRUE(TModeAccess::Open(gcm, K, nonce, ad, sealed, opened));
    EXPECT_EQ(ToHex(opened), ToHex(pt)) << "open";
    // This opens what the sealing in place left in the buffer. The output is the first pt.size()
    // bytes, and the tag behind them is only read.
    EXPECT_TRUE(TModeAccess::Open(gcm, K, nonce, ad, inPlace, std::span(inPlace).first(pt.size())));
    EXPECT_EQ(ToHex(std::span(inPlace).first(pt.size())), ToHex(pt)) << "open in place";
  }
}

TEST_P(ModeVectors, Cmac) {
  for (const ModeVector& v : ReadModeVectors("CMAC")) {
    const Bytes key = v.Bytes("KEY"), msg = v.Bytes("MSG"), tag = v.Bytes("TAG");
    SCOPED_TRACE("line " + std::to_string(v.Line));
    TCmac mac(key);
    TModeAccess::Update(mac, K, msg);
    const auto whole = TModeAccess::Final(mac, K);
    EXPECT_EQ(ToHex(whole), ToHex(tag)) << "whole";

    std::size_t from = 0;
    // The same object goes on without a reset, so Final must leave it ready for a new message
    // under the same key. For an empty message one Final directly follows another.
    for (std::size_t to : Pieces(msg.size(), static_cast<unsigned>(v.Line))) {
      TModeAccess::Update(mac, K, std::span(msg).subspan(from, to - from));
      from = to;
    }
    EXPECT_EQ(ToHex(TModeAccess::Final(mac, K)), ToHex(tag)) << "in pieces, after a Final";
  }
}

// Where libgcrypt cannot speak (192-bit keys, nonces under 8 bytes) Botan's
// bytes stand alone in the table: the model is the second voice.
TEST_P(ModeVectors, Ocb) {
  for (const ModeVector& v : ReadModeVectors("OCB")) {
    const Bytes key = v.Bytes("KEY"), nonce = v.Bytes("NONCE"), ad = v.Bytes("AD"), pt = v.Bytes("PT");
    Bytes sealed = v.Bytes("CT");
    const Bytes tag = v.Bytes("TAG");
    sealed.insert(sealed.end(), tag.begin(), tag.end());
    SCOPED_TRACE("line " + std::to_string(v.Line));
    // The model takes no kernel set, so a mismatch here points at the table or the model and not
    // at the kernel under test.
    EXPECT_EQ(ToHex(OcbModel(key).Seal(nonce, ad, pt)), ToHex(sealed)) << "the model";
    // The object is const and gets its nonce with each call, so sealing twice and opening twice
    // need no fresh one.
    const TOcb ocb(key);
    Bytes out(pt.size() + 16);
    TModeAccess::Seal(ocb, K, nonce, ad, pt, out);
    EXPECT_EQ(ToHex(out), ToHex(sealed)) << "seal";

    Bytes inPlace = pt;
    inPlace.resize(pt.size() + 16);
    TModeAccess::Seal(ocb, K, nonce, ad, std::span(inPlace).first(pt.size()), inPlace);
    EXPECT_EQ(ToHex(inPlace), ToHex(sealed)) << "seal in place";

    Bytes opened(pt.size());
    EXPECT_TRUE(TModeAccess::Open(ocb, K, nonce, ad, sealed, opened));
    EXPECT_EQ(ToHex(opened), ToHex(pt)) << "open";
    EXPECT_TRUE(TModeAccess::Open(ocb, K, nonce, ad, inPlace, std::span(inPlace).first(pt.size())));
    EXPECT_EQ(ToHex(std::span(inPlace).first(pt.size())), ToHex(pt)) << "open in place";
  }
}

TEST_P(ModeVectors, Xts) {
  for (const ModeVector& v : ReadModeVectors("XTS")) {
    const Bytes key = v.Bytes("KEY"), pt = v.Bytes("PT"), ct = v.Bytes("CT");
    SCOPED_TRACE("line " + std::to_string(v.Line));
    const TXts xts(key);
    Bytes out(pt.size());
    // A vector names its data unit either by a sector number or by a full tweak. The sector kind
    // ends at the continue below, before TWEAK is read.
    if (v.Has("SECTOR")) {
      const std::uint64_t sector = v.Number("SECTOR");
      TModeAccess::EncryptSector(xts, K, sector, pt, out);
      EXPECT_EQ(ToHex(out), ToHex(ct)) << "by sector";
      TModeAccess::DecryptSector(xts, K, sector, out, out);
      EXPECT_EQ(ToHex(out), ToHex(pt)) << "by sector, back in place";
      continue;
    }
    const Bytes tweak = v.Bytes("TWEAK");
    TModeAccess::Encrypt(xts, K, tweak, pt, out);
    EXPECT_EQ(ToHex(out), ToHex(ct)) << "encrypt";
    Bytes inPlace = pt;
    TModeAccess::Encrypt(xts, K, tweak, inPlace, inPlace);
    EXPECT_EQ(ToHex(inPlace), ToHex(ct)) << "encrypt in place";
    TModeAccess::Decrypt(xts, K, tweak, ct, out);
    EXPECT_EQ(ToHex(out), ToHex(pt)) << "decrypt";
    // The buffer holds the ciphertext from the encryption in place above, so this is a round trip
    // within one buffer.
    TModeAccess::Decrypt(xts, K, tweak, inPlace, inPlace);
    EXPECT_EQ(ToHex(inPlace), ToHex(pt)) << "decrypt in place";
  }
}

INSTANTIATE_TEST_SUITE_P(EveryKernel, ModeVectors, testing::ValuesIn(EveryKernelSet()),
                         [](const testing::TestParamInfo<NamedKernelSet>& i) {
                           std::string n = i.param.Name;
                           for (char& c : n)
                             if (!std::isalnum(static_cast<unsigned char>(c))) c = '_';
                           // gtest accepts only letters, digits and underscores in these names,
                           // and they must be unique: kernel sets named "a-b" and "a b" would both
                           // become "a_b" and clash.
                           return n;
                         });

}  // namespace
}  // namespace Twofish::Test
