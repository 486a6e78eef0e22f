"""The GIL let go over the cipher's work: two threads, each with its own
object, take well under the time of running both jobs in one thread.
A timing comparison within one run; ctest runs it alone (RUN_SERIAL)."""

import io
import threading
import time

import pytest

import twofish
from conftest import keyed

MiB = 1 << 20


def seal_job(size: int):
    gcm, data, out = twofish.Gcm(bytes(32)), bytes(size), bytearray(size + 16)
    return lambda: gcm.seal(bytes(12), data, out=out)


def buffer_job(size: int):
    tf, data, out = keyed(), bytes(size), bytearray(size)
    return lambda: tf.encrypt_buffer(data, out=out)


def stream_job(size: int):
    # CBC encryption runs block after block on the tables: the cipher's share
    # of each piece is large, the file object's share (under the GIL) small.
    tf, data = keyed(twofish.CipherMode.CBC), bytes(size)

    def run():
        tf.load_iv(bytes(16))
        tf.encrypt_stream(io.BytesIO(data), io.BytesIO())
    return run


def best_of_three(run) -> float:
    times = []
    for _ in range(3):
        start = time.perf_counter()
        run()
        times.append(time.perf_counter() - start)
    return min(times)


@pytest.mark.parametrize("make, size", [(seal_job, 64 * MiB), (buffer_job, 64 * MiB), (stream_job, 16 * MiB)],
                         ids=["gcm-seal-64MiB", "buffer-64MiB", "stream-16MiB"])
def test_two_threads_run_in_parallel(make, size):
    first, second = make(size), make(size)

    def one_thread():
        first()
        second()

    def two_threads():
        threads = [threading.Thread(target=job) for job in (first, second)]
        for t in threads:
            t.start()
        for t in threads:
            t.join()

    # A busy machine can put the two threads on one core's two hardware
    # threads for a while; such a round is measured again, up to three times.
    # Work that held the GIL could never come under 0.75, however often.
    seen = []
    for _ in range(3):
        serial, parallel = best_of_three(one_thread), best_of_three(two_threads)
        if parallel < 0.75 * serial:
            return
        seen.append(f"two threads {parallel:.3f} s, one thread {serial:.3f} s")
    pytest.fail("; ".join(seen))
