// A second reader and writer of sealed files, for the tests, made from what
// the format says and nothing of the command: libgcrypt's Argon2id, its
// HMAC-SHA-256 and its Twofish in GCM. It holds whole files in memory.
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

#include <gcrypt.h>

namespace {

using TBytes = std::vector<std::uint8_t>;

constexpr std::size_t Chunk = 65536;
constexpr std::size_t Tag = 16;

[[noreturn]] void Fail(const std::string& Why) {
  std::fprintf(stderr, "seal-reference: %s\n", Why.c_str());
  std::exit(1);
}

void Check(gcry_error_t Error, const char* What) {
  if (Error != 0) Fail(std::string(What) + ": " + gcry_strerror(Error));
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

TBytes Text(const char* Label) { return TBytes(Label, Label + std::strlen(Label)); }

TBytes Hmac(const TBytes& Key, const TBytes& Data) {
  gcry_mac_hd_t H;
  Check(gcry_mac_open(&H, GCRY_MAC_HMAC_SHA256, 0, nullptr), "mac open");
  Check(gcry_mac_setkey(H, Key.data(), Key.size()), "mac key");
  Check(gcry_mac_write(H, Data.data(), Data.size()), "mac write");
  TBytes Out(32);
  std::size_t Size = Out.size();
  Check(gcry_mac_read(H, Out.data(), &Size), "mac read");
  gcry_mac_close(H);
  return Out;
}

// RFC 5869 with L = 32; no salt is a salt of 32 zero bytes.
TBytes Hkdf(const TBytes& Ikm, TBytes Salt, const char* Info) {
  if (Salt.empty()) Salt.assign(32, 0);
  const TBytes Prk = Hmac(Salt, Ikm);
  TBytes Block = Text(Info);
  Block.push_back(1);
  return Hmac(Prk, Block);
}

TBytes Argon2id(const std::string& Passphrase, const TBytes& Salt, unsigned long Passes, unsigned long MemoryKiB,
                unsigned long Lanes) {
  const unsigned long Params[4] = {32, Passes, MemoryKiB, Lanes};
  gcry_kdf_hd_t H;
  Check(gcry_kdf_open(&H, GCRY_KDF_ARGON2, GCRY_KDF_ARGON2ID, Params, 4, Passphrase.data(), Passphrase.size(),
                      Salt.data(), Salt.size(), nullptr, 0, nullptr, 0),
        "argon2 open");
  Check(gcry_kdf_compute(H, nullptr), "argon2");
  TBytes Out(32);
  Check(gcry_kdf_final(H, Out.size(), Out.data()), "argon2 final");
  gcry_kdf_close(H);
  return Out;
}

TBytes ChunkNonce(std::uint64_t Index, bool Last) {
  TBytes Nonce(12, 0);
  for (int i = 10; i >= 0 && Index != 0; --i, Index >>= 8) Nonce[static_cast<std::size_t>(i)] = Index & 0xFF;
  Nonce[11] = Last ? 1 : 0;
  return Nonce;
}

gcry_cipher_hd_t Gcm(const TBytes& Key, const TBytes& Nonce) {
  gcry_cipher_hd_t H;
  Check(gcry_cipher_open(&H, GCRY_CIPHER_TWOFISH, GCRY_CIPHER_MODE_GCM, 0), "gcm open");
  Check(gcry_cipher_setkey(H, Key.data(), Key.size()), "gcm key");
  Check(gcry_cipher_setiv(H, Nonce.data(), Nonce.size()), "gcm nonce");
  return H;
}

void SealChunk(const TBytes& Key, std::uint64_t Index, bool Last, const std::uint8_t* Plain, std::size_t Size,
               TBytes& Out) {
  gcry_cipher_hd_t H = Gcm(Key, ChunkNonce(Index, Last));
  const std::size_t At = Out.size();
  Out.resize(At + Size + Tag);
  Check(gcry_cipher_final(H), "gcm final");
  if (Size > 0) Check(gcry_cipher_encrypt(H, Out.data() + At, Size, Plain, Size), "gcm encrypt");
  Check(gcry_cipher_gettag(H, Out.data() + At + Size, Tag), "gcm tag");
  gcry_cipher_close(H);
}

bool OpenChunk(const TBytes& Key, std::uint64_t Index, bool Last, const std::uint8_t* Sealed, std::size_t Size,
               TBytes& Out) {
  gcry_cipher_hd_t H = Gcm(Key, ChunkNonce(Index, Last));
  const std::size_t Plain = Size - Tag;
  const std::size_t At = Out.size();
  Out.resize(At + Plain);
  Check(gcry_cipher_final(H), "gcm final");
  if (Plain > 0) Check(gcry_cipher_decrypt(H, Out.data() + At, Plain, Sealed, Plain), "gcm decrypt");
  const bool Good = gcry_cipher_checktag(H, Sealed + Plain, Tag) == 0;
  gcry_cipher_close(H);
  return Good;
}

void Put32(TBytes& Out, std::uint32_t Value) {
  for (int Shift = 24; Shift >= 0; Shift -= 8) Out.push_back(static_cast<std::uint8_t>(Value >> Shift));
}

std::uint32_t Get32(const std::uint8_t* From) {
  return std::uint32_t{From[0]} << 24 | std::uint32_t{From[1]} << 16 | std::uint32_t{From[2]} << 8 | From[3];
}

TBytes Random(std::size_t Size) {
  TBytes Out(Size);
  gcry_randomize(Out.data(), Out.size(), GCRY_STRONG_RANDOM);
  return Out;
}

struct TSecret {
  std::optional<TBytes> Key;  // from a key file
  std::string Passphrase;
};

TBytes KeyFromFile(const std::string& Path) {
  const TBytes Text = ReadFile(Path);
  TBytes Key;
  for (std::size_t i = 0; i + 1 < Text.size() && Text[i] != '\n' && Key.size() < 32; i += 2) {
    const char Pair[3] = {static_cast<char>(Text[i]), static_cast<char>(Text[i + 1]), 0};
    Key.push_back(static_cast<std::uint8_t>(std::strtoul(Pair, nullptr, 16)));
  }
  if (Key.size() != 32) Fail("not a key file: " + Path);
  return Key;
}

int Open(const TSecret& Secret, const TBytes& File, TBytes& Plain) {
  const TBytes Magic = Text("TWOFISH-SEAL-v1\n");
  if (File.size() < 17 || !std::equal(Magic.begin(), Magic.end(), File.begin())) Fail("not a sealed file");
  const std::uint8_t Kind = File[16];
  const std::size_t HeaderSize = Kind == 1 ? 90 : 73;
  if ((Kind != 1 && Kind != 2) || File.size() < HeaderSize) Fail("bad header");
  TBytes Master;
  std::size_t At = 17;
  if (Kind == 1) {
    const std::uint32_t Passes = Get32(&File[17]);
    const std::uint32_t Memory = Get32(&File[21]);
    const std::uint8_t Lanes = File[25];
    Master = Argon2id(Secret.Passphrase, TBytes(&File[26], &File[42]), Passes, Memory, Lanes);
    At = 42;
  } else {
    if (!Secret.Key) Fail("sealed with a key file");
    Master = *Secret.Key;
    const TBytes Id = Hmac(Master, Text("twofish-seal key id"));
    if (!std::equal(Id.begin(), Id.begin() + 8, File.begin() + 17)) Fail("another key");
    At = 25;
  }
  const TBytes Nonce(File.begin() + static_cast<std::ptrdiff_t>(At), File.begin() + static_cast<std::ptrdiff_t>(At + 16));
  const TBytes Covered(File.begin(), File.begin() + static_cast<std::ptrdiff_t>(At + 16));
  const TBytes Mac = Hmac(Hkdf(Master, {}, "twofish-seal header"), Covered);
  if (!std::equal(Mac.begin(), Mac.end(), File.begin() + static_cast<std::ptrdiff_t>(At + 16))) Fail("header MAC");
  const TBytes Key = Hkdf(Master, Nonce, "twofish-seal payload");
  std::size_t From = HeaderSize;
  for (std::uint64_t Index = 0;; ++Index) {
    const std::size_t Left = File.size() - From;
    if (Left < Tag) Fail("cut short");
    const bool Last = Left <= Chunk + Tag;
    const std::size_t Size = Last ? Left : Chunk + Tag;
    if (Last && Size == Tag && Index > 0) Fail("empty last chunk");
    if (!OpenChunk(Key, Index, Last, &File[From], Size, Plain)) Fail("chunk " + std::to_string(Index));
    From += Size;
    if (Last) return 0;
  }
}

struct TSealParams {
  unsigned long Passes = 1;
  unsigned long MemoryKiB = 8;
  unsigned long Lanes = 1;
  std::string Version = "1";
  int Kind = 0;  // 0: as the secret says
  bool EmptyLast = false;
};

TBytes Seal(const TSecret& Secret, const TSealParams& Params, const TBytes& Plain) {
  TBytes Out = Text(("TWOFISH-SEAL-v" + Params.Version + "\n").c_str());
  const bool ByPassphrase = !Secret.Key;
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
  const TBytes Nonce = Random(16);
  Out.insert(Out.end(), Nonce.begin(), Nonce.end());
  const TBytes Mac = Hmac(Hkdf(Master, {}, "twofish-seal header"), Out);
  Out.insert(Out.end(), Mac.begin(), Mac.end());
  const TBytes Key = Hkdf(Master, Nonce, "twofish-seal payload");
  // The plaintext's chunks; an empty plaintext is one empty chunk. With
  // EmptyLast a whole number of full chunks is followed by an empty last one.
  std::size_t From = 0;
  std::uint64_t Index = 0;
  do {
    const std::size_t Size = std::min(Chunk, Plain.size() - From);
    const bool Last = From + Size == Plain.size() && !(Params.EmptyLast && Size == Chunk);
    SealChunk(Key, Index++, Last, Plain.data() + From, Size, Out);
    From += Size;
    if (Last) break;
    if (From == Plain.size()) {
      SealChunk(Key, Index++, true, nullptr, 0, Out);
      break;
    }
  } while (true);
  return Out;
}

}  // namespace

int main(int Argc, char** Argv) {
  if (!gcry_check_version(GCRYPT_VERSION)) Fail("libgcrypt version");
  gcry_control(GCRYCTL_INITIALIZATION_FINISHED, 0);
  std::vector<std::string> Args(Argv + 1, Argv + Argc);
  if (Args.size() < 3) Fail("usage: seal-reference open|seal SECRET [options] IN OUT");
  const std::string Verb = Args[0];
  TSecret Secret;
  TSealParams Params;
  std::size_t i = 1;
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
  WriteFile(Args[i + 1], Out);
  return 0;
}
