"""Shared pieces of the module's tests: the C++ reference program and the
published tables, both found through the environment ctest sets."""

import os
import pathlib
import subprocess
from typing import Iterable, List, Tuple

import pytest

import twofish


def reference_lines(cases: Iterable[str]) -> List[str]:
    """What the C++ library gives for each case line (see reference.cpp)."""
    program = os.environ.get("TWOFISH_REFERENCE")
    if not program:
        pytest.skip("TWOFISH_REFERENCE is not set; ctest sets it")
    text = "".join(line + "\n" for line in cases)
    done = subprocess.run([program], input=text, capture_output=True, text=True, check=True)
    return done.stdout.splitlines()


def published_table(name: str) -> List[Tuple[int, bytes, bytes, bytes]]:
    """(key bits, key, plaintext, ciphertext) of a published table."""
    folder = os.environ.get("TWOFISH_TEST_DATA")
    if folder is None:
        folder = str(pathlib.Path(__file__).resolve().parents[2] / "tests" / "data")
    rows = []
    bits = 0
    fields: dict = {}
    for raw in (pathlib.Path(folder) / "vectors" / name).read_text().splitlines():
        line = raw.strip().strip("[]")
        if line.startswith("KEYSIZE="):
            bits = int(line.split("=")[1])
        elif "=" in line:
            key, _, value = line.partition("=")
            fields[key] = value
            if key == "CT":
                rows.append((bits, bytes.fromhex(fields["KEY"]), bytes.fromhex(fields["PT"]), bytes.fromhex(value)))
    return rows


KEY_SIZES = {128: twofish.KeySize.SMALL128, 192: twofish.KeySize.MED192, 256: twofish.KeySize.LARGE256}


def keyed(mode: twofish.CipherMode = twofish.CipherMode.ECB, bits: int = 128, key: bytes = bytes(range(32)),
          iv: bytes = bytes(16)) -> twofish.Twofish:
    tf = twofish.Twofish()
    tf.cipher_mode = mode
    tf.key_size = KEY_SIZES[bits]
    tf.initialise_bytes(key)
    tf.load_iv(iv)
    return tf
