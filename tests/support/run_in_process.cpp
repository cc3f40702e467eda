// run_in_process.cpp - the jump-back handler and the argv builder.
#include "run_in_process.h"

#include <getopt.h>
#include <setjmp.h>
#include <unistd.h>

#include "ending.h"

// The jump target of the current run and the status it ended with.
static jmp_buf run_end;
static int run_status;

static void jump_back(int status) {
  run_status = status;
  longjmp(run_end, 1);
}

int run_in_process(int (*body)(int, char **), const std::vector<std::string> &words) {
  std::vector<std::string> copies = words;
  std::vector<char *> argv;
  for (std::string &w : copies)
    argv.push_back(w.data());
  argv.push_back(nullptr);
  optind = 0;  // glibc: a full restart of getopt, permutation state included
  ending_hook = jump_back;
  // volatile: read after a longjmp back into this frame.
  volatile int status = 0;
  if (setjmp(run_end) == 0)
    status = body((int)copies.size(), argv.data());
  else
    status = run_status;
  ending_hook = nullptr;
  return status;
}
