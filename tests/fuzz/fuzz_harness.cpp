// fuzz_harness.cpp - the jump-back handler and the argv builder.
#include "fuzz_harness.h"

#include <getopt.h>
#include <string.h>
#include <unistd.h>

jmp_buf fuzz_run_end;
int fuzz_run_status;

void fuzz_jump_back(int status) {
  fuzz_run_status = status;
  longjmp(fuzz_run_end, 1);
}

int fuzz_run_main(int (*main_fn)(int, char **), const std::vector<std::string> &words) {
  std::vector<std::string> copies = words;
  std::vector<char *> argv;
  for (std::string &w : copies)
    argv.push_back(w.data());
  argv.push_back(nullptr);
  optind = 0;  // glibc: a full restart of getopt, permutation state included
  ending_hook = fuzz_jump_back;
  // volatile: read after a longjmp back into this frame.
  volatile int status = 0;
  if (setjmp(fuzz_run_end) == 0)
    status = main_fn((int)copies.size(), argv.data());
  else
    status = fuzz_run_status;
  ending_hook = nullptr;
  return status;
}

std::vector<std::string> fuzz_words(const uint8_t *data, size_t size, size_t max_words,
                                    size_t max_length) {
  std::vector<std::string> words(1);
  for (size_t i = 0; i < size; i++) {
    if (data[i] == '\0' || data[i] == '\n') {
      if (words.size() == max_words)
        break;
      words.emplace_back();
    } else if (words.back().size() < max_length) {
      words.back() += (char)data[i];
    }
  }
  return words;
}
