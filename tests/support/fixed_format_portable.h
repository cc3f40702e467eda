// fixed_format_portable.h - fixed_format_14() built with its portable digit path,
// under its own name (tests/CMakeLists.txt builds drawseq/fixed_format.cpp again
// with FIXED_FORMAT_PORTABLE), for the tests and the long run against printf.
#ifndef TESTS_FIXED_FORMAT_PORTABLE_H
#define TESTS_FIXED_FORMAT_PORTABLE_H

#include <stddef.h>

// fixed_format_14() as a machine without SSE2 runs it.
size_t fixed_format_14_portable(char *buf, double x);

#endif  // TESTS_FIXED_FORMAT_PORTABLE_H
