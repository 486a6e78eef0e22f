/// @file
/// What the shared library exports. It is built with every symbol hidden;
/// TWOFISH_API on a declaration in a header under include/twofish/ puts that
/// name in the library's interface, and nothing else is there. Mark a class
/// to export its members, vtable and type information, or a free function or
/// object alone. A new public call is a declaration here, in include/twofish/,
/// marked TWOFISH_API, and included from Twofish.h.
#pragma once

#if defined(__GNUC__) || defined(__clang__)
/// Marks a declaration as part of the shared library's interface.
#define TWOFISH_API __attribute__((visibility("default")))
#else
#define TWOFISH_API
#endif
