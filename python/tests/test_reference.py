"""The same bytes as the C++ library, for every carrier: each case runs
through the module and through the reference program, which uses the C++
face alone."""

import io
import os
import pathlib
import random
from typing import List, Optional, Tuple

import twofish
from conftest import KEY_SIZES, reference_lines

CARRIERS_ON_BLOCKS = ["block", "buffer", "mac"]
CARRIERS_OF_MESSAGES = ["stream", "file", "string-normal", "string-encode"]
BLOCK_LENGTHS = [16, 64, 4096, 4112, 8208]
MESSAGE_LENGTHS = [0, 1, 15, 16, 17, 4095, 4096, 4097, 8200]
# Key lengths the component pads or cuts to the key size, and IVs it
# zero-extends or folds.
KEYS = [5, 16, 24, 32, 40]
IVS = [16, 16, 3, 21]


class Case:
    def __init__(self, rng: random.Random, carrier: str, op: str, mode: twofish.CipherMode, length: int,
                 index: int, data: Optional[bytes] = None):
        self.carrier, self.op, self.mode = carrier, op, mode
        self.bits = [128, 192, 256][index % 3]
        self.key = rng.randbytes(KEYS[index % len(KEYS)])
        self.iv = rng.randbytes(IVS[index % len(IVS)]) if mode != twofish.CipherMode.ECB else None
        self.data = rng.randbytes(length) if data is None else data

    def line(self) -> str:
        iv = "-" if self.iv is None else self.iv.hex()
        return f"{self.carrier} {self.op} {self.mode.name} {self.bits} {self.key.hex()} {iv} {self.data.hex() or '-'}"

    def run(self, folder: pathlib.Path) -> str:
        tf = twofish.Twofish()
        tf.cipher_mode = self.mode
        tf.key_size = KEY_SIZES[self.bits]
        try:
            tf.initialise_bytes(self.key)
            if self.iv is not None:
                tf.load_iv(self.iv)
            return self.carry(tf, self.op == "encrypt", folder)
        except (twofish.EKeyError, twofish.EFileError, twofish.EInputError) as e:
            return "error " + type(e).__name__

    def carry(self, tf: twofish.Twofish, encrypt: bool, folder: pathlib.Path) -> str:
        data = self.data
        if self.carrier == "block":
            step = tf.encrypt_block if encrypt else tf.decrypt_block
            return b"".join(step(data[i:i + 16]) for i in range(0, len(data), 16)).hex()
        if self.carrier in ("buffer", "mac"):
            out = (tf.encrypt_buffer if encrypt else tf.decrypt_buffer)(data)
            return tf.cbc_mac_string() if self.carrier == "mac" else out.hex()
        if self.carrier == "stream":
            sink = io.BytesIO()
            (tf.encrypt_stream if encrypt else tf.decrypt_stream)(io.BytesIO(data), sink)
            return sink.getvalue().hex()
        if self.carrier == "file":
            (folder / "in").write_bytes(data)
            (tf.encrypt_file if encrypt else tf.decrypt_file)(folder / "in", folder / "out")
            return (folder / "out").read_bytes().hex()
        text = self.carrier == "string-encode"
        tf.string_mode = twofish.StringMode.ENCODE if text else twofish.StringMode.NORMAL
        if encrypt:
            result = tf.encrypt_string(data)
            return result if isinstance(result, str) else result.hex()
        return tf.decrypt_string(data.decode("ascii") if text else data).hex()


def compare(cases: List[Case], folder: pathlib.Path) -> List[str]:
    expected = reference_lines(c.line() for c in cases)
    assert len(expected) == len(cases)
    mismatches = [c.line()[:120] for c, want in zip(cases, expected) if c.run(folder) != want]
    assert not mismatches, mismatches
    return expected


def test_every_carrier_gives_the_bytes_of_the_cpp_library(tmp_path: pathlib.Path):
    rng = random.Random(23)
    cases: List[Case] = []
    for mode in twofish.CipherMode:
        for carrier in CARRIERS_ON_BLOCKS:
            if carrier == "mac" and mode != twofish.CipherMode.CBC:
                continue
            for op in ("encrypt", "decrypt") if carrier != "mac" else ("encrypt",):
                cases += [Case(rng, carrier, op, mode, n, len(cases)) for n in BLOCK_LENGTHS]
        for carrier in CARRIERS_OF_MESSAGES:
            cases += [Case(rng, carrier, "encrypt", mode, n, len(cases)) for n in MESSAGE_LENGTHS]
    sealed = compare(cases, tmp_path)

    # The messages back, from the C++ library's own ciphertext (tampered in
    # its last byte now and then, so the pad handling is compared as well).
    again: List[Case] = []
    for case, cipher in zip(cases, sealed):
        if case.carrier not in CARRIERS_OF_MESSAGES or cipher.startswith("error"):
            continue
        data = cipher.encode("ascii") if case.carrier == "string-encode" else bytes.fromhex(cipher)
        if case.carrier != "string-encode" and len(again) % 3 == 2:
            data = data[:-1] + bytes([data[-1] ^ 0x5A])
        back = Case(rng, case.carrier, "decrypt", case.mode, 0, 0, data)
        back.bits, back.key, back.iv = case.bits, case.key, case.iv
        again.append(back)
    opened = compare(again, tmp_path)
    assert any(line.startswith("error") for line in opened), "some tampered pad is refused by both"


def test_refusals_match_the_cpp_library(tmp_path: pathlib.Path):
    rng = random.Random(7)
    cases = [Case(rng, "stream", "decrypt", twofish.CipherMode.ECB, 17, 0),
             Case(rng, "file", "decrypt", twofish.CipherMode.CBC, 31, 1),
             Case(rng, "string-normal", "decrypt", twofish.CipherMode.ECB, 8, 2),
             Case(rng, "block", "encrypt", twofish.CipherMode.CBC, 16, 3)]
    cases[3].iv = None
    expected = compare(cases, tmp_path)
    assert all(line.startswith("error") for line in expected)
