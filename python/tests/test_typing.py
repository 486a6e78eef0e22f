"""The stubs: they describe the runtime module (mypy's stubtest), and typed
code that uses the module passes mypy --strict, while a misuse is caught."""

import os
import pathlib
import subprocess
import sys

import pytest

pytest.importorskip("mypy")

HERE = pathlib.Path(__file__).resolve().parent

USE = '''
import io
import twofish

tf = twofish.Twofish()
tf.cipher_mode = twofish.CipherMode.CBC
tf.key_size = twofish.KeySize.LARGE256
tf.string_mode = twofish.StringMode.NORMAL
tf.initialise_string("key")
tf.load_iv(bytes(16))
sealed: bytes = tf.encrypt_buffer(bytearray(32))
tf.encrypt_buffer(memoryview(sealed), out=bytearray(32))
tf.encrypt_buffer(32)
block: bytes = tf.encrypt_block(sealed[:16])
text = tf.encrypt_string("message")
assert isinstance(text, bytes)
plain: bytes = tf.decrypt_string(text)
tf.encrypt_stream(io.BytesIO(plain), io.BytesIO())
mac: str = tf.cbc_mac_string()
view: memoryview = tf.buffer
kernels: list[twofish.KernelInfo] = twofish.offered_kernels()
twofish.set_kernel_policy(twofish.KernelPolicy.CONSTANT_TIME)
ok: bool = twofish.check_kernel(twofish.kernel_in_use(twofish.KernelWork.CHAINED))
parts: list[twofish.ModeKernelInfo] = twofish.mode_kernels_under(twofish.KernelPolicy.FASTEST)
gcm_ok: bool = twofish.check_mode_kernel(twofish.offered_mode_kernels()[0])
gcm = twofish.Gcm(bytes(32))
sealed_message: bytes = gcm.seal(bytes(12), b"data", b"ad")
opened: bytes = twofish.Gcm(bytes(32)).open(bytes(12), sealed_message, ad=b"ad")
cmac = twofish.Cmac(bytes(16))
cmac.update(b"data")
tag: bytes = cmac.final()
unit: bytes = twofish.Xts(bytes(range(64))).encrypt_sector(7, bytes(512))
stream: bytes = twofish.Ctr(bytes(16), bytes(16)).apply(b"data")
try:
    tf.decrypt_buffer(b"")
except twofish.Error as e:
    message: str = str(e)
'''

MISUSE = '''
import twofish
tf = twofish.Twofish()
tf.cipher_mode = 1
n: int = tf.encrypt_block(b"")
twofish.Gcm(bytes(16)).seal(12, b"data")
'''


def mypy(*args: str) -> subprocess.CompletedProcess:
    env = dict(os.environ, MYPYPATH=os.environ.get("PYTHONPATH", ""))
    return subprocess.run([sys.executable, "-m", "mypy", "--no-incremental", "--cache-dir", os.devnull, *args],
                          capture_output=True, text=True, env=env)


def test_typed_use_passes_strict_and_misuse_does_not(tmp_path: pathlib.Path):
    (tmp_path / "use.py").write_text(USE)
    (tmp_path / "misuse.py").write_text(MISUSE)
    good = mypy("--strict", str(tmp_path / "use.py"))
    assert good.returncode == 0, good.stdout + good.stderr
    bad = mypy("--strict", str(tmp_path / "misuse.py"))
    assert bad.returncode == 1
    for line in (4, 5, 6):
        assert f"misuse.py:{line}" in bad.stdout, bad.stdout


def test_the_package_itself_passes_strict():
    done = mypy("--strict", "-p", "twofish")
    assert done.returncode == 0, done.stdout + done.stderr


def test_stubs_match_the_runtime():
    env = dict(os.environ, MYPYPATH=os.environ.get("PYTHONPATH", ""))
    done = subprocess.run([sys.executable, "-m", "mypy.stubtest", "twofish",
                           "--allowlist", str(HERE / "stubtest-allowlist.txt")],
                          capture_output=True, text=True, env=env)
    assert done.returncode == 0, done.stdout + done.stderr
