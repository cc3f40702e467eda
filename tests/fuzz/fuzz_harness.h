// fuzz_harness.h - running a program's main many times in one fuzzing process.
// Every way a run ends goes through end_process(); the harness installs a
// handler that jumps back here instead, and notes the status.
#ifndef TESTS_FUZZ_HARNESS_H
#define TESTS_FUZZ_HARNESS_H

#include <setjmp.h>
#include <stddef.h>
#include <stdint.h>

#include <string>
#include <vector>

#include "ending.h"

// The jump target of the current run and the status it ended with.
extern jmp_buf fuzz_run_end;
extern int fuzz_run_status;

void fuzz_jump_back(int status);

// Runs main_fn(argc, argv) and returns its status, whether it returned or ended
// through end_process(). argv holds copies of words that main may permute.
int fuzz_run_main(int (*main_fn)(int, char **), const std::vector<std::string> &words);

// Splits data into words at NUL and newline bytes, at most max_words of them,
// each at most max_length bytes long.
std::vector<std::string> fuzz_words(const uint8_t *data, size_t size, size_t max_words,
                                    size_t max_length);

#endif  // TESTS_FUZZ_HARNESS_H
