"""The module's enumerations and exception classes, in Python so that they
are real ``enum.Enum`` members and ordinary exception classes; the extension
converts to and from them."""

import enum
from typing import NamedTuple


class CipherMode(enum.Enum):
    """The component's chaining mode."""

    ECB = 0
    CBC = 1
    CFB = 2
    OFB = 3


class KeySize(enum.Enum):
    """The key size the component keys the cipher at, taken when a key is loaded."""

    SMALL128 = 0
    MED192 = 1
    LARGE256 = 2


class StringMode(enum.Enum):
    """What ``encrypt_string`` gives and ``decrypt_string`` takes: printable
    text (``ENCODE``) or raw bytes (``NORMAL``)."""

    ENCODE = 0
    NORMAL = 1


class KernelPolicy(enum.Enum):
    """Which kernels the library runs, for the whole process."""

    DEFAULT = 0
    CONSTANT_TIME = 1
    FASTEST = 2


class KernelWork(enum.Enum):
    """The kinds of work that each have their own kernel."""

    INDEPENDENT = 0
    CHAINED = 1
    KEY_SETUP = 2


class KernelInfo(NamedTuple):
    """One kernel: its name, the work it does, and whether no load address
    and no branch of it depends on the key or the data."""

    name: str
    work: KernelWork
    constant_time: bool


class ModeKernelInfo(NamedTuple):
    """The kernel one part of a mode's work runs on: the mode ("CTR", "GCM",
    "CMAC", "OCB", "XTS"), the part ("independent" or "chained" for the
    cipher's blocks, "counter", "GHASH"), the kernel's name, and whether it is
    constant time."""

    mode: str
    part: str
    kernel: str
    constant_time: bool


class Error(Exception):
    """The base of every error the library raises."""


class EKeyError(Error):
    """A key, IV or mode error: no key or IV loaded, a key of a length the
    operation does not take, a mode the operation does not run in."""


class EFileError(Error):
    """A file or stream error: an input not found, an output that cannot be
    created, a stream that moves fewer bytes than asked."""


class EInputError(Error, ValueError):
    """Malformed input: ciphertext of a length no encryption gives, a block,
    nonce or out= buffer of the wrong size."""


class EInOutError(Error, OSError):
    """A failure the system reported while a file was read or written."""


class InvalidTag(Error):
    """An authentication tag that does not match: the data, the associated
    data, the nonce or the key is not what was sealed. Nothing of the
    plaintext is released."""
