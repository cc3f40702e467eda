// ending.h - how a program run ends. Every exit of the programs goes through
// these two, so that a harness that runs a program's main many times in one
// process (a fuzzer) can install a handler that jumps back to it instead.
// Also the standard descriptors' guard that every main runs first, and the one
// report of output that was lost.
// State: the handler, module-wide, null unless a harness sets it; the name of
// the write error report.
#ifndef COMMON_ENDING_H
#define COMMON_ENDING_H

#include <stdio.h>

// Called with the exit status instead of ending the process; must not return.
typedef void (*ending_handler)(int status);

// The harness's handler, or null (the default) to really end the process.
extern ending_handler ending_hook;

// Makes sure that descriptors 0, 1 and 2 are open, so that no file opened later
// takes one of their numbers (and with it the program's messages or the seed
// question). A closed one is opened on /dev/null in the direction that fails:
// 0 for writing only, 1 and 2 for reading only, so a read of a closed standard
// input and a write to a closed standard output or error still fail with EBADF.
// If /dev/null cannot be opened, writes one line and ends with status 1. Call it
// before anything is opened.
void guard_standard_descriptors(void);

// Ends the run with status as exit() does: buffered output is flushed.
[[noreturn]] void end_process(int status);

// Ends the run with status as _Exit() does: nothing is flushed (check stops).
[[noreturn]] void end_process_at_once(int status);

// The PROGRAM of the write error report: null (the default) for the name the
// program was started under, program_invocation_short_name; a program whose
// messages carry a fixed name sets it to that name.
extern const char *report_program_name;

// Writes "PROGRAM: write error: TEXT" on standard error, TEXT being the system's
// text for errnum (for EIO when errnum is 0). The only place that spells the
// report: the programs reach it through flush_output() and close_output().
void report_write_error(int errnum);

// Flushes out. Returns 0 when out holds no error, otherwise reports it with
// report_write_error() and returns 1: output that was lost never passes as
// success.
int flush_output(FILE *out);

// Closes out, with the same report and result as flush_output().
int close_output(FILE *out);

#endif  // COMMON_ENDING_H
