// drawseq_frontend.h - the body of both trace generators, and what it leaves to
// the files linked with it: main() (drawseq_main.cpp) calls drawseq_run(), and
// the trace file is opened through tracefile_open() (tracefile_open.cpp in the
// programs; a test build may link another).
#ifndef DRAWSEQ_FRONTEND_H
#define DRAWSEQ_FRONTEND_H

#include <stdint.h>
#include <stdio.h>

// Runs the program on its command line and returns its exit status; the runs
// that end early (usage, parse errors, check stops) end through end_process()
// and end_process_at_once() instead. Reads the options and operands, opens the
// trace output, tests the parameters, derives the seed and picks the value
// writer, then calls the backend's generate_trace() once.
int drawseq_run(int argc, char **argv);

// Opens the trace file path with mode as fopen() does, with its result and errno.
FILE *tracefile_open(const char *path, const char *mode);

#endif  // DRAWSEQ_FRONTEND_H
