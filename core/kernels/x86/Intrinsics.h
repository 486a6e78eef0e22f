// The compiler's x86 intrinsics, for the files built with instruction-set
// flags. g++ 12 reports the deliberately undefined vectors inside its own
// AVX-512 header as uninitialised; the warnings are silenced for that header
// alone.
#pragma once

#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wuninitialized"
#pragma GCC diagnostic ignored "-Wmaybe-uninitialized"
#endif
#include <immintrin.h>
#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic pop
#endif
