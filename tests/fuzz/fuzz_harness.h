// fuzz_harness.h - what the fuzz targets share: whole runs of a program's body
// in the fuzzing process (tests/support/run_in_process.h), and the split of
// fuzz input into command-line words.
#ifndef TESTS_FUZZ_HARNESS_H
#define TESTS_FUZZ_HARNESS_H

#include <stddef.h>
#include <stdint.h>

#include <string>
#include <vector>

#include "run_in_process.h"

// Splits data into words at NUL and newline bytes, at most max_words of them,
// each at most max_length bytes long.
std::vector<std::string> fuzz_words(const uint8_t *data, size_t size, size_t max_words,
                                    size_t max_length);

#endif  // TESTS_FUZZ_HARNESS_H
