// EncryptStream and DecryptStream over streams that lie: about their size or
// position, about how much a read or write moved, that fail part way, or that
// call back into the component in the middle of a run. Whatever the script,
// the call must end, raise only the component's own errors or the stream's
// own exception unchanged, and leave a component that works afterwards. A
// script that tells no lie must give the block-by-block model's bytes.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <limits>
#include <string>

#include "support/ModeModel.h"
#include "fuzz/FuzzInput.h"
#include "fuzz/Target.h"
#include "fuzz/Kernel.h"

namespace Twofish::Fuzz {
namespace {

// The stream's own failure; it must reach the caller as it was raised.
struct TStreamFault {
  int Id;
};

constexpr int Budget = 48;  // calls after which a stream tells the truth and runs dry

// A memory stream whose every answer the script may bend.
class THostileStream : public TMemoryStream {
 public:
  THostileStream(TFuzzInput& Script, TTwofish& Cipher) : FScript(Script), FCipher(Cipher) {}

  bool Lied = false;

  std::int64_t Size() override { return Bend(TMemoryStream::Size()); }
  std::int64_t Position() override { return Bend(TMemoryStream::Position()); }

  std::int32_t Read(void* Buffer, std::int32_t Count) override {
    if (++FCalls > Budget) return 0;
    const std::uint8_t Act = Act8();
    if (Act < 200) return TMemoryStream::Read(Buffer, Count);
    Lied = true;
    const std::int32_t Moved = TMemoryStream::Read(Buffer, Count / 2);
    return Answer(Act, Moved, Count);
  }

  std::int32_t Write(const void* Buffer, std::int32_t Count) override {
    if (++FCalls > Budget) return 0;
    const std::uint8_t Act = Act8();
    if (Act < 200) return TMemoryStream::Write(Buffer, Count);
    Lied = true;
    const std::int32_t Moved = TMemoryStream::Write(Buffer, Count / 2);
    return Answer(Act, Moved, Count);
  }

 private:
  std::uint8_t Act8() { return FScript.Byte() ^ 0x5A; }  // so that a short script tells the truth

  std::int64_t Bend(std::int64_t True) {
    if (FCalls > Budget) return True;
    const std::uint8_t Act = Act8();
    if (Act < 224) return True;
    Lied = true;
    switch (Act % 8) {
      case 0: return -1;
      case 1: return std::numeric_limits<std::int64_t>::min();
      case 2: return std::numeric_limits<std::int64_t>::max();
      case 3: return True + 1 + FScript.Byte();
      case 4: return True - 1 - FScript.Byte();
      case 5: return 0;
      case 6: return std::int64_t{1} << 40;
    }
    return True * 2;
  }

  // What a lying transfer answers, having moved Moved of Count bytes.
  std::int32_t Answer(std::uint8_t Act, std::int32_t Moved, std::int32_t Count) {
    switch (Act % 8) {
      case 0: return Moved;
      case 1: return Count;  // claims all
      case 2: return Count + 1 + FScript.Byte();
      case 3: return -1;
      case 4: return std::numeric_limits<std::int32_t>::min();
      case 5: throw TStreamFault{Act};
      case 6: CallBack(); return Count;
    }
    CallBack();
    return Moved;
  }

  // Into the component in the middle of its run; one level deep.
  void CallBack() {
    if (FInside) return;
    FInside = true;
    try {
      switch (FScript.Byte() % 7) {
        case 0: FCipher.Burn(); break;
        case 1: FCipher.LoadIVString(FScript.Bytes(16)); break;
        case 2: FCipher.SetCipherMode(static_cast<TCipherMode>(FScript.Byte() % 6)); break;
        case 3: FCipher.InitialiseString(FScript.Bytes(1 + FScript.Byte() % 32)); break;
        case 4: FCipher.EncryptBuffer(16 * (1 + FScript.Byte() % 257)); break;
        case 5: {
          std::string Out;
          FCipher.EncryptString(FScript.Bytes(FScript.Byte()), Out);
          break;
        }
        case 6: {
          TMemoryStream Source, Dest;
          const std::string Data = FScript.Bytes(FScript.Byte() * 20);
          Source.Write(Data.data(), static_cast<std::int32_t>(Data.size()));
          Source.SetPosition(0);
          FCipher.EncryptStream(Source, Dest);
          break;
        }
      }
    } catch (const Exception& E) {
      RequireOwnMessage(E);
    }
    FInside = false;
  }

  TFuzzInput& FScript;
  TTwofish& FCipher;
  int FCalls = 0;
  bool FInside = false;
};

std::string ContentOf(TMemoryStream& S) {
  return std::string(reinterpret_cast<const char*>(S.Memory()), static_cast<std::size_t>(S.TMemoryStream::Size()));
}

}  // namespace

void Check(TFuzzInput& In) {
  const TSettings S = ReadSettings(In);
  const TKernel Kernel(S.Kernel);
  const bool Encrypt = S.Extra & 1;
  const std::string Data = In.Bytes(In.Byte() * 40);
  TTwofish T;
  Configure(T, S);
  THostileStream Source(In, T), Dest(In, T);
  Source.TMemoryStream::Write(Data.data(), static_cast<std::int32_t>(Data.size()));
  Source.TMemoryStream::SetPosition(0);

  bool Completed = false;
  try {
    Encrypt ? T.EncryptStream(Source, Dest) : T.DecryptStream(Source, Dest);
    Completed = true;
  } catch (const TStreamFault&) {
  } catch (const Exception& E) {
    RequireOwnMessage(E);
  }

  if (!Source.Lied && !Dest.Lied && Completed) {
    TTwofish Model;
    Configure(Model, S);
    std::string Want = Test::ByBlocks(Model, Encrypt ? Test::Padded(Data) : Data, Encrypt);
    if (!Encrypt) Want.resize(Want.size() - static_cast<std::uint8_t>(Want.back()));
    Require(ContentOf(Dest) == Want, "an honest stream gives the model's bytes");
  }

  // Whatever happened, the component still works.
  Configure(T, S);
  TTwofish Model;
  Configure(Model, S);
  std::string Got, Want;
  T.SetStringMode(TStringMode::smNormal);
  Model.SetStringMode(TStringMode::smNormal);
  T.EncryptString(Data.substr(0, 100), Got);
  Model.EncryptString(Data.substr(0, 100), Want);
  Require(Got == Want, "the component works after the stream's run");
}

}  // namespace Twofish::Fuzz
