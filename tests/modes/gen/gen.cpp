// Writes the table of known answers of the modes beyond the component, one
// case a line, to standard output. Provenance: every CTR, GCM, CMAC and XTS
// row's bytes come from nettle and from a second library that agrees with it
// byte for byte, or the generator stops: libgcrypt for 128- and 256-bit keys,
// Botan 3 for 192-bit ones (libgcrypt has no 192-bit Twofish). nettle has no
// OCB: OCB rows come from Botan 3, and libgcrypt must agree on those it can
// make (128- and 256-bit keys, nonces of 8 to 15 bytes); each OCB row's FROM
// says which spoke, and the tests hold the rest to an RFC 7253 model of their
// own. The inputs are fixed pseudo-random bytes, so a run gives the same
// table again.
#include <gcrypt.h>

#include <botan/aead.h>
#include <botan/cipher_mode.h>
#include <botan/mac.h>
#include <botan/stream_cipher.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <random>
#include <string>
#include <vector>

#include "GcryptOcb.h"
#include "NettleModes.h"

namespace {

using Bytes = std::vector<std::uint8_t>;
using In = std::span<const std::uint8_t>;
namespace Nettle = Twofish::Test::Nettle;

// One generator feeds the whole table, so each row depends on the draws before it. Adding,
// removing or reordering a draw changes the rows after it.
std::mt19937_64 Rng(20260103);

// Spends one 64-bit draw on each byte and keeps its low 8 bits. A size of zero draws nothing and
// leaves the sequence where it was.
Bytes Random(std::size_t n) {
  Bytes b(n);
  for (auto& v : b) v = static_cast<std::uint8_t>(Rng());
  return b;
}

// High half of each byte first, in lower case. Empty input gives an empty string, so a row then
// shows the field name and the equals sign with nothing after it.
std::string Hex(In b) {
  static const char* d = "0123456789abcdef";
  std::string s;
  for (std::uint8_t v : b) s += d[v >> 4], s += d[v & 15];
  return s;
}

// Rows printed before the failure stay on standard output, so only the exit status and the message
// on standard error tell a broken table from a whole one.
[[noreturn]] void Fail(const std::string& What) {
  std::fprintf(stderr, "modes_vector_gen: %s\n", What.c_str());
  std::exit(1);
}

void Check(gcry_error_t e, const char* What) {
  if (e != 0) Fail(std::string(What) + ": " + gcry_strerror(e));
}

// Anything but 16 bytes maps to the 256-bit cipher, so callers must send 24-byte keys to Botan
// before they get here.
int GcryptCipher(std::size_t KeyBytes) { return KeyBytes == 16 ? GCRY_CIPHER_TWOFISH128 : GCRY_CIPHER_TWOFISH; }

// The second library's answers.
Bytes OtherCtr(In Key, In Counter, In Data) {
  if (Key.size() == 24) {
    // The counter is big-endian over the whole block, and the 16-byte IV is used as the first
    // counter block.
    auto c = Botan::StreamCipher::create_or_throw("CTR-BE(Twofish)");
    c->set_key(Key.data(), Key.size());
    c->set_iv(Counter.data(), Counter.size());
    Bytes out(Data.begin(), Data.end());
    // Ciphers in place, which is why the buffer starts as a copy of the data.
    c->cipher1(out.data(), out.size());
    return out;
  }
  // The handle is closed only on success; a failed Check ends the process, so nothing needs to be
  // unwound.
  gcry_cipher_hd_t h;
  Check(gcry_cipher_open(&h, GcryptCipher(Key.size()), GCRY_CIPHER_MODE_CTR, 0), "open");
  Check(gcry_cipher_setkey(h, Key.data(), Key.size()), "setkey");
  Check(gcry_cipher_setctr(h, Counter.data(), Counter.size()), "setctr");
  Bytes out(Data.size());
  Check(gcry_cipher_encrypt(h, out.data(), out.size(), Data.data(), Data.size()), "encrypt");
  gcry_cipher_close(h);
  return out;
}

// Both branches return the ciphertext with the 16-byte tag behind it, the same layout as the
// nettle result it is compared with.
Bytes OtherGcm(In Key, In Nonce, In Ad, In Plain) {
  if (Key.size() == 24) {
    auto m = Botan::AEAD_Mode::create_or_throw("Twofish/GCM", Botan::Cipher_Dir::Encryption);
    m->set_key(Key.data(), Key.size());
    // The associated data goes in after the key and before the start of the message, the order
    // Botan's AEAD modes expect.
    m->set_associated_data(Ad.data(), Ad.size());
    m->start(Nonce.data(), Nonce.size());
    Botan::secure_vector<std::uint8_t> buf(Plain.begin(), Plain.end());
    // Replaces the plaintext in the buffer by the ciphertext and appends the tag, so the buffer
    // grows by 16 bytes.
    m->finish(buf);
    return Bytes(buf.begin(), buf.end());
  }
  gcry_cipher_hd_t h;
  Check(gcry_cipher_open(&h, GcryptCipher(Key.size()), GCRY_CIPHER_MODE_GCM, 0), "open");
  Check(gcry_cipher_setkey(h, Key.data(), Key.size()), "setkey");
  Check(gcry_cipher_setiv(h, Nonce.data(), Nonce.size()), "setiv");
  Check(gcry_cipher_authenticate(h, Ad.data(), Ad.size()), "authenticate");
  Bytes out(Plain.size() + 16);
  // Announces that the next encrypt call is the last one, so it has to come before that call and
  // not after it.
  Check(gcry_cipher_final(h), "final");
  Check(gcry_cipher_encrypt(h, out.data(), Plain.size(), Plain.data(), Plain.size()), "encrypt");
  Check(gcry_cipher_gettag(h, out.data() + Plain.size(), 16), "gettag");
  gcry_cipher_close(h);
  return out;
}

Bytes OtherCmac(In Key, In Message) {
  if (Key.size() == 24) {
    auto m = Botan::MessageAuthenticationCode::create_or_throw("CMAC(Twofish)");
    m->set_key(Key.data(), Key.size());
    m->update(Message.data(), Message.size());
    const auto t = m->final();
    return Bytes(t.begin(), t.end());
  }
  gcry_mac_hd_t h;
  Check(gcry_mac_open(&h, GCRY_MAC_CMAC_TWOFISH, 0, nullptr), "mac open");
  Check(gcry_mac_setkey(h, Key.data(), Key.size()), "mac setkey");
  // An empty message skips the write; reading the tag straight after the key gives the CMAC of no
  // bytes.
  if (!Message.empty()) Check(gcry_mac_write(h, Message.data(), Message.size()), "mac write");
  Bytes tag(16);
  // Goes in as the room in the buffer and comes back as the number of bytes written.
  std::size_t n = tag.size();
  Check(gcry_mac_read(h, tag.data(), &n), "mac read");
  gcry_mac_close(h);
  return tag;
}

// A template because the two sides may be different containers. The four-iterator comparison also
// fails on unequal lengths, so a missing tag or a short output cannot pass as a match.
template <class A, class B>
void Agree(const A& Nettle, const B& Other, const std::string& Case) {
  if (!std::equal(Nettle.begin(), Nettle.end(), Other.begin(), Other.end())) Fail("the libraries differ on " + Case);
}

// Each group sits around a multiple of the 16-byte block: one block, then 4, 16 and 256 blocks,
// with a byte less and a byte more.
const std::size_t Lengths[] = {0, 1, 15, 16, 17, 63, 64, 65, 255, 256, 257, 4095, 4096, 4097};
const std::size_t KeySizes[] = {16, 24, 32};

// Counters with low halves that carry into the high half within a few
// blocks, and the all-ones counter, which wraps at 2^128.
Bytes Counter(int Kind) {
  // Sixteen bytes are drawn for each kind, even where they are all overwritten below, so the kind
  // does not shift the draws that follow.
  Bytes c = Random(16);
  // The low half ends in FD, so blocks 0, 1 and 2 use FD, FE and FF, and block 3 carries into the
  // random high half.
  if (Kind == 1) std::fill(c.begin() + 8, c.end(), 0xFF), c[15] = 0xFD;
  // Block 0 ends in FE, block 1 is all ones, and block 2 has wrapped to all zeros.
  if (Kind == 2) std::fill(c.begin(), c.end(), 0xFF), c[15] = 0xFE;
  return c;
}

void Ctr() {
  std::printf("# CTR: KEY, CTR (the first counter block), PT, CT.\n");
  for (std::size_t k : KeySizes)
    for (int kind = 0; kind < 3; ++kind)
      for (std::size_t n : Lengths) {
        // The special counters carry or wrap by the fourth block, so the 4 KiB lengths are kept
        // for the random counter only.
        if (kind != 0 && n > 257) continue;
        // Declarators in one declaration are evaluated from left to right, which fixes the order
        // of the draws: key, counter, text.
        const Bytes key = Random(k), ctr = Counter(kind), pt = Random(n);
        const Bytes ct = Nettle::Ctr(key, ctr, pt);
        Agree(ct, OtherCtr(key, ctr, pt), "CTR");
        std::printf("CTR KEY=%s CTR=%s PT=%s CT=%s\n", Hex(key).c_str(), Hex(ctr).c_str(), Hex(pt).c_str(),
                    Hex(ct).c_str());
      }
}

// Prints a row only after both libraries agree on it. Note is put directly behind the tag, so a
// note that is not empty must bring its own leading space.
void GcmRow(In Key, In Nonce, In Ad, In Pt, const char* Note) {
  const Bytes sealed = Nettle::GcmSeal(Key, Nonce, Ad, Pt);
  Agree(sealed, OtherGcm(Key, Nonce, Ad, Pt), "GCM");
  std::printf("GCM KEY=%s NONCE=%s AD=%s PT=%s CT=%s TAG=%s%s\n", Hex(Key).c_str(), Hex(Nonce).c_str(), Hex(Ad).c_str(),
              Hex(Pt).c_str(), Hex(In(sealed).first(Pt.size())).c_str(), Hex(In(sealed).last(16)).c_str(), Note);
}

// A nonce of 16 bytes whose hashed counter block, under Key, ends in a 32-bit
// count that wraps within the first Blocks blocks of the message.
Bytes WrappingNonce(In Key, std::uint32_t Blocks) {
  // Only the hash key is needed for the search: with a 16-byte nonce GCM derives the first counter
  // block by GHASH, without ciphering a block for each try.
  const twofish_ctx c = Nettle::Keyed(Key);
  gcm_key hk;
  gcm_set_key(&hk, &c, Nettle::Encrypt);
  gcm_ctx g;
  for (std::uint64_t tries = 0;; ++tries) {
    const Bytes nonce = Random(16);
    gcm_set_iv(&g, &hk, nonce.size(), nonce.data());
    // The last four bytes, read big-endian. With Blocks at 256 the accepted values run from
    // FFFFFF01 to FFFFFFFE. The lowest makes block 254 the first with count zero, and the highest
    // makes it block 1. FFFFFFFF is left out because block 0 would already have count zero, with
    // no wrap inside the message.
    const std::uint32_t low =
        std::uint32_t{g.iv.b[12]} << 24 | std::uint32_t{g.iv.b[13]} << 16 | std::uint32_t{g.iv.b[14]} << 8 | g.iv.b[15];
    // Block i of the message has the count low + 1 + i.
    if (low >= 0xFFFFFFFFu - Blocks + 2 && low != 0xFFFFFFFFu) return nonce;
    // For 256 blocks, 254 of the 2^32 values fit, about one try in 17 million, so this bound is
    // roughly a thousand times the expected search.
    if (tries > (std::uint64_t{1} << 34)) Fail("no wrapping nonce found");
  }
}

void Gcm() {
  std::printf("# GCM: KEY, NONCE, AD, PT, CT, TAG.\n");
  // GCM puts a 12-byte nonce into the counter block as it is and hashes other lengths, so both
  // ways are covered, with partial and whole blocks of nonce.
  const std::size_t nonces[] = {12, 1, 13, 64};
  const std::size_t ads[] = {0, 1, 16, 20};
  for (std::size_t k : KeySizes) {
    for (std::size_t n : Lengths) {
      // The text length picks the associated data length: 15 % 4 is 3, so 15 bytes of text go with
      // 20 bytes of associated data.
      const Bytes key = Random(k), nonce = Random(12), ad = Random(ads[n % 4]), pt = Random(n);
      GcmRow(key, nonce, ad, pt, "");
    }
    for (std::size_t nl : nonces)
      for (std::size_t n : {0, 17, 64}) {
        const Bytes key = Random(k), nonce = Random(nl), ad = Random(n == 0 ? 0 : 13), pt = Random(n);
        GcmRow(key, nonce, ad, pt, "");
      }
    for (std::size_t al : {0, 1, 15, 16, 17, 300}) {
      // Odd lengths come with 33 bytes of text, two blocks and one byte; even lengths come with
      // none, so the tag then covers associated data alone.
      const Bytes key = Random(k), nonce = Random(12), ad = Random(al), pt = Random(al % 2 ? 33 : 0);
      GcmRow(key, nonce, ad, pt, "");
    }
  }
  // The 32-bit count wraps inside a 4096-byte message: a 128-bit counter
  // would give other bytes from the wrap on.
  for (std::size_t k : KeySizes) {
    const Bytes key = Random(k);
    // The 256 blocks are the 4096 bytes of text in the row below; the two must change together, or
    // the wrap may fall outside the message. The nonce fits this key only, since the hash key
    // comes from it.
    const Bytes nonce = WrappingNonce(key, 256);
    GcmRow(key, nonce, Random(7), Random(4096), " WRAPS=1");
  }
}

// CMAC masks a whole last block with one subkey and a padded one with another, and pads the empty
// message too, so the lengths fall on both sides of the block edges.
void Cmac() {
  std::printf("# CMAC: KEY, MSG, TAG.\n");
  for (std::size_t k : KeySizes)
    for (std::size_t n : {0, 1, 15, 16, 17, 31, 32, 33, 64, 255, 256, 4096}) {
      const Bytes key = Random(k), msg = Random(n);
      const auto tag = Nettle::Cmac(key, msg);
      Agree(tag, OtherCmac(key, msg), "CMAC");
      std::printf("CMAC KEY=%s MSG=%s TAG=%s\n", Hex(key).c_str(), Hex(msg).c_str(), Hex(tag).c_str());
    }
}

Bytes BotanOcbSeal(In Key, In Nonce, In Ad, In Plain) {
  auto m = Botan::AEAD_Mode::create_or_throw("Twofish/OCB", Botan::Cipher_Dir::Encryption);
  m->set_key(Key.data(), Key.size());
  m->set_associated_data(Ad.data(), Ad.size());
  m->start(Nonce.data(), Nonce.size());
  Botan::secure_vector<std::uint8_t> buf(Plain.begin(), Plain.end());
  m->finish(buf);
  return Bytes(buf.begin(), buf.end());
}

void OcbRow(In Key, In Nonce, In Ad, In Pt) {
  const Bytes sealed = BotanOcbSeal(Key, Nonce, Ad, Pt);
  // Decides both whether libgcrypt is asked and what FROM says, so a row names libgcrypt only
  // after the comparison has passed.
  const bool both = Twofish::Test::Gcrypt::OcbSupported(Key.size(), Nonce.size());
  if (both) Agree(sealed, Twofish::Test::Gcrypt::OcbSeal(Key, Nonce, Ad, Pt), "OCB");
  std::printf("OCB KEY=%s NONCE=%s AD=%s PT=%s CT=%s TAG=%s FROM=%s\n", Hex(Key).c_str(), Hex(Nonce).c_str(),
              Hex(Ad).c_str(), Hex(Pt).c_str(), Hex(In(sealed).first(Pt.size())).c_str(),
              Hex(In(sealed).last(16)).c_str(), both ? "botan3+libgcrypt" : "botan3");
}

void Ocb() {
  std::printf("# OCB (128-bit tag): KEY, NONCE, AD, PT, CT, TAG, FROM.\n");
  const std::size_t ads[] = {0, 1, 15, 16, 17, 40};
  for (std::size_t k : KeySizes) {
    std::size_t i = 0;
    for (std::size_t n : Lengths) {
      // Odd rows use 12-byte nonces and even ones 1 + i % 15, so rows 0, 2 and 4 have 1, 3 and 5
      // bytes. The count starts again for each key size.
      const Bytes key = Random(k), nonce = Random(i % 2 ? 12 : 1 + i % 15), ad = Random(ads[i % 6]), pt = Random(n);
      OcbRow(key, nonce, ad, pt);
      ++i;
    }
    // Each permitted nonce length once per key size. Odd lengths take 17 bytes of text and even
    // ones 48, so both a partial last block and whole blocks occur.
    for (std::size_t nl = 1; nl <= 15; ++nl) {
      const Bytes key = Random(k), nonce = Random(nl), ad = Random(nl % 3 ? 5 : 0), pt = Random(nl % 2 ? 17 : 48);
      OcbRow(key, nonce, ad, pt);
    }
    for (std::size_t al : {1, 15, 16, 17, 300}) {
      const Bytes key = Random(k), nonce = Random(12), ad = Random(al), pt = Random(0);
      OcbRow(key, nonce, ad, pt);
    }
  }
}

Bytes OtherXts(In Key, In Tweak, In Data) {
  // XTS keys are two cipher keys in a row, so 48 bytes here means the 192-bit cipher.
  if (Key.size() == 48) {
    auto m = Botan::Cipher_Mode::create_or_throw("Twofish/XTS", Botan::Cipher_Dir::Encryption);
    m->set_key(Key.data(), Key.size());
    m->start(Tweak.data(), Tweak.size());
    Botan::secure_vector<std::uint8_t> buf(Data.begin(), Data.end());
    m->finish(buf);
    return Bytes(buf.begin(), buf.end());
  }
  gcry_cipher_hd_t h;
  // The cipher is chosen by half the key, while setkey below takes both halves at once.
  Check(gcry_cipher_open(&h, GcryptCipher(Key.size() / 2), GCRY_CIPHER_MODE_XTS, 0), "open");
  Check(gcry_cipher_setkey(h, Key.data(), Key.size()), "setkey");
  Check(gcry_cipher_setiv(h, Tweak.data(), Tweak.size()), "setiv");
  Bytes out(Data.size());
  Check(gcry_cipher_encrypt(h, out.data(), out.size(), Data.data(), Data.size()), "encrypt");
  gcry_cipher_close(h);
  return out;
}

// A row by tweak, or by sector number, whose tweak is the number in 8
// little-endian bytes and 8 zeros.
void XtsRow(In Key, In Tweak, In Pt, const std::string& Sector) {
  const Bytes ct = Nettle::Xts(true, Key, Tweak, Pt);
  Agree(ct, OtherXts(Key, Tweak, Pt), "XTS");
  // Sector affects only what is printed; the ciphering uses Tweak. A caller that names a sector
  // must pass the tweak built from the same number.
  const std::string where = Sector.empty() ? "TWEAK=" + Hex(Tweak) : "SECTOR=" + Sector;
  std::printf("XTS KEY=%s %s PT=%s CT=%s\n", Hex(Key).c_str(), where.c_str(), Hex(Pt).c_str(), Hex(ct).c_str());
}

void Xts() {
  std::printf("# XTS (data key, then tweak key): KEY, TWEAK or SECTOR, PT, CT.\n");
  for (std::size_t k : KeySizes) {
    std::vector<std::size_t> lengths;
    // XTS needs at least one whole block, so lengths start at 16. Up to 48 they give each possible
    // size of partial last block after one and after two whole blocks, which exercises ciphertext
    // stealing.
    for (std::size_t n = 16; n <= 48; ++n) lengths.push_back(n);
    for (std::size_t n : {63, 64, 65, 255, 256, 257, 4096, 4097}) lengths.push_back(n);
    for (std::size_t n : lengths) XtsRow(Random(2 * k), Random(16), Random(n), "");
    for (std::uint64_t sector : {std::uint64_t{0}, std::uint64_t{1}, std::uint64_t{0x0102030405060708},
                                 ~std::uint64_t{0}}) {
      Bytes tweak(16, 0);
      // The lowest byte goes first: 0x0102030405060708 gives 08 in byte 0 and 01 in byte 7, so a
      // reversed order would show. Bytes 8 to 15 keep their zeros.
      for (int i = 0; i < 8; ++i) tweak[i] = static_cast<std::uint8_t>(sector >> (8 * i));
      // 520 bytes are 32 blocks and a half, so these rows steal ciphertext, while sector 1 has 256
      // whole blocks.
      XtsRow(Random(2 * k), tweak, Random(sector == 1 ? 4096 : 520), std::to_string(sector));
    }
  }
}

}  // namespace

int main() {
  // Must come before other libgcrypt calls, because it also initialises the library. It fails when
  // the library is older than the header compiled against.
  if (!gcry_check_version(GCRYPT_VERSION)) Fail("libgcrypt version mismatch");
  gcry_control(GCRYCTL_INITIALIZATION_FINISHED, 0);
  std::printf("# Known answers of CTR, GCM, CMAC, OCB and XTS with Twofish, from tests/modes/gen.\n");
  // The sections share the generator, so their order is part of the table; a new section at the
  // end leaves the earlier rows as they were.
  Ctr();
  Gcm();
  Cmac();
  Ocb();
  Xts();
}
