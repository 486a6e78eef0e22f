"""The component through Python: published values, one round trip per
carrier, its properties, and each exception."""

import io
import os
import pathlib

import pytest

import twofish
from conftest import KEY_SIZES, keyed, published_table

MODES = list(twofish.CipherMode)


def test_published_tables_through_the_block_operations():
    rows = published_table("ecb_tbl.txt")
    assert {bits for bits, *_ in rows} == {128, 192, 256}
    for bits, key, plain, cipher in rows:
        tf = keyed(bits=bits, key=key)
        assert tf.encrypt_block(plain) == cipher
        assert tf.decrypt_block(cipher) == plain


def test_published_text_form():
    assert twofish.Twofish.encode_string(b"Hello") == "G4JgP4w"
    assert twofish.Twofish.decode_string("G4JgP4w") == b"Hello"


def test_a_new_component_and_its_properties():
    tf = twofish.Twofish()
    assert (tf.cipher_mode, tf.key_size, tf.string_mode) == (
        twofish.CipherMode.ECB, twofish.KeySize.SMALL128, twofish.StringMode.ENCODE)
    tf.cipher_mode = twofish.CipherMode.OFB
    tf.key_size = twofish.KeySize.MED192
    tf.string_mode = twofish.StringMode.NORMAL
    assert (tf.cipher_mode, tf.key_size, tf.string_mode) == (
        twofish.CipherMode.OFB, twofish.KeySize.MED192, twofish.StringMode.NORMAL)
    with pytest.raises(TypeError, match="CipherMode"):
        tf.cipher_mode = 1  # type: ignore[assignment]
    with pytest.raises(TypeError, match="KeySize"):
        tf.key_size = twofish.CipherMode.ECB  # type: ignore[assignment]
    tf.name, tf.tag = "Twofish1", 7
    assert (tf.name, tf.tag) == ("Twofish1", 7)
    with pytest.raises(twofish.Error):
        tf.name = "not a name"


def test_the_enums_are_real_enums():
    import enum

    for cls, names in [(twofish.CipherMode, ["ECB", "CBC", "CFB", "OFB"]),
                       (twofish.KeySize, ["SMALL128", "MED192", "LARGE256"]),
                       (twofish.StringMode, ["ENCODE", "NORMAL"])]:
        assert issubclass(cls, enum.Enum)
        assert [m.name for m in cls] == names


@pytest.mark.parametrize("mode", MODES, ids=lambda m: m.name)
@pytest.mark.parametrize("bits", [128, 192, 256])
def test_round_trip_through_every_carrier(mode, bits, tmp_path: pathlib.Path):
    plain = os.urandom(5000)
    iv = os.urandom(16)

    enc, dec = keyed(mode, bits, iv=iv), keyed(mode, bits, iv=iv)
    blocks = b"".join(enc.encrypt_block(plain[i:i + 16]) for i in range(0, 4992, 16))
    assert b"".join(dec.decrypt_block(blocks[i:i + 16]) for i in range(0, 4992, 16)) == plain[:4992]

    enc, dec = keyed(mode, bits, iv=iv), keyed(mode, bits, iv=iv)
    assert dec.decrypt_buffer(enc.encrypt_buffer(plain[:4992])) == plain[:4992]

    enc, dec = keyed(mode, bits, iv=iv), keyed(mode, bits, iv=iv)
    enc.buffer[:64] = plain[:64]
    enc.encrypt_buffer(64)
    dec.buffer[:64] = enc.buffer[:64]
    dec.decrypt_buffer(64)
    assert bytes(dec.buffer[:64]) == plain[:64]

    enc, dec = keyed(mode, bits, iv=iv), keyed(mode, bits, iv=iv)
    sealed, back = io.BytesIO(), io.BytesIO()
    enc.encrypt_stream(io.BytesIO(plain), sealed)
    sealed.seek(0)
    dec.decrypt_stream(sealed, back)
    assert back.getvalue() == plain

    enc, dec = keyed(mode, bits, iv=iv), keyed(mode, bits, iv=iv)
    (tmp_path / "in").write_bytes(plain)
    enc.encrypt_file(tmp_path / "in", str(tmp_path / "sealed"))
    dec.decrypt_file(os.fsencode(tmp_path / "sealed"), tmp_path / "out")
    assert (tmp_path / "out").read_bytes() == plain

    for string_mode, kind in [(twofish.StringMode.NORMAL, bytes), (twofish.StringMode.ENCODE, str)]:
        enc, dec = keyed(mode, bits, iv=iv), keyed(mode, bits, iv=iv)
        enc.string_mode = dec.string_mode = string_mode
        sealed_string = enc.encrypt_string(plain)
        assert isinstance(sealed_string, kind)
        assert dec.decrypt_string(sealed_string) == plain


def test_text_arguments_count_as_utf8():
    a, b = keyed(twofish.CipherMode.CBC), keyed(twofish.CipherMode.CBC)
    a.initialise_string("schlüssel")
    b.initialise_string("schlüssel".encode())
    a.load_iv("vektor")
    b.load_iv(b"vektor")
    a.string_mode = b.string_mode = twofish.StringMode.NORMAL
    assert a.encrypt_string("grüße") == b.encrypt_string("grüße".encode())


def test_cbc_mac_follows_the_chain():
    tf = keyed(twofish.CipherMode.CBC)
    sealed = tf.encrypt_buffer(os.urandom(64))
    assert tf.cbc_mac_block() == sealed[-16:]
    assert tf.cbc_mac_string() == sealed[-16:].hex().upper()


def test_burn_forgets_the_key():
    tf = keyed()
    tf.burn()
    with pytest.raises(twofish.EKeyError, match="Key not set"):
        tf.encrypt_block(bytes(16))


class Reentrant(io.BytesIO):
    """A file object that calls back into the component it is read by."""

    def __init__(self, data: bytes, tf: twofish.Twofish):
        super().__init__(data)
        self.tf = tf

    def readinto(self, view):  # type: ignore[override]
        self.tf.encrypt_block(bytes(16))
        return super().readinto(view)


class Failing(io.BytesIO):
    def write(self, data):  # type: ignore[override]
        raise KeyError("the disk is gone")


def test_each_exception(tmp_path: pathlib.Path):
    cases = [
        (twofish.EKeyError, "Key not set", lambda: twofish.Twofish().encrypt_string("x")),
        (twofish.EKeyError, "Zero length key", lambda: twofish.Twofish().initialise_string("")),
        (twofish.EKeyError, "IV not set", lambda: keyed_without_iv().encrypt_block(bytes(16))),
        (twofish.EKeyError, "Mode must be CBC", lambda: keyed().cbc_mac_block()),
        (twofish.EFileError, "not found", lambda: keyed().encrypt_file(tmp_path / "none", tmp_path / "out")),
        (twofish.EFileError, "different streams", lambda: same_stream()),
        (twofish.EInputError, "length", lambda: keyed().decrypt_stream(io.BytesIO(bytes(17)), io.BytesIO())),
        (twofish.EInputError, "too short", lambda: normal().decrypt_string(b"short")),
        (twofish.EInputError, "multiple of 16", lambda: keyed().encrypt_buffer(bytes(15))),
        (twofish.EInputError, "multiple of 16", lambda: keyed().encrypt_buffer(4113)),
        (twofish.EInputError, "16 bytes", lambda: keyed().encrypt_block(bytes(15))),
        (KeyError, "the disk is gone", lambda: keyed().encrypt_stream(io.BytesIO(bytes(99)), Failing())),
    ]
    if os.path.exists("/proc/self/mem"):
        # Reading it at offset 0 fails with EIO: the system's own I/O error.
        cases.append((twofish.EInOutError, "Input/output error",
                      lambda: keyed().encrypt_file("/proc/self/mem", tmp_path / "out")))
    for cls, text, call in cases:
        with pytest.raises(cls, match=text):
            call()
    # Every library error is a twofish.Error, and the input errors are ValueErrors too.
    for cls in (twofish.EKeyError, twofish.EFileError, twofish.EInputError, twofish.EInOutError, twofish.InvalidTag):
        assert issubclass(cls, twofish.Error)
    assert issubclass(twofish.EInputError, ValueError)


def keyed_without_iv() -> twofish.Twofish:
    tf = twofish.Twofish()
    tf.cipher_mode = twofish.CipherMode.CBC
    tf.initialise_string("k")
    return tf


def normal() -> twofish.Twofish:
    tf = keyed()
    tf.string_mode = twofish.StringMode.NORMAL
    return tf


def same_stream():
    both = io.BytesIO(bytes(32))
    keyed().encrypt_stream(both, both)


class Trickle:
    """A raw file object without readinto that moves at most 100 bytes a call."""

    def __init__(self, data: bytes = b""):
        self.data, self.at = bytearray(data), 0

    def read(self, n: int) -> bytes:
        piece = bytes(self.data[self.at:self.at + min(n, 100)])
        self.at += len(piece)
        return piece

    def write(self, piece) -> int:
        taken = bytes(piece[:100])
        self.data[self.at:self.at + len(taken)] = taken
        self.at += len(taken)
        return len(taken)

    def seek(self, offset: int, whence: int = 0) -> int:
        self.at = offset if whence == 0 else len(self.data) + offset
        return self.at

    def tell(self) -> int:
        return self.at


def test_streams_of_short_reads_and_writes_without_readinto():
    plain = os.urandom(10000)
    sealed = Trickle()
    keyed(twofish.CipherMode.CFB).encrypt_stream(Trickle(plain), sealed)
    direct = io.BytesIO()
    keyed(twofish.CipherMode.CFB).encrypt_stream(io.BytesIO(plain), direct)
    assert bytes(sealed.data) == direct.getvalue()
    back = Trickle()
    sealed.seek(0)
    keyed(twofish.CipherMode.CFB).decrypt_stream(sealed, back)
    assert bytes(back.data) == plain


class Keeping(io.BytesIO):
    """A file object that keeps whatever it is handed."""

    def __init__(self, data: bytes = b""):
        super().__init__(data)
        self.views: list = []
        self.pieces: list = []

    def readinto(self, view):  # type: ignore[override]
        self.views.append(memoryview(view))
        return super().readinto(view)

    def write(self, piece):  # type: ignore[override]
        self.pieces.append(piece)
        return super().write(piece)


def test_a_file_object_may_keep_what_it_is_handed():
    plain = os.urandom(9000)
    src, dst = Keeping(plain), Keeping()
    tf = keyed(twofish.CipherMode.CBC)
    tf.encrypt_stream(src, dst)
    del tf
    expected = io.BytesIO()
    keyed(twofish.CipherMode.CBC).encrypt_stream(io.BytesIO(plain), expected)
    assert b"".join(dst.pieces) == dst.getvalue() == expected.getvalue()
    # The views read into lie in the stream's own scratch, wiped once done,
    # not in the component's memory, which is gone with it.
    assert src.views and all(bytes(v) == bytes(len(v)) for v in src.views)


def test_reentrant_call_leaves_the_object_usable():
    tf = keyed()
    with pytest.raises(RuntimeError):
        tf.encrypt_stream(Reentrant(bytes(99), tf), io.BytesIO())
    assert tf.encrypt_block(bytes(16)) == keyed().encrypt_block(bytes(16))
