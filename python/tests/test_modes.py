"""The modern modes through Python: the known answers of independent
libraries, each refusal, tag failures that release nothing, and out=."""

import os
import pathlib
from typing import Dict, List

import pytest

import twofish


def known_answers(mode: str) -> List[Dict[str, str]]:
    folder = os.environ.get("TWOFISH_TEST_DATA") or str(pathlib.Path(__file__).resolve().parents[2] / "tests" / "data")
    rows = []
    for line in (pathlib.Path(folder) / "modes" / "vectors.txt").read_text().splitlines():
        name, *fields = line.split()
        if name == mode:
            rows.append(dict(field.split("=", 1) for field in fields))
    assert rows, mode
    return rows


def h(row: Dict[str, str], key: str) -> bytes:
    return bytes.fromhex(row[key])


@pytest.mark.parametrize("cls, mode", [(twofish.Gcm, "GCM"), (twofish.Ocb, "OCB")], ids=["Gcm", "Ocb"])
def test_aead_known_answers(cls, mode):
    for row in known_answers(mode):
        aead = cls(h(row, "KEY"))
        nonce, ad, sealed = h(row, "NONCE"), h(row, "AD"), h(row, "CT") + h(row, "TAG")
        assert aead.seal(nonce, h(row, "PT"), ad) == sealed
        assert aead.open(nonce, sealed, ad) == h(row, "PT")


def test_ctr_known_answers_and_positions():
    for row in known_answers("CTR"):
        assert twofish.Ctr(h(row, "KEY"), h(row, "CTR")).apply(h(row, "PT")) == h(row, "CT")
    row = max(known_answers("CTR"), key=lambda r: len(r["PT"]))
    plain, cipher = h(row, "PT"), h(row, "CT")
    ctr = twofish.Ctr(h(row, "KEY"), h(row, "CTR"))
    # Calls continue the keystream mid-block; seek goes to any byte.
    assert ctr.apply(plain[:5]) + ctr.apply(plain[5:37]) + ctr.apply(plain[37:]) == cipher
    ctr.seek(21)
    assert ctr.apply(cipher[21:70]) == plain[21:70]


def test_cmac_known_answers():
    for row in known_answers("CMAC"):
        mac = twofish.Cmac(h(row, "KEY"))
        message = h(row, "MSG")
        mac.update(message[:7])
        mac.update(message[7:])
        assert mac.final() == h(row, "TAG")
        mac.update(message)  # final left it ready for a new message
        mac.verify(h(row, "TAG"))


def test_xts_known_answers():
    for row in known_answers("XTS"):
        xts = twofish.Xts(h(row, "KEY"))
        if "SECTOR" in row:
            sector = int(row["SECTOR"])
            assert xts.encrypt_sector(sector, h(row, "PT")) == h(row, "CT")
            assert xts.decrypt_sector(sector, h(row, "CT")) == h(row, "PT")
        else:
            assert xts.encrypt(h(row, "TWEAK"), h(row, "PT")) == h(row, "CT")
            assert xts.decrypt(h(row, "TWEAK"), h(row, "CT")) == h(row, "PT")


@pytest.mark.parametrize("cls", [twofish.Gcm, twofish.Ocb], ids=["Gcm", "Ocb"])
def test_a_failed_tag_raises_and_releases_nothing(cls):
    key, nonce, ad, plain = os.urandom(32), os.urandom(12), b"header", os.urandom(1000)
    aead = cls(key)
    sealed = aead.seal(nonce, plain, ad)
    flipped = bytearray(sealed)
    flipped[3] ^= 1
    for args in [(nonce, bytes(flipped), ad), (nonce, sealed[:-1] + bytes([sealed[-1] ^ 0x80]), ad),
                 (nonce, sealed, b"headex"), (os.urandom(12), sealed, ad)]:
        with pytest.raises(twofish.InvalidTag):
            aead.open(*args)
        out = bytearray(b"\xff" * len(plain))
        with pytest.raises(twofish.InvalidTag):
            aead.open(*args, out=out)
        assert out == bytes(len(plain))
    assert cls(os.urandom(32)).seal(nonce, b"") != cls(key).seal(nonce, b"")


@pytest.mark.parametrize("cls", [twofish.Gcm, twofish.Ocb], ids=["Gcm", "Ocb"])
def test_aead_out_in_place_and_apart(cls):
    aead, nonce, plain = cls(bytes(16)), bytes(12), os.urandom(4100)
    sealed = aead.seal(nonce, plain)
    work = bytearray(plain) + bytearray(16)
    aead.seal(nonce, memoryview(work)[:len(plain)], out=work)  # same start: in place
    assert work == sealed
    back = bytearray(len(plain))
    assert aead.open(nonce, work, out=back) is None
    assert back == plain


def test_each_refusal():
    cases = [
        (twofish.EKeyError, lambda: twofish.Gcm(bytes(15))),
        (twofish.EKeyError, lambda: twofish.Ocb(bytes(33))),
        (twofish.EKeyError, lambda: twofish.Ctr(bytes(20), bytes(16))),
        (twofish.EKeyError, lambda: twofish.Cmac(b"")),
        (twofish.EKeyError, lambda: twofish.Xts(bytes(32))),  # equal halves
        (twofish.EKeyError, lambda: twofish.Xts(bytes(40))),
        (twofish.EInputError, lambda: twofish.Gcm(bytes(16)).seal(b"", b"data")),
        (twofish.EInputError, lambda: twofish.Ocb(bytes(16)).seal(bytes(16), b"data")),
        (twofish.EInputError, lambda: twofish.Gcm(bytes(16)).open(bytes(12), bytes(15))),
        (twofish.EInputError, lambda: twofish.Gcm(bytes(16)).seal(bytes(12), b"x", out=bytearray(16))),
        (twofish.EInputError, lambda: twofish.Ctr(bytes(16), bytes(15))),
        (twofish.EInputError, lambda: twofish.Xts(bytes(range(32))).encrypt(bytes(16), bytes(15))),
        (twofish.EInputError, lambda: twofish.Xts(bytes(range(32))).encrypt(bytes(8), bytes(16))),
        (twofish.InvalidTag, lambda: cmac_verify(bytes(16))),
        (twofish.InvalidTag, lambda: cmac_verify(bytes(15))),
    ]
    for cls, call in cases:
        with pytest.raises(cls):
            call()


def cmac_verify(tag: bytes) -> None:
    mac = twofish.Cmac(bytes(16))
    mac.update(b"message")
    mac.verify(tag)


def test_ctr_refuses_an_overlapping_out_and_keeps_its_place():
    data = bytearray(64)
    view = memoryview(data)
    ctr = twofish.Ctr(bytes(16), bytes(16))
    with pytest.raises(twofish.EInputError, match="overlap"):
        ctr.apply(view[:32], out=view[8:40])
    assert data == bytes(64)
    assert ctr.apply(bytes(16)) == twofish.Ctr(bytes(16), bytes(16)).apply(bytes(16))
