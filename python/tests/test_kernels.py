"""The kernel policy and the offered kernels, as KernelPolicy.h has them."""

import os

import pytest

import twofish
from conftest import keyed


@pytest.fixture
def policy():
    before = twofish.kernel_policy()
    yield
    twofish.set_kernel_policy(before)


def test_policy_is_set_and_read_back(policy):
    for p in twofish.KernelPolicy:
        twofish.set_kernel_policy(p)
        assert twofish.kernel_policy() is p
        for work in twofish.KernelWork:
            assert twofish.kernel_in_use(work) == twofish.kernel_under(p, work)
    with pytest.raises(TypeError, match="KernelPolicy"):
        twofish.set_kernel_policy("fastest")  # type: ignore[arg-type]


def test_every_kind_of_work_is_offered_and_the_picks_among_them():
    offered = twofish.offered_kernels()
    assert all(isinstance(k, twofish.KernelInfo) and isinstance(k.work, twofish.KernelWork) for k in offered)
    assert {k.work for k in offered} == set(twofish.KernelWork)
    for p in twofish.KernelPolicy:
        for work in twofish.KernelWork:
            assert twofish.kernel_under(p, work) in offered
    # Constant time is what the policy says wherever this CPU offers it.
    for work in twofish.KernelWork:
        if any(k.constant_time for k in offered if k.work is work):
            assert twofish.kernel_under(twofish.KernelPolicy.CONSTANT_TIME, work).constant_time


def test_every_offered_kernel_checks_and_a_stranger_does_not():
    for kernel in twofish.offered_kernels():
        assert twofish.check_kernel(kernel), kernel
    assert not twofish.check_kernel(twofish.KernelInfo("no-such-kernel", twofish.KernelWork.CHAINED, True))


def test_every_policy_gives_the_same_bytes(policy):
    data = os.urandom(8192)
    results = set()
    for p in twofish.KernelPolicy:
        twofish.set_kernel_policy(p)
        results.add((keyed(twofish.CipherMode.CBC).encrypt_buffer(data),
                     keyed(twofish.CipherMode.CBC).decrypt_buffer(data),
                     twofish.Gcm(bytes(16)).seal(bytes(12), data)))
    assert len(results) == 1


def test_the_modes_kernels_are_among_those_offered_and_check():
    offered = twofish.offered_mode_kernels()
    assert {k.mode for k in offered} == {"CTR", "GCM", "CMAC", "OCB", "XTS"}
    for p in twofish.KernelPolicy:
        picked = twofish.mode_kernels_under(p)
        assert picked and all(k in offered for k in picked)
        # One kernel per mode and part.
        assert len({(k.mode, k.part) for k in picked}) == len(picked)
    for kernel in offered:
        assert twofish.check_mode_kernel(kernel), kernel
    assert not twofish.check_mode_kernel(twofish.ModeKernelInfo("GCM", "GHASH", "no-such-kernel", True))


def test_the_modes_kernels_follow_the_policy(policy):
    for p in twofish.KernelPolicy:
        twofish.set_kernel_policy(p)
        assert twofish.mode_kernels_in_use() == twofish.mode_kernels_under(p)
    under = twofish.mode_kernels_under(twofish.KernelPolicy.CONSTANT_TIME)
    offered = twofish.offered_mode_kernels()
    for k in under:
        if any(o.constant_time for o in offered if (o.mode, o.part) == (k.mode, k.part)):
            assert k.constant_time, k
