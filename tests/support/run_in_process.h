// run_in_process.h - running a program's body many times in one process (the
// in-process tests and the fuzz targets). Every way a run ends goes through
// end_process(); the runner installs a handler that jumps back to it instead,
// and notes the status.
#ifndef TESTS_SUPPORT_RUN_IN_PROCESS_H
#define TESTS_SUPPORT_RUN_IN_PROCESS_H

#include <stdio.h>

#include <string>
#include <vector>

// Runs body(argc, argv) with argv made from words (copies, which the body may
// permute), getopt restarted first, and returns its status, whether it
// returned or ended through end_process(). The standard streams are the
// caller's to set up and to flush afterwards.
int run_in_process(int (*body)(int, char **), const std::vector<std::string> &words);

// What a run on memory streams gave.
struct stream_run {
  int status;
  std::string out;  // the bytes written on the run's output stream
  std::string err;  // the bytes written on standard error
};

// Runs body(argc, argv, in, out) as run_in_process() runs its body, in a memory
// stream that reads input, out a memory stream, and standard error caught in a
// third while it runs; the output is flushed as exit() would flush it.
stream_run run_on_streams(int (*body)(int, char **, FILE *, FILE *),
                          const std::vector<std::string> &words, const std::string &input);

#endif  // TESTS_SUPPORT_RUN_IN_PROCESS_H
