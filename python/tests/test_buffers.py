"""Inputs through the buffer protocol, read in place, and out= buffers."""

import array
import os
import subprocess
import sys

import pytest

import twofish
from conftest import keyed

PLAIN = os.urandom(4096 + 64)


def expected() -> bytes:
    return keyed(twofish.CipherMode.CBC).encrypt_buffer(PLAIN)


@pytest.mark.parametrize("make", [
    bytes, bytearray, lambda b: memoryview(b), lambda b: memoryview(bytearray(b)).toreadonly(),
    lambda b: array.array("I", b), lambda b: memoryview(b"xx" + b)[2:],
], ids=["bytes", "bytearray", "memoryview", "readonly-memoryview", "array", "offset-slice"])
def test_any_contiguous_buffer_gives_the_same_bytes(make):
    assert keyed(twofish.CipherMode.CBC).encrypt_buffer(make(PLAIN)) == expected()


def test_numpy_array_in_and_out():
    numpy = pytest.importorskip("numpy")
    data = numpy.frombuffer(PLAIN, dtype=numpy.uint32).reshape(65, 16)
    out = numpy.empty_like(data)
    keyed(twofish.CipherMode.CBC).encrypt_buffer(data, out=out)
    assert out.tobytes() == expected()
    with pytest.raises(BufferError, match="C-contiguous"):
        keyed().encrypt_buffer(data.T)


def test_non_contiguous_view_is_refused_with_a_clear_error():
    view = memoryview(bytearray(PLAIN * 2))[::2]
    for call in (lambda: keyed().encrypt_buffer(view), lambda: keyed().encrypt_string(view),
                 lambda: keyed().initialise_bytes(view), lambda: keyed().encrypt_block(view[:16])):
        with pytest.raises(BufferError, match="must be C-contiguous"):
            call()


def test_not_a_buffer_is_a_type_error():
    with pytest.raises(TypeError, match="bytes-like"):
        keyed().encrypt_buffer([1, 2, 3])  # type: ignore[call-overload]


NO_COPY = """
import resource, sys, twofish
MiB = 1 << 20
data, out = bytearray(64 * MiB), bytearray(64 * MiB + 16)
# Every page made resident now, with no temporary that would lift the peak.
data[::4096] = b"x" * len(range(0, len(data), 4096))
out[::4096] = b"y" * len(range(0, len(out), 4096))
tf = twofish.Twofish()
tf.initialise_string("key")
gcm = twofish.Gcm(bytes(16))
before = resource.getrusage(resource.RUSAGE_SELF).ru_maxrss
tf.encrypt_buffer(data, out=memoryview(out)[:64 * MiB])
gcm.seal(bytes(12), data, out=out)
gcm.open(bytes(12), out, out=data)
tf.decrypt_buffer(memoryview(data), out=data)
print(resource.getrusage(resource.RUSAGE_SELF).ru_maxrss - before)
"""


@pytest.mark.skipif(not sys.platform.startswith("linux"), reason="ru_maxrss in KiB, as Linux has it")
def test_bulk_work_reads_and_writes_in_place_without_a_copy():
    # A copy of 64 MiB of input, or of output, would raise the process's
    # peak resident size by as much; in place it stays where it was.
    done = subprocess.run([sys.executable, "-c", NO_COPY], capture_output=True, text=True, check=True)
    assert int(done.stdout) < 8 * 1024, f"peak resident size grew by {done.stdout.strip()} KiB"


def test_out_separate_and_in_place():
    out = bytearray(len(PLAIN))
    assert keyed(twofish.CipherMode.CBC).encrypt_buffer(PLAIN, out=out) is None
    assert bytes(out) == expected()

    data = bytearray(PLAIN)
    keyed(twofish.CipherMode.CBC).encrypt_buffer(data, out=data)
    assert bytes(data) == expected()
    keyed(twofish.CipherMode.CBC).decrypt_buffer(memoryview(data), out=memoryview(data))
    assert bytes(data) == PLAIN


def test_out_refusals_write_nothing():
    data = bytearray(PLAIN)
    view = memoryview(data)
    cases = [
        (twofish.EInputError, "exactly", lambda: keyed().encrypt_buffer(PLAIN, out=bytearray(len(PLAIN) + 16))),
        (twofish.EInputError, "overlaps", lambda: keyed().encrypt_buffer(view[:4096], out=view[16:4112])),
        (BufferError, "writable", lambda: keyed().encrypt_buffer(PLAIN, out=bytes(len(PLAIN)))),
        (BufferError, "C-contiguous", lambda: keyed().encrypt_buffer(PLAIN[:64], out=memoryview(bytearray(128))[::2])),
    ]
    for cls, text, call in cases:
        with pytest.raises(cls, match=text):
            call()
    assert bytes(data) == PLAIN
