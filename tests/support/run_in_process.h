// run_in_process.h - running a program's body many times in one process (the
// in-process tests and the fuzz targets), and the one way they all feed a run
// its input and catch what it writes: bytes on its input stream in; its output,
// standard error and status out. Every way a run ends goes through
// end_process(); the runner installs a handler that jumps back to it instead,
// and notes the status.
#ifndef TESTS_SUPPORT_RUN_IN_PROCESS_H
#define TESTS_SUPPORT_RUN_IN_PROCESS_H

#include <stdio.h>

#include <functional>
#include <string>
#include <vector>

// Runs body(argc, argv) with argv made from words (copies, which the body may
// permute), getopt restarted first, and returns its status, whether it
// returned or ended through end_process(). The standard streams are the
// caller's to set up and to flush afterwards.
int run_in_process(int (*body)(int, char **), const std::vector<std::string> &words);

// What a run gave.
struct stream_run {
  std::string out;  // the bytes written on the run's output stream
  std::string err;  // the bytes written on standard error
  int status;

  bool operator==(const stream_run &) const = default;
};

// Returns a stream that reads bytes: through a descriptor (a memory file, read
// with read(2)) when through_descriptor, else a memory stream, which has none
// (fread). The bytes must outlive the stream. Null when it cannot be had.
FILE *input_of_bytes(const std::string &bytes, bool through_descriptor);

// Runs body(in, out) with out a fresh memory stream and standard error caught
// in another while it runs, and returns the status body returned with the
// bytes of both; out is closed (flushed as exit() would) before it returns.
// in is the caller's to open and to close.
stream_run run_capturing(FILE *in, const std::function<int(FILE *in, FILE *out)> &body);

// run_capturing() on a stream that reads input (input_of_bytes()).
stream_run run_on_bytes(const std::string &input, bool through_descriptor,
                        const std::function<int(FILE *in, FILE *out)> &body);

// Runs body(argc, argv, in, out) through run_in_process() with the words, on
// a memory stream that reads input, as run_on_bytes() runs its body.
stream_run run_on_streams(int (*body)(int, char **, FILE *, FILE *),
                          const std::vector<std::string> &words, const std::string &input);

#endif  // TESTS_SUPPORT_RUN_IN_PROCESS_H
