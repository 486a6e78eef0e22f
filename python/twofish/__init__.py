"""Twofish for Python: the component of the C++ library, with its modes,
strings, streams and files, byte for byte as C++ applications write them;
the modern modes (Gcm, Ocb, Ctr, Cmac, Xts); and the kernel policy.

    import twofish
    tf = twofish.Twofish()
    tf.cipher_mode = twofish.CipherMode.CBC
    tf.key_size = twofish.KeySize.LARGE256
    tf.initialise_string("key text")
    tf.load_iv(iv)
    text = tf.encrypt_string("Hello, Twofish!")

    sealed = twofish.Gcm(key).seal(nonce, data, ad)
    data = twofish.Gcm(key).open(nonce, sealed, ad)   # or InvalidTag

Every argument that holds bytes takes any C-contiguous object with the buffer
protocol (bytes, bytearray, memoryview, array.array, a NumPy array) and reads
it in place. Bulk operations release the GIL over the cipher's work.
"""

from ._types import (
    CipherMode,
    EFileError,
    EInOutError,
    EInputError,
    EKeyError,
    Error,
    InvalidTag,
    KernelInfo,
    KernelPolicy,
    KernelWork,
    KeySize,
    ModeKernelInfo,
    StringMode,
)
from ._twofish import (
    Cmac,
    Ctr,
    Gcm,
    Ocb,
    Twofish,
    Xts,
    check_kernel,
    check_mode_kernel,
    kernel_in_use,
    kernel_policy,
    kernel_under,
    mode_kernels_in_use,
    mode_kernels_under,
    offered_kernels,
    offered_mode_kernels,
    set_kernel_policy,
)

__version__ = "1.0.0"

__all__ = [
    "CipherMode",
    "Cmac",
    "Ctr",
    "EFileError",
    "EInOutError",
    "EInputError",
    "EKeyError",
    "Error",
    "Gcm",
    "InvalidTag",
    "KernelInfo",
    "KernelPolicy",
    "KernelWork",
    "KeySize",
    "ModeKernelInfo",
    "Ocb",
    "StringMode",
    "Twofish",
    "Xts",
    "check_kernel",
    "check_mode_kernel",
    "kernel_in_use",
    "kernel_policy",
    "kernel_under",
    "mode_kernels_in_use",
    "mode_kernels_under",
    "offered_kernels",
    "offered_mode_kernels",
    "set_kernel_policy",
]

# Shown as twofish.Name in reprs and tracebacks, where users look them up.
for _name in __all__:
    try:
        globals()[_name].__module__ = __name__
    except (AttributeError, TypeError):
        pass
del _name
