// drawseq_fuzz.cpp - a trace generator's whole command line from fuzz input,
// run in process through drawseq_run(). This file supplies the trace file
// opener, so that no made-up name reaches the file system: every trace goes to
// a stream that fails every write as a full disk does, whose first failed write
// ends the run (a count of 0 included), or the open fails.
#include <errno.h>
#include <math.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include "drawseq_frontend.h"
#include "fuzz_harness.h"

static FILE *trace_file;  // opened by the current run and not yet closed

static ssize_t write_full(void *, const char *, size_t) {
  errno = ENOSPC;
  return -1;
}

// Whoever closes the trace (the run, or the harness after a run that ended
// early), the stream forgets it here.
static int forget_trace(void *) {
  trace_file = nullptr;
  return 0;
}

FILE *tracefile_open(const char *path, const char *mode) {
  if (path[0] == 'x') {  // stands for a name in a directory that does not exist
    errno = ENOENT;
    return nullptr;
  }
  cookie_io_functions_t full_disk = {nullptr, write_full, nullptr, forget_trace};
  trace_file = fopencookie(nullptr, mode, full_disk);
  return trace_file;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
  static bool ready = [] {
    // The trace on standard output meets the same full device; standard
    // input (the seed prompt of the stream backend) is empty.
    return freopen("/dev/full", "w", stdout) && freopen("/dev/null", "r", stdin);
  }();
  if (!ready)
    abort();
  std::vector<std::string> words = fuzz_words(data, size, 9, 48);
#ifdef DRAWSEQ_WORD_LIMIT
  // The stream backend's Erlang, binomial, Poisson, chi-square, t and Pascal
  // draws take time in proportion to n, k or the mean: with one of those
  // letters about, numbers beyond the limit would only time out.
  bool slow_letter = false, big_number = false;
  for (const std::string &w : words) {
    slow_letter |= !w.empty() && strchr("rBpctP", w[0]);
    big_number |= fabs(strtod(w.c_str(), nullptr)) > DRAWSEQ_WORD_LIMIT;
  }
  if (slow_letter && big_number)
    return 0;
#endif
  words.insert(words.begin(), DRAWSEQ_PROGRAM);
  int status = run_in_process(drawseq_run, words);
  if (status < 0 || status > 2)
    abort();       // 0 success, 1 refused or write error, 2 check stop: nothing else
  if (trace_file)  // the run ended before its own close
    fclose(trace_file);
  clearerr(stdout);
  return 0;
}
