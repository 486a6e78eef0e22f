"""The module's speed goals, measured in one run beside the C++ library:

- 16 MiB through Gcm.seal and through the component's buffer operation from
  Python at least 0.95 of the same from C++;
- a 64-byte Gcm.seal from Python at most 1 microsecond more than from C++;
- the same jobs in python3-cryptography's AES-GCM, for scale.

    PYTHONPATH=build/python python3 python/bench/bench.py build/python/twofish_python_bench

A benchmark, not a test: it prints a table and judges nothing.
"""

import argparse
import platform
import subprocess
import time
from typing import Callable, Dict, List, Optional, Tuple

import twofish

MiB = 1 << 20


def best(call: Callable[[], object]) -> float:
    """Seconds per call: batches grown to at least 50 ms, the best of seven."""
    calls = 1
    while True:
        start = time.perf_counter()
        for _ in range(calls):
            call()
        if time.perf_counter() - start >= 0.05:
            break
        calls *= 2
    times = []
    for _ in range(7):
        start = time.perf_counter()
        for _ in range(calls):
            call()
        times.append((time.perf_counter() - start) / calls)
    return min(times)


def native(program: str) -> Dict[str, float]:
    lines = subprocess.run([program], capture_output=True, text=True, check=True).stdout.split("\n")
    return {name: float(value) for name, value in (line.split() for line in lines if line)}


def python_jobs() -> Dict[str, float]:
    key, nonce = bytes([7]) * 32, bytes([1]) * 12
    big, out = bytes([3]) * (16 * MiB), bytearray(16 * MiB + 16)
    small, small_out = big[:64], bytearray(80)
    gcm = twofish.Gcm(key)
    seal = gcm.seal
    times = {
        "gcm-seal-16MiB": best(lambda: seal(nonce, big, out=out)),
        "gcm-seal-16MiB new bytes": best(lambda: seal(nonce, big)),
        "gcm-seal-64B": best(lambda: seal(nonce, small)),
        "gcm-seal-64B out=": best(lambda: seal(nonce, small, out=small_out)),
    }
    for mode, name in [(twofish.CipherMode.ECB, "buffer-ecb-16MiB"), (twofish.CipherMode.CBC, "buffer-cbc-16MiB")]:
        tf = twofish.Twofish()
        tf.cipher_mode, tf.key_size = mode, twofish.KeySize.LARGE256
        tf.initialise_bytes(key)
        tf.load_iv(nonce)
        times[name] = best(lambda: tf.encrypt_buffer(big, out=memoryview(out)[:16 * MiB]))
    return times


def aes_jobs() -> Optional[Dict[str, float]]:
    try:
        from cryptography.hazmat.primitives.ciphers.aead import AESGCM
    except ImportError:
        return None
    aes, nonce, big = AESGCM(bytes(32)), bytes(12), bytes(16 * MiB)
    return {"gcm-seal-16MiB": best(lambda: aes.encrypt(nonce, big, None)),
            "gcm-seal-64B": best(lambda: aes.encrypt(nonce, big[:64], None))}


def cpu() -> str:
    try:
        with open("/proc/cpuinfo") as info:
            lines = info.read().splitlines()
    except OSError:
        return platform.processor()
    model = next((l.split(":", 1)[1].strip() for l in lines if l.startswith("model name")), "?")
    flags = next((l.split(":", 1)[1].split() for l in lines if l.startswith("flags")), [])
    wanted = ("avx2", "avx512f", "avx512vbmi", "gfni", "vaes", "vpclmulqdq", "pclmulqdq", "aes")
    shown = [f for f in wanted if f in flags]
    return f"{model}; flags {' '.join(shown)}"


def show(seconds: float, size: int) -> str:
    if size >= MiB:
        return f"{size / seconds / 1e6:,.0f} MB/s"
    return f"{seconds * 1e9:,.0f} ns"


def main() -> None:
    parser = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("native", help="the twofish_python_bench program, the C++ side")
    parser.add_argument("--rounds", type=int, default=3, help="turns each side takes (default 3)")
    args = parser.parse_args()
    # The two sides take turns, so that a spell of load elsewhere on the
    # machine falls on both; each keeps its best.
    cpp: Dict[str, float] = {}
    py: Dict[str, float] = {}
    for _ in range(args.rounds):
        for mine, got in ((cpp, native(args.native)), (py, python_jobs())):
            for job, seconds in got.items():
                mine[job] = min(seconds, mine.get(job, seconds))
    aes = aes_jobs()
    print(f"CPU: {cpu()}")
    print(f"kernels: independent {twofish.kernel_in_use(twofish.KernelWork.INDEPENDENT).name}, "
          f"chained {twofish.kernel_in_use(twofish.KernelWork.CHAINED).name}\n")
    rows: List[Tuple[str, str, int, str]] = [
        ("Gcm.seal, 16 MiB, out=", "gcm-seal-16MiB", 16 * MiB, "ratio"),
        ("Gcm.seal, 16 MiB, new bytes", "gcm-seal-16MiB new bytes", 16 * MiB, "ratio"),
        ("encrypt_buffer ECB, 16 MiB, out=", "buffer-ecb-16MiB", 16 * MiB, "ratio"),
        ("encrypt_buffer CBC, 16 MiB, out=", "buffer-cbc-16MiB", 16 * MiB, "ratio"),
        ("Gcm.seal, 64 B, new bytes", "gcm-seal-64B", 64, "extra"),
        ("Gcm.seal, 64 B, out=", "gcm-seal-64B out=", 64, "extra"),
    ]
    print("| job | C++ | Python | Python against C++ | goal | AES-GCM (cryptography) |")
    print("|---|---|---|---|---|---|")
    for label, key, size, kind in rows:
        base = cpp[key.split(" ")[0]]
        mine = py[key]
        if kind == "ratio":
            against, goal = f"{base / mine:.3f} of the speed", ">= 0.95"
        else:
            against, goal = f"{(mine - base) * 1e6:+.3f} us", "<= +1 us"
        job = key.split(" ")[0]
        scale = show(aes[job], size) if aes is not None and job in aes else ""
        print(f"| {label} | {show(base, size)} | {show(mine, size)} | {against} | {goal} | {scale} |")


if __name__ == "__main__":
    main()
