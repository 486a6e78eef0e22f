// twofish.Twofish: the component, its operations under Python names.
#include <algorithm>
#include <climits>
#include <cstring>
#include <string>
#include <string_view>

#include <pybind11/pybind11.h>

#include <twofish/Twofish.h>

#include "Bind.h"
#include "Busy.h"
#include "Bytes.h"
#include "FileObject.h"
#include "PyTypes.h"

namespace TwofishPy {
namespace {

using Twofish::TBlock;
using Twofish::TTwofish;

// The cipher object and the flag that guards it. Bindings that run the cipher or change its
// settings, key or chain hold Flag through Busy for the whole call, so a second such call raises
// instead of mixing into the first. The atomic in the flag also makes the struct non-copyable.
struct Component {
  TTwofish Tf;
  BusyFlag Flag;
};

std::string AsString(const BytesIn& In) { return std::string(reinterpret_cast<const char*>(In.Data()), In.Size()); }

// A std::string the library takes by reference, wiped when done: it may hold
// a key or plaintext.
class Staged {
 public:
  explicit Staged(const BytesIn& In) : FText(AsString(In)) {}
  Staged() = default;
  // Runs on a throw as well, so a failed call wipes its copy too.
  ~Staged() { Twofish::SecureZero(FText.data(), FText.size()); }
  Staged(const Staged&) = delete;
  Staged& operator=(const Staged&) = delete;
  std::string& Text() { return FText; }

 private:
  std::string FText;
};

// Lengths above INT32_MAX are cut to it. A plain cast of 2147483648 would turn negative and could
// be taken for an empty key or IV.
std::int32_t LengthOf(const BytesIn& In) {
  return static_cast<std::int32_t>(std::min<std::size_t>(In.Size(), INT32_MAX));
}

// Copies the block out, so the view on the caller's object ends here and the cipher works on a
// local array. Any length but 16 raises EInputError; nothing is padded or cut.
TBlock BlockOf(py::handle Object) {
  const BytesIn In(Object, "block");
  if (In.Size() != 16)
    throw Twofish::EInputError("Twofish: A block is 16 bytes, not " + std::to_string(In.Size()));
  TBlock B;
  std::memcpy(B.data(), In.Data(), 16);
  return B;
}

py::bytes ToBytes(const std::uint8_t* Data, std::size_t Size) {
  return py::bytes(reinterpret_cast<const char*>(Data), Size);
}

// Takes str, bytes or os.PathLike through Python's own file system encoding, which also refuses an
// embedded null character. It calls into Python, so it has to run while the GIL is held.
std::string PathOf(py::handle Object) {
  PyObject* Encoded = nullptr;
  if (PyUnicode_FSConverter(Object.ptr(), &Encoded) == 0) throw py::error_already_set();
  // The converter returns a new reference; taking it over here frees it after the copy below, even
  // if that copy throws.
  const auto Bytes = py::reinterpret_steal<py::bytes>(Encoded);
  return std::string(PyBytes_AS_STRING(Encoded), static_cast<std::size_t>(PyBytes_GET_SIZE(Encoded)));
}

// The component's buffer operations over data of any length on the block
// grid: each piece of 4096 bytes goes through the component's buffer, as a
// C++ caller would run them, with the chain carried from piece to piece.
void RunBuffer(TTwofish& Tf, const std::uint8_t* In, std::uint8_t* Out, std::size_t Size, bool Encrypt) {
  const std::span<std::uint8_t> Buffer = Tf.Buffer();
  // With PieceSize at 4096, a Size of 10000 runs as 4096, 4096 and 1808 bytes. Each is a multiple
  // of 16 because the caller has checked Size and 4096 is one itself.
  for (std::size_t Done = 0; Done < Size;) {
    const std::size_t N = std::min<std::size_t>(Size - Done, TTwofish::PieceSize);
    // In and Out may be the same memory: a piece is read completely before its result is written
    // back at the same offset.
    std::memcpy(Buffer.data(), In + Done, N);
    const auto Count = static_cast<std::int32_t>(N);
    Encrypt ? Tf.EncryptBuffer(Count) : Tf.DecryptBuffer(Count);
    std::memcpy(Out + Done, Buffer.data(), N);
    Done += N;
  }
}

// Three forms meet here: a count works on the component's own buffer, data alone returns new
// bytes, and data with out= writes into the caller's memory. The flag is taken before the
// arguments are looked at, because all three use the one buffer and chain inside Tf.
py::object Buffer(Component& C, py::handle Data, py::handle Out, bool Encrypt) {
  const Busy Lock(C.Flag);
  // A count runs the component's own operation on its own buffer.
  if (PyLong_Check(Data.ptr())) {
    if (!Out.is_none()) throw py::type_error("twofish: out= goes with data, not with a count");
    const auto Count = Data.cast<std::int32_t>();
    // The clamp serves only the choice whether to release the GIL: -1 cast to an unsigned size
    // would look like an enormous job. The component still receives the count as given and judges
    // it itself.
    const Unlocked Free(static_cast<std::size_t>(std::max(Count, 0)));
    Encrypt ? C.Tf.EncryptBuffer(Count) : C.Tf.DecryptBuffer(Count);
    return py::none();
  }
  const BytesIn In(Data, "data");
  // Checked before the first piece runs: 48 bytes pass, 0 and 40 are refused. Found only at the
  // last piece, a bad length would leave the chain already moved on by the pieces before it.
  if (In.Size() == 0 || In.Size() % 16 != 0)
    throw Twofish::EInputError("Twofish: Buffer data must be a positive multiple of 16 bytes, not " +
                               std::to_string(In.Size()));
  // Raised here, a key error comes before a result is allocated or out= is touched.
  C.Tf.CheckKeys();
  if (Out.is_none()) {
    py::bytes Result = NewBytes(In.Size());
    std::uint8_t* To = BytesData(Result);
    {
      // The inner scope takes the GIL back before Result is handed on. The new bytes object can be
      // filled without the GIL because no other code has a reference to it yet.
      const Unlocked Free(In.Size());
      RunBuffer(C.Tf, In.Data(), To, In.Size(), Encrypt);
    }
    return Result;
  }
  const BytesOut To(Out, "out");
  // The result has the size of the input, as no padding is added on this path. Passing data itself
  // as out= is accepted.
  RequireOut(In, To, In.Size());
  const Unlocked Free(In.Size());
  RunBuffer(C.Tf, In.Data(), To.Data(), In.Size(), Encrypt);
  return py::none();
}

// Runs the component over two Python file objects. The flag stays set while their methods are
// called, so a read or write that calls back into this same component gets the RuntimeError from
// Busy instead of changing the chain midway.
void Stream(Component& C, py::object Source, py::object Dest, bool Encrypt) {
  const Busy Lock(C.Flag);
  FileObject In(Source);
  // One object for both is refused by the component as one stream.
  FileObject Other(Dest);
  Twofish::TStream& Out = Source.is(Dest) ? static_cast<Twofish::TStream&>(In) : Other;
  // Released whatever the size, since the length of a stream is not known here. Declared last, it
  // is destroyed first, so the GIL is back before the file objects and the flag are let go, also
  // when an exception passes through.
  const Unlocked Free;
  Encrypt ? C.Tf.EncryptStream(In, Out) : C.Tf.DecryptStream(In, Out);
}

void File(Component& C, py::handle Source, py::handle Dest, bool Encrypt) {
  const Busy Lock(C.Flag);
  // Both paths become plain strings before the GIL is released, so the file work below needs no
  // Python object.
  const std::string In = PathOf(Source);
  const std::string Out = PathOf(Dest);
  const Unlocked Free;
  Encrypt ? C.Tf.EncryptFile(In, Out) : C.Tf.DecryptFile(In, Out);
}

// The input is copied into a string for the library, encrypted with the GIL released if it is over
// ReleaseAbove bytes, and the result is copied into a Python object. Both intermediate strings are
// wiped.
py::object EncryptString(Component& C, Arg Data) {
  const Busy Lock(C.Flag);
  const BytesIn In = BytesIn::TextOrBytes(Data, "data");
  Staged Out;
  {
    const Unlocked Free(In.Size());
    // Declared after Free, so copying the plaintext and wiping it both happen before the GIL is
    // taken back. Out lives outside this scope because the result is still needed.
    Staged Plain(In);
    C.Tf.EncryptString(Plain.Text(), Out.Text());
  }
  const std::string& Text = Out.Text();
  // The flag is still held, so the mode cannot have been set differently since the encryption.
  // Ciphertext bytes need not be valid UTF-8, so only the printable form may become a str.
  if (C.Tf.StringMode() == Twofish::TStringMode::smEncode) return py::str(Text.data(), Text.size());
  return py::bytes(Text.data(), Text.size());
}

py::bytes DecryptString(Component& C, Arg Data) {
  const Busy Lock(C.Flag);
  const BytesIn In = BytesIn::TextOrBytes(Data, "data");
  Staged Plain;
  {
    const Unlocked Free(In.Size());
    Staged Cipher(In);
    C.Tf.DecryptString(Cipher.Text(), Plain.Text());
  }
  // Bytes in either string mode: the plaintext need not be text, and the caller knows its
  // encoding.
  return py::bytes(Plain.Text().data(), Plain.Text().size());
}

// Wraps a getter and a setter on the cipher object as a Python property. G and S are captured by
// value because the lambdas live as long as the class, long after this function has returned.
template <typename Get, typename Set>
void Property(py::class_<Component>& Class, const char* Name, Get G, Set S, const char* Doc) {
  Class.def_property(
      Name, [G](Component& C) { return G(C.Tf); },
      [S](Component& C, Arg V) {
        // A setting must not change under a running call: a new mode halfway through a stream
        // would split it between two modes. The assignment raises instead.
        const Busy Lock(C.Flag);
        S(C.Tf, V);
      },
      Doc);
}

// The properties, with the enums as the Python side's members.
void BindProperties(py::class_<Component>& Class) {
  Property(
      Class, "cipher_mode", [](const TTwofish& T) { return ToPython(T.CipherMode()); },
      [](TTwofish& T, Arg V) { T.SetCipherMode(CipherModeOf(V)); },
      "The chaining mode, a twofish.CipherMode. Setting it stores it and does nothing else.");
  Property(
      Class, "key_size", [](const TTwofish& T) { return ToPython(T.KeySize()); },
      [](TTwofish& T, Arg V) { T.SetKeySize(KeySizeOf(V)); },
      "The key size, a twofish.KeySize, taken when a key is loaded.");
  Property(
      Class, "string_mode", [](const TTwofish& T) { return ToPython(T.StringMode()); },
      [](TTwofish& T, Arg V) { T.SetStringMode(StringModeOf(V)); },
      "A twofish.StringMode: whether encrypt_string gives printable text (ENCODE) or bytes (NORMAL).");
  Property(
      Class, "name", [](const TTwofish& T) { return T.Name(); },
      [](TTwofish& T, Arg V) { T.SetName(V.cast<std::string>()); },
      "The component's name: empty, or an identifier.");
  Property(
      Class, "tag", [](const TTwofish& T) { return T.Tag(); },
      [](TTwofish& T, Arg V) { T.SetTag(V.cast<std::int64_t>()); },
      "A number of the caller's, stored and not used.");
  Class.def_property_readonly(
      "version", [](const Component& C) { return C.Tf.GetVersion(); }, "The component's version text.");
  // Each access makes a new view of the same storage through the buffer hook set in BindComponent.
  // The view holds a reference to the component, so the memory outlives the last other use of the
  // object.
  Class.def_property_readonly(
      "buffer", [](py::object Self) { return py::memoryview(Self); },
      "The component's own buffer, 4113 bytes, writable: what encrypt_buffer(count) and "
      "decrypt_buffer(count) work on.");

}

// Keys, IV, the check and the wipe.
void BindKeys(py::class_<Component>& Class) {
  Class.def(
      "initialise_string",
      [](Component& C, Arg Key) {
        const Busy Lock(C.Flag);
        const BytesIn In = BytesIn::TextOrBytes(Key, "key");
        // InitialiseString takes a std::string, so the key has to be copied; the copy is wiped
        // when the call ends. The bytes form below passes the caller's memory directly and makes
        // no copy here.
        Staged K(In);
        C.Tf.InitialiseString(K.Text());
      },
      py::arg("key"),
      "Loads a key string of 1 to 156 bytes (a str counts as its UTF-8 bytes); the first 32 count, at the "
      "key size. Raises EKeyError for an empty or longer key.");
  Class.def(
      "initialise_bytes",
      [](Component& C, Arg Key) {
        const Busy Lock(C.Flag);
        const BytesIn In(Key, "key");
        C.Tf.InitialiseByte(In.Span(), LengthOf(In));
      },
      py::arg("key"), "Loads a key from bytes; the first 32 count, at the key size. Raises EKeyError when empty.");
  Class.def(
      "load_iv",
      [](Component& C, Arg IV) {
        const Busy Lock(C.Flag);
        const BytesIn In = BytesIn::TextOrBytes(IV, "iv");
        C.Tf.LoadIVByte(In.Span(), LengthOf(In));
      },
      py::arg("iv"),
      "Loads the IV (str as UTF-8, or bytes): 16 bytes as they are; shorter is zero-extended, longer folded "
      "onto 16 bytes by XOR.");
  Class.def(
      "check_keys", [](const Component& C) { C.Tf.CheckKeys(); },
      "Raises EKeyError unless a key is loaded, the mode is valid and, in a chained mode, an IV is loaded.");
  Class.def(
      "burn",
      [](Component& C) {
        // Wiping under a running call would change the key in the middle of its data, so burn is
        // refused then and has to be called again afterwards.
        const Busy Lock(C.Flag);
        C.Tf.Burn();
      },
      "Wipes the key, the IV and the chain; the object needs a key again.");

}

// Single blocks and the CBC-MAC.
void BindBlocks(py::class_<Component>& Class) {
  // The single-block calls keep the GIL: 16 bytes are far below ReleaseAbove, and letting it go
  // would cost more than the block.
  Class.def(
      "encrypt_block",
      [](Component& C, Arg Block) {
        const Busy Lock(C.Flag);
        TBlock Out;
        C.Tf.EncryptBlock(BlockOf(Block), Out);
        return ToBytes(Out.data(), Out.size());
      },
      py::arg("block"), "Encrypts one 16-byte block in the current mode, the chain running on; returns 16 bytes.");
  Class.def(
      "decrypt_block",
      [](Component& C, Arg Block) {
        const Busy Lock(C.Flag);
        TBlock Out;
        C.Tf.DecryptBlock(BlockOf(Block), Out);
        return ToBytes(Out.data(), Out.size());
      },
      py::arg("block"), "Decrypts one 16-byte block in the current mode, the chain running on; returns 16 bytes.");
  Class.def(
      "cbc_mac_block",
      [](Component& C) {
        const Busy Lock(C.Flag);
        TBlock Mac;
        C.Tf.CBCMACBlock(Mac);
        return ToBytes(Mac.data(), Mac.size());
      },
      "The CBC-MAC of what the chain has run over: its current block, 16 bytes. CBC mode only.");
  Class.def(
      "cbc_mac_string",
      [](Component& C) {
        const Busy Lock(C.Flag);
        std::string Mac;
        C.Tf.CBCMACString(Mac);
        return Mac;
      },
      "The CBC-MAC as 32 hexadecimal digits. CBC mode only.");

}

// The buffer, streams and files: the GIL let go over the cipher.
void BindBulk(py::class_<Component>& Class) {
  // kw_only makes out usable by name only, so a second positional argument raises a TypeError and
  // is never taken as a place to write.
  Class.def(
      "encrypt_buffer", [](Component& C, Arg D, Arg O) { return Buffer(C, D, O, true); },
      py::arg("data"), py::kw_only(), py::arg("out") = py::none(),
      R"doc(Encrypts with the component's buffer operation.

encrypt_buffer(count) encrypts the first count bytes of the buffer property
in place (a multiple of 16 from 16 to 4112), as the C++ EncryptBuffer does.

encrypt_buffer(data, out=None) runs data (a positive multiple of 16 bytes,
any length) through the buffer in pieces of 4096 bytes, the chain running on,
and returns the result as bytes, or writes it into out (a writable buffer of
the same size, or data itself) and returns None.)doc");
  Class.def(
      "decrypt_buffer", [](Component& C, Arg D, Arg O) { return Buffer(C, D, O, false); },
      py::arg("data"), py::kw_only(), py::arg("out") = py::none(),
      "Decrypts with the component's buffer operation; the same forms as encrypt_buffer.");

  Class.def(
      "encrypt_stream", [](Component& C, py::object S, py::object D) { Stream(C, S, D, true); }, py::arg("src"),
      py::arg("dst"),
      "Encrypts src from its position to its end, padded, into dst. Both are binary file objects; src needs "
      "seek, tell and readinto (or read), dst needs write.");
  Class.def(
      "decrypt_stream", [](Component& C, py::object S, py::object D) { Stream(C, S, D, false); },
      py::arg("src"), py::arg("dst"),
      "Decrypts src from its position to its end into dst, the pad stripped. Raises EInputError for a length "
      "off the block grid.");
  Class.def(
      "encrypt_file", [](Component& C, Arg S, Arg D) { File(C, S, D, true); }, py::arg("src"),
      py::arg("dst"), "Encrypts the file src into dst (paths: str, bytes or os.PathLike); dst is replaced.");
  Class.def(
      "decrypt_file", [](Component& C, Arg S, Arg D) { File(C, S, D, false); }, py::arg("src"),
      py::arg("dst"), "Decrypts the file src into dst, the pad stripped.");

}

// Strings and their text form.
void BindStrings(py::class_<Component>& Class) {
  Class.def("encrypt_string", &EncryptString, py::arg("data"),
            "Encrypts a message (str as UTF-8, or bytes), padded: returns the printable text form as str under "
            "StringMode.ENCODE, the ciphertext bytes under StringMode.NORMAL.");
  Class.def("decrypt_string", &DecryptString, py::arg("data"),
            "Decrypts what encrypt_string gave (text under ENCODE, bytes under NORMAL) and returns the "
            "plaintext bytes, the pad stripped.");
  // Static, since the text form depends on neither key nor chain: there is no component to guard,
  // so no flag is taken.
  Class.def_static(
      "encode_string",
      [](Arg Data) {
        // A str is refused with a TypeError here, while decode_string takes one, as its input is
        // the text form.
        const BytesIn In(Data, "data");
        const std::string Text = TTwofish::EncodeString(AsString(In));
        return py::str(Text.data(), Text.size());
      },
      py::arg("data"), "Bytes as the component's printable text: 6 bits a character, no fill characters.");
  Class.def_static(
      "decode_string",
      [](Arg Text) {
        const BytesIn In = BytesIn::TextOrBytes(Text, "text");
        const std::string Data = TTwofish::DecodeString(AsString(In));
        return py::bytes(Data.data(), Data.size());
      },
      py::arg("text"), "The component's text form back to bytes; characters outside the alphabet count as 0.");
}

}  // namespace

void BindComponent(py::module_& M) {
  // buffer_protocol has to be given when the class is made; the def_buffer hook below depends on
  // it.
  py::class_<Component> Class(M, "Twofish", py::buffer_protocol(), R"doc(
The Twofish cipher as a component: set its three properties, load a key (and,
for the chained modes, an IV), then encrypt or decrypt single blocks, data
through its buffer, streams, files or strings, and take a CBC-MAC.

Messages are padded to whole blocks with 1 to 16 bytes, each holding the pad
count; files, streams and strings give the same bytes for the same plaintext,
key, mode and IV. The chain runs on from call to call: reload the IV for each
message. One object runs one call at a time; calls on separate objects run in
parallel, with the GIL released over the cipher's work.
)doc");
  Class.def(py::init<>(), "A new component: ECB, a 128-bit key size, the ENCODE string mode, no key or IV.");
  Class.def_buffer([](Component& C) {
    const std::span<std::uint8_t> B = C.Tf.Buffer();
    // Points at the component's own storage without a copy, as a flat run of bytes; false means
    // not read-only, so Python can fill it before encrypt_buffer(count).
    return py::buffer_info(B.data(), static_cast<py::ssize_t>(B.size()), false);
  });

  Class.def("__repr__", [](const Component& C) {
    // The settings, and whether a key is loaded; never the key.
    std::string Missing;
    // CheckKeys reports by throwing, so the exception is the answer here: nothing thrown leaves
    // the text empty, and an EKeyError gives the reason to show.
    try {
      C.Tf.CheckKeys();
    } catch (const Twofish::EKeyError& E) {
      const std::string& Text = E.Message();
      const std::string_view Prefix = "Twofish: ";
      // rfind from position 0 only tests whether the text starts with the prefix. A message
      // "Twofish: X" becomes ", X", as the class name already stands in the output; one without
      // the prefix is shown whole.
      Missing = ", " + (Text.rfind(Prefix, 0) == 0 ? Text.substr(Prefix.size()) : Text);
    }
    return py::str("<twofish.Twofish {} {} {}{}>")
        .format(ToPython(C.Tf.CipherMode()).attr("name"), ToPython(C.Tf.KeySize()).attr("name"),
                ToPython(C.Tf.StringMode()).attr("name"), Missing);
  });
  BindProperties(Class);
  BindKeys(Class);
  BindBlocks(Class);
  BindBulk(Class);
  BindStrings(Class);
}

}  // namespace TwofishPy
