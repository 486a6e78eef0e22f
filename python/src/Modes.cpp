// The modern modes: Ctr, Gcm, Ocb, Cmac and Xts after the C++ classes, with
// seal/open for the authenticated ones, whose tag failure raises InvalidTag
// and releases nothing.
#include <array>
#include <cstdint>
#include <optional>
#include <string>

#include <pybind11/pybind11.h>

#include <twofish/Twofish.h>

#include "Bind.h"
#include "Busy.h"
#include "Bytes.h"
#include "PyTypes.h"

namespace TwofishPy {
namespace {

// Runs Write into out= when one is given (returning None), else into a new
// bytes object of Size bytes (returning it).
template <typename Fn>
py::object Into(const BytesIn& In, py::handle Out, std::size_t Size, Fn Write) {
  // The new bytes object is filled in place, which is allowed because nothing else has seen it
  // yet. If Write throws, Result is dropped and the caller gets the exception.
  if (Out.is_none()) {
    py::bytes Result = NewBytes(Size);
    Write(std::span<std::uint8_t>(BytesData(Result), Size));
    return Result;
  }
  // To has to outlive Write, which is handed a span over it. RequireOut gets both buffers and the
  // size before Write starts, while the GIL is still held.
  const BytesOut To(Out, "out");
  RequireOut(In, To, Size);
  Write(To.Span());
  return py::none();
}

// Seal and Open for a mode with the shape of TGcm.
template <typename Mode>
void BindAead(py::module_& M, const char* Name, const char* Doc, const char* NonceDoc) {
  // Mode is bound as it is, without a BusyFlag: seal and open call const methods on it and keep no
  // state between calls on the Python side.
  py::class_<Mode> Class(M, Name, Doc);
  // The BytesIn temporary lasts until the end of the full expression, so the key's span stays
  // valid while the constructor reads it.
  Class.def(py::init([](Arg Key) { return Mode(BytesIn(Key, "key").Span()); }), py::arg("key"),
            "Keys the mode with 16, 24 or 32 raw bytes (else EKeyError).");
  Class.attr("TAG_SIZE") = Mode::TagSize;
  // The docstring is a temporary std::string that lives until def returns; pybind11 keeps its own
  // copy of the text.
  Class.def(
      "seal",
      [](const Mode& Self, Arg Nonce, Arg Data, Arg Ad, Arg Out) {
        // All the inputs are opened before the work starts, while Python objects may be touched,
        // and they stay open until Into has returned.
        const BytesIn N(Nonce, "nonce"), P(Data, "data"), A(Ad, "ad");
        // The output is the ciphertext and then the tag, so 100 bytes of data need 116 bytes, and
        // empty data still gives 16.
        return Into(P, Out, P.Size() + Mode::TagSize, [&](std::span<std::uint8_t> To) {
          // Free is told how much there is to process, data and ad together. It is scoped to this
          // lambda, so it has ended before Into goes on to handle Python objects.
          const Unlocked Free(P.Size() + A.Size());
          Self.Seal(N.Span(), A.Span(), P.Span(), To);
        });
      },
      py::arg("nonce"), py::arg("data"), py::arg("ad") = py::bytes(), py::kw_only(), py::arg("out") = py::none(),
      (std::string("Encrypts data and authenticates it with ad: returns the ciphertext then the 16-byte tag, "
                   "or writes them into out (len(data) + 16 bytes, which may start at data) and returns None. ") +
       NonceDoc)
          .c_str());
  Class.def(
      "open",
      [](const Mode& Self, Arg Nonce, Arg Sealed, Arg Ad, Arg Out) {
        const BytesIn N(Nonce, "nonce"), S(Sealed, "sealed"), A(Ad, "ad");
        // Shorter than a tag: the library's own refusal.
        if (S.Size() < Mode::TagSize) {
          // This case must be dealt with before the subtraction below, which is unsigned: 10 - 16
          // would wrap to a huge size. Open is called with an empty output so that its own
          // exception reaches the caller; the throw after it covers an Open that returns instead.
          static_cast<void>(Self.Open(N.Span(), A.Span(), S.Span(), {}));
          throw Twofish::EInputError("Twofish: Sealed data is shorter than its tag");
        }
        // A sealed message of 116 bytes gives 100 bytes of plaintext; one of exactly 16 is a tag
        // alone and gives an empty result.
        const std::size_t Size = S.Size() - Mode::TagSize;
        // Set from inside the lambda, because Into returns the output object and has no room for
        // the verdict. The false it starts with stands unless Open reports a match.
        bool Good = false;
        py::object Result = Into(S, Out, Size, [&](std::span<std::uint8_t> To) {
          const Unlocked Free(S.Size() + A.Size());
          Good = Self.Open(N.Span(), A.Span(), S.Span(), To);
        });
        // The verdict is acted on here, after Free has ended, since raising needs the GIL.
        // RaiseInvalidTag throws, so a Result that holds a new bytes object is destroyed without
        // reaching the caller.
        if (!Good) RaiseInvalidTag("Twofish: the tag does not match; nothing was decrypted");
        return Result;
      },
      py::arg("nonce"), py::arg("sealed"), py::arg("ad") = py::bytes(), py::kw_only(), py::arg("out") = py::none(),
      "Checks the tag at the end of sealed against the nonce and ad, and returns the plaintext, or writes it "
      "into out (len(sealed) - 16 bytes) and returns None. A tag that does not match raises InvalidTag; no "
      "plaintext is returned, and out holds only zero bytes.");
}

// The keystream position changes with each call, so the mode travels with a flag that apply and
// seek both take before they touch it.
struct Ctr {
  Twofish::TCtr Mode;
  BusyFlag Flag;
};

// Holds the message in progress, which update, final and verify all change; each of them takes
// Flag first.
struct Cmac {
  Twofish::TCmac Mode;
  BusyFlag Flag;
};

void BindCtr(py::module_& M) {
  py::class_<Ctr> Class(M, "Ctr", R"doc(
Counter mode: the keystream is the encryption of the counter block, then of
the block plus one, the whole 16 bytes counting up as one big-endian number.
apply encrypts and decrypts alike, each call continuing the keystream, also
mid-block. One object runs one call at a time.
)doc");
  Class.def(py::init([](Arg Key, Arg Counter) {
              // Built in place on the heap, so neither member has to be moved; pybind11 takes
              // ownership of the pointer. Both BytesIn temporaries live until the constructor is
              // done.
              return new Ctr{Twofish::TCtr(BytesIn(Key, "key").Span(), BytesIn(Counter, "counter").Span()), {}};
            }),
            py::arg("key"), py::arg("counter"),
            "Keys the mode with 16, 24 or 32 raw bytes; counter is the first counter block, 16 bytes.");
  Class.def(
      "apply",
      [](Ctr& Self, Arg Data, Arg Out) {
        // Declared first, so it is destroyed last: the flag stays taken through the whole of Into,
        // including the stretch where another Python thread may run and call into the same object.
        const Busy Lock(Self.Flag);
        const BytesIn In(Data, "data");
        return Into(In, Out, In.Size(), [&](std::span<std::uint8_t> To) {
          const Unlocked Free(In.Size());
          Self.Mode.Apply(In.Span(), To);
        });
      },
      py::arg("data"), py::kw_only(), py::arg("out") = py::none(),
      "XORs data with the next len(data) keystream bytes: returns the result, or writes it into out (the same "
      "size, or data itself) and returns None.");
  Class.def(
      "seek",
      [](Ctr& Self, std::uint64_t Offset) {
        // Seek moves the position that a running apply depends on, hence the same flag. A negative
        // offset or one past 64 bits is refused by pybind11 with TypeError before this body runs.
        // After seek(20) the next keystream byte is the fifth of the second block, as 20 = 16 + 4.
        const Busy Lock(Self.Flag);
        Self.Mode.Seek(Offset);
      },
      py::arg("offset"), "The next apply starts at keystream byte offset, 0 being the first byte.");
}

void BindCmac(py::module_& M) {
  py::class_<Cmac> Class(M, "Cmac", R"doc(
CMAC: a MAC safe over messages of any length. update any number of times,
then final (or verify); either leaves the object ready for a new message.
)doc");
  Class.def(py::init([](Arg Key) { return new Cmac{Twofish::TCmac(BytesIn(Key, "key").Span()), {}}; }),
            py::arg("key"), "Keys the MAC with 16, 24 or 32 raw bytes (else EKeyError).");
  Class.attr("TAG_SIZE") = Twofish::TCmac::TagSize;
  Class.def(
      "update",
      [](Cmac& Self, Arg Data) {
        const Busy Lock(Self.Flag);
        const BytesIn In(Data, "data");
        // The order of these three locals matters: they are undone in reverse, so Free ends first,
        // then In lets go of the data, and the flag is given back last.
        const Unlocked Free(In.Size());
        Self.Mode.Update(In.Span());
      },
      py::arg("data"), "Adds data to the message.");
  Class.def(
      "final",
      [](Cmac& Self) {
        const Busy Lock(Self.Flag);
        const std::array<std::uint8_t, Twofish::TCmac::TagSize> Tag = Self.Mode.Final();
        // The length is passed along because a tag may contain zero bytes, where a plain C string
        // would end.
        return py::bytes(reinterpret_cast<const char*>(Tag.data()), Tag.size());
      },
      "The 16-byte tag of the message; the object is then ready for a new one.");
  Class.def(
      "verify",
      [](Cmac& Self, Arg Tag) {
        const Busy Lock(Self.Flag);
        const BytesIn T(Tag, "tag");
        // Verify ends the message whether or not the tag matches. A second verify after a failure
        // therefore checks a new, empty message, not the old one again; to try several tags, take
        // final once and compare.
        if (!Self.Mode.Verify(T.Span())) RaiseInvalidTag("Twofish: the tag does not match");
      },
      py::arg("tag"),
      "Compares the message's tag with tag in constant time and raises InvalidTag when they differ (a tag "
      "that is not 16 bytes never matches); the object is then ready for a new message.");
}

void BindXts(py::module_& M) {
  // Bound without a BusyFlag, like the authenticated modes: the four operations are const, and the
  // tweak or sector comes with each call.
  py::class_<Twofish::TXts> Class(M, "Xts", R"doc(
XTS with ciphertext stealing, for data units of 16 bytes to 16 MiB (any
length in between) under a 16-byte tweak or a sector number.
)doc");
  Class.def(py::init([](Arg Key) { return Twofish::TXts(BytesIn(Key, "key").Span()); }), py::arg("key"),
            "Keys the mode with 32, 48 or 64 bytes: the data key, then the tweak key, two halves that differ.");
  using Op = void (Twofish::TXts::*)(std::span<const std::uint8_t>, std::span<const std::uint8_t>,
                                     std::span<std::uint8_t>) const;
  using SectorOp = void (Twofish::TXts::*)(std::uint64_t, std::span<const std::uint8_t>,
                                           std::span<std::uint8_t>) const;
  // Class is captured by reference, which is fine as this helper is used only before BindXts
  // returns. The inner lambda outlives it inside the Python method, so it copies Run instead.
  const auto Tweaked = [&](const char* Name, Op Run, const char* Doc) {
    Class.def(
        Name,
        [Run](const Twofish::TXts& Self, Arg Tweak, Arg Data, Arg Out) {
          const BytesIn T(Tweak, "tweak"), In(Data, "data");
          // Ciphertext stealing keeps the length, so a unit of 20 bytes gives 20 bytes and no room
          // for padding is needed.
          return Into(In, Out, In.Size(), [&](std::span<std::uint8_t> To) {
            const Unlocked Free(In.Size());
            (Self.*Run)(T.Span(), In.Span(), To);
          });
        },
        py::arg("tweak"), py::arg("data"), py::kw_only(), py::arg("out") = py::none(), Doc);
  };
  // The same as Tweaked with a number in place of the tweak buffer; pybind11 refuses a sector that
  // does not fit 64 unsigned bits.
  const auto Sectored = [&](const char* Name, SectorOp Run, const char* Doc) {
    Class.def(
        Name,
        [Run](const Twofish::TXts& Self, std::uint64_t Sector, Arg Data, Arg Out) {
          const BytesIn In(Data, "data");
          return Into(In, Out, In.Size(), [&](std::span<std::uint8_t> To) {
            const Unlocked Free(In.Size());
            (Self.*Run)(Sector, In.Span(), To);
          });
        },
        py::arg("sector"), py::arg("data"), py::kw_only(), py::arg("out") = py::none(), Doc);
  };
  // The parameter types Op and SectorOp fix the signature the member pointer must have, so a
  // change to one of these library methods shows up here as a compile error.
  Tweaked("encrypt", &Twofish::TXts::Encrypt,
          "Encrypts one data unit under a 16-byte tweak: returns it, or writes it into out and returns None.");
  Tweaked("decrypt", &Twofish::TXts::Decrypt, "Decrypts one data unit under a 16-byte tweak.");
  Sectored("encrypt_sector", &Twofish::TXts::EncryptSector,
           "Encrypts one data unit whose tweak is the sector number, 64-bit little-endian, zero-extended.");
  Sectored("decrypt_sector", &Twofish::TXts::DecryptSector, "Decrypts one data unit by its sector number.");
}

}  // namespace

void BindModes(py::module_& M) {
  BindAead<Twofish::TGcm>(M, "Gcm",
                          "GCM: authenticated encryption with associated data and 16-byte tags. The methods "
                          "may run on one object from many threads at once.",
                          "The nonce is at least 1 byte; 12 is the standard length.");
  BindAead<Twofish::TOcb>(M, "Ocb",
                          "OCB: authenticated encryption with associated data and 16-byte tags, in one pass. "
                          "The methods may run on one object from many threads at once.",
                          "The nonce is 1 to 15 bytes.");
  BindCtr(M);
  BindCmac(M);
  BindXts(M);
}

}  // namespace TwofishPy
