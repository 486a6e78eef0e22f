// A second reader and writer of sealed files, for the tests, over the model
// in SealModel.h. It holds whole files in memory.
//   seal-reference open  SECRET IN OUT
//   seal-reference seal  SECRET [--passes N] [--memory-kib M] [--lanes L]
//                        [--magic-version V] [--kind K] [--empty-last] IN OUT
// SECRET is --key-file FILE (a keygen file) or --passphrase TEXT. open exits
// 0 with the plaintext in OUT, or 1 with the reason on standard error.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <optional>
#include <string>
#include <vector>

#include "SealModel.h"

namespace {

using namespace Twofish::Test::SealModel;

// Ends the process, so callers use it as a guard and go on as if the condition held.
[[noreturn]] void Fail(const std::string& Why) {
  std::fprintf(stderr, "seal-reference: %s\n", Why.c_str());
  std::exit(1);
}

TBytes ReadFile(const std::string& Path) {
  std::ifstream In(Path, std::ios::binary);
  if (!In) Fail("cannot read " + Path);
  return TBytes(std::istreambuf_iterator<char>(In), std::istreambuf_iterator<char>());
}

void WriteFile(const std::string& Path, const TBytes& Data) {
  std::ofstream Out(Path, std::ios::binary | std::ios::trunc);
  Out.write(reinterpret_cast<const char*>(Data.data()), static_cast<std::streamsize>(Data.size()));
  if (!Out) Fail("cannot write " + Path);
}

// Big-endian, as Get32 reads it back: 65536 is written 00 01 00 00.
void Put32(TBytes& Out, std::uint32_t Value) {
  for (int Shift = 24; Shift >= 0; Shift -= 8) Out.push_back(static_cast<std::uint8_t>(Value >> Shift));
}

std::uint32_t Get32(const std::uint8_t* From) {
  // Each byte is widened before its shift; a plain byte would promote to int, and 24 places could
  // reach the sign bit. The caller checks that four bytes are there.
  return std::uint32_t{From[0]} << 24 | std::uint32_t{From[1]} << 16 | std::uint32_t{From[2]} << 8 | From[3];
}

TBytes Random(std::size_t Size) {
  TBytes Out(Size);
  gcry_randomize(Out.data(), Out.size(), GCRY_STRONG_RANDOM);
  return Out;
}

// Seal picks the header kind by whether Key is set and then ignores Passphrase; Open goes by the
// file's kind byte instead.
struct TSecret {
  std::optional<TBytes> Key;  // from a key file
  std::string Passphrase;
};

TBytes KeyFromFile(const std::string& Path) {
  const TBytes Text = ReadFile(Path);
  TBytes Key;
  // Takes hex pairs from the first line only and stops at 32 bytes, so whatever follows 64 digits
  // is ignored. A line of 62 digits gives 31 bytes and is refused below.
  for (std::size_t i = 0; i + 1 < Text.size() && Text[i] != '\n' && Key.size() < 32; i += 2) {
    const char Pair[3] = {static_cast<char>(Text[i]), static_cast<char>(Text[i + 1]), 0};
    Key.push_back(static_cast<std::uint8_t>(std::strtoul(Pair, nullptr, 16)));
  }
  if (Key.size() != 32) Fail("not a key file: " + Path);
  return Key;
}

int Open(const TSecret& Secret, const TBytes& File, TBytes& Plain) {
  const TBytes Magic = Text("TWOFISH-SEAL-v1\n");
  // 16 bytes of magic and the kind byte. The size is tested first, so the comparison can't run
  // past a short file.
  if (File.size() < 17 || !std::equal(Magic.begin(), Magic.end(), File.begin())) Fail("not a sealed file");
  const std::uint8_t Kind = File[16];
  // After the 17 bytes of magic and kind, a passphrase header has 4 + 4 + 1 + 16 bytes of Argon2
  // parameters and salt, a key-file header an 8-byte key id. Both end in a 16-byte nonce and a
  // 32-byte MAC: 17 + 25 + 48 = 90, 17 + 8 + 48 = 73.
  const std::size_t HeaderSize = Kind == 1 ? 90 : 73;
  // Once this passes, the fixed offsets below all lie inside the file.
  if ((Kind != 1 && Kind != 2) || File.size() < HeaderSize) Fail("bad header");
  TBytes Master;
  std::size_t At = 17;
  if (Kind == 1) {
    const std::uint32_t Passes = Get32(&File[17]);
    const std::uint32_t Memory = Get32(&File[21]);
    const std::uint8_t Lanes = File[25];
    // The parameters are used before the header MAC has been checked, because the MAC key itself
    // comes from Master.
    Master = Argon2id(Secret.Passphrase, TBytes(&File[26], &File[42]), Passes, Memory, Lanes);
    At = 42;
  } else {
    if (!Secret.Key) Fail("sealed with a key file");
    Master = *Secret.Key;
    // The id is the first 8 bytes of an HMAC under the key, which lets a wrong key be reported as
    // such before the MAC is tried.
    const TBytes Id = Hmac(Master, Text("twofish-seal key id"));
    if (!std::equal(Id.begin(), Id.begin() + 8, File.begin() + 17)) Fail("another key");
    At = 25;
  }
  const TBytes Nonce(File.begin() + static_cast<std::ptrdiff_t>(At), File.begin() + static_cast<std::ptrdiff_t>(At + 16));
  // Everything before the MAC is covered, so a change to the kind, the parameters or the nonce
  // fails the check.
  const TBytes Covered(File.begin(), File.begin() + static_cast<std::ptrdiff_t>(At + 16));
  const TBytes Mac = Hmac(Hkdf(Master, {}, "twofish-seal header"), Covered);
  if (!std::equal(Mac.begin(), Mac.end(), File.begin() + static_cast<std::ptrdiff_t>(At + 16))) Fail("header MAC");
  // Salting with the file's nonce gives each file its own payload key, which is why chunk indexes
  // can start from 0 every time.
  const TBytes Key = Hkdf(Master, Nonce, "twofish-seal payload");
  std::size_t From = HeaderSize;
  for (std::uint64_t Index = 0;; ++Index) {
    const std::size_t Left = File.size() - From;
    if (Left < Tag) Fail("cut short");
    // No length is stored: the chunk is last when no more than one full sealed chunk remains. A
    // file cut at a chunk boundary makes an earlier chunk look last, and its tag then fails
    // because the flag is in the nonce.
    const bool Last = Left <= Chunk + Tag;
    const std::size_t Size = Last ? Left : Chunk + Tag;
    // An empty last chunk is valid only as chunk 0, for an empty plaintext. Files sealed with
    // --empty-last are refused here.
    if (Last && Size == Tag && Index > 0) Fail("empty last chunk");
    if (!OpenChunk(Key, Index, Last, &File[From], Size, Plain)) Fail("chunk " + std::to_string(Index));
    From += Size;
    if (Last) return 0;
  }
}

struct TSealParams {
  // The Argon2 costs matter only with a passphrase. The defaults keep tests quick: 8 KiB is the
  // least Argon2 defines for one lane.
  unsigned long Passes = 1;
  unsigned long MemoryKiB = 8;
  unsigned long Lanes = 1;
  // Pasted into the magic line. Only a one-character version keeps the magic at 16 bytes and the
  // later offsets in place.
  std::string Version = "1";
  int Kind = 0;  // 0: as the secret says
  bool EmptyLast = false;
};

TBytes Seal(const TSecret& Secret, const TSealParams& Params, const TBytes& Plain) {
  TBytes Out = Text(("TWOFISH-SEAL-v" + Params.Version + "\n").c_str());
  const bool ByPassphrase = !Secret.Key;
  // Params.Kind changes this byte alone; the fields that follow still depend on the secret.
  Out.push_back(static_cast<std::uint8_t>(Params.Kind != 0 ? Params.Kind : ByPassphrase ? 1 : 2));
  TBytes Master;
  if (ByPassphrase) {
    const TBytes Salt = Random(16);
    Put32(Out, static_cast<std::uint32_t>(Params.Passes));
    Put32(Out, static_cast<std::uint32_t>(Params.MemoryKiB));
    Out.push_back(static_cast<std::uint8_t>(Params.Lanes));
    Out.insert(Out.end(), Salt.begin(), Salt.end());
    Master = Argon2id(Secret.Passphrase, Salt, Params.Passes, Params.MemoryKiB, Params.Lanes);
  } else {
    Master = *Secret.Key;
    const TBytes Id = Hmac(Master, Text("twofish-seal key id"));
    Out.insert(Out.end(), Id.begin(), Id.begin() + 8);
  }
  // Drawn afresh, so sealing the same input twice gives different files.
  const TBytes Nonce = Random(16);
  Out.insert(Out.end(), Nonce.begin(), Nonce.end());
  // Taken over Out as it stands, so it must come after the nonce and before the MAC is appended.
  // An overridden version or kind is covered too, leaving the header MAC valid for the altered
  // header.
  const TBytes Mac = Hmac(Hkdf(Master, {}, "twofish-seal header"), Out);
  Out.insert(Out.end(), Mac.begin(), Mac.end());
  const TBytes Key = Hkdf(Master, Nonce, "twofish-seal payload");
  // The plaintext's chunks; an empty plaintext is one empty chunk. With
  // EmptyLast a whole number of full chunks is followed by an empty last one.
  std::size_t From = 0;
  std::uint64_t Index = 0;
  do {
    const std::size_t Size = std::min(Chunk, Plain.size() - From);
    // With EmptyLast, 65536 bytes give a full chunk 0 not marked last, then an empty chunk 1 that
    // is. If the final chunk is shorter, or the plaintext empty, EmptyLast has no effect.
    const bool Last = From + Size == Plain.size() && !(Params.EmptyLast && Size == Chunk);
    SealChunk(Key, Index++, Last, Plain.data() + From, Size, Out);
    From += Size;
    if (Last) break;
    // Reached with all plaintext used only when EmptyLast held back the flag.
    if (From == Plain.size()) {
      SealChunk(Key, Index++, true, nullptr, 0, Out);
      break;
    }
  } while (true);
  return Out;
}

}  // namespace

// The function try block turns libgcrypt errors and unparsable option numbers into a message and
// exit status 1.
int main(int Argc, char** Argv) try {
  Start();
  std::vector<std::string> Args(Argv + 1, Argv + Argc);
  if (Args.size() < 3) Fail("usage: seal-reference open|seal SECRET [options] IN OUT");
  const std::string Verb = Args[0];
  TSecret Secret;
  TSealParams Params;
  std::size_t i = 1;
  // The bound keeps the last two arguments for IN and OUT. An option that takes its value from
  // them pushes i too far, and the check after the loop refuses the command line.
  for (; i + 2 < Args.size(); ++i) {
    const std::string& A = Args[i];
    if (A == "--key-file") Secret.Key = KeyFromFile(Args[++i]);
    else if (A == "--passphrase") Secret.Passphrase = Args[++i];
    else if (A == "--passes") Params.Passes = std::stoul(Args[++i]);
    else if (A == "--memory-kib") Params.MemoryKiB = std::stoul(Args[++i]);
    else if (A == "--lanes") Params.Lanes = std::stoul(Args[++i]);
    else if (A == "--magic-version") Params.Version = Args[++i];
    else if (A == "--kind") Params.Kind = std::stoi(Args[++i]);
    else if (A == "--empty-last") Params.EmptyLast = true;
    else Fail("unknown option " + A);
  }
  if (i + 2 != Args.size()) Fail("usage: seal-reference open|seal SECRET [options] IN OUT");
  const TBytes In = ReadFile(Args[i]);
  TBytes Out;
  if (Verb == "open")
    Open(Secret, In, Out);
  else if (Verb == "seal")
    Out = Seal(Secret, Params, In);
  else
    Fail("unknown verb " + Verb);
  // A refused file ends in Fail before this, so OUT is written only after every chunk has opened.
  WriteFile(Args[i + 1], Out);
  return 0;
} catch (const std::exception& E) {
  Fail(E.what());
}
