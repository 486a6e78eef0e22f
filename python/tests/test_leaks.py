"""No memory kept over a million small calls, errors among them: the
process's resident size stays flat once warmed up."""

import os

import pytest

import twofish
from conftest import keyed


def resident_bytes() -> int:
    with open("/proc/self/statm") as statm:
        return int(statm.read().split()[1]) * os.sysconf("SC_PAGE_SIZE")


@pytest.mark.skipif(not os.path.exists("/proc/self/statm"), reason="needs /proc")
def test_a_million_small_calls_keep_no_memory():
    tf = keyed(twofish.CipherMode.CBC)
    tf.string_mode = twofish.StringMode.NORMAL
    block, message, out = bytes(16), b"m" * 40, bytearray(64)
    data = bytes(64)
    gcm, nonce = twofish.Gcm(bytes(16)), bytes(12)
    forged = bytes(80)

    def calls(rounds: int) -> None:
        for _ in range(rounds):
            tf.encrypt_block(block)
            tf.decrypt_string(tf.encrypt_string(message))
            tf.encrypt_buffer(data, out=out)
            try:
                tf.encrypt_block(message)
            except twofish.EInputError:
                pass
            tf.cipher_mode = tf.cipher_mode
            gcm.open(nonce, gcm.seal(nonce, data))
            try:
                gcm.open(nonce, forged)
            except twofish.InvalidTag:
                pass

    calls(20_000)
    before = resident_bytes()
    calls(110_000)  # nine calls a round: a million
    grown = resident_bytes() - before
    assert grown < 2 * (1 << 20), f"resident size grew by {grown} bytes"
