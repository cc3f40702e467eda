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

// Runs main_fn(argc, argv) as run_in_process() does and returns its status.
inline int fuzz_run_main(int (*main_fn)(int, char **), const std::vector<std::string> &words) {
  return run_in_process(main_fn, words);
}

// Splits data into words at NUL and newline bytes, at most max_words of them,
// each at most max_length bytes long.
std::vector<std::string> fuzz_words(const uint8_t *data, size_t size, size_t max_words,
                                    size_t max_length);

#endif  // TESTS_FUZZ_HARNESS_H
