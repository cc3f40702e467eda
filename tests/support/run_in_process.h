// run_in_process.h - running a program's body many times in one process (the
// in-process tests and the fuzz targets). Every way a run ends goes through
// end_process(); the runner installs a handler that jumps back to it instead,
// and notes the status.
#ifndef TESTS_SUPPORT_RUN_IN_PROCESS_H
#define TESTS_SUPPORT_RUN_IN_PROCESS_H

#include <string>
#include <vector>

// Runs body(argc, argv) with argv made from words (copies, which the body may
// permute), getopt restarted first, and returns its status, whether it
// returned or ended through end_process(). The standard streams are the
// caller's to set up and to flush afterwards.
int run_in_process(int (*body)(int, char **), const std::vector<std::string> &words);

#endif  // TESTS_SUPPORT_RUN_IN_PROCESS_H
