// ending.cpp - exit() and _Exit(), or the harness's handler in their place, and
// the report of lost output.
#include "ending.h"

#include <errno.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

ending_handler ending_hook = nullptr;

void end_process(int status) {
  if (ending_hook)
    ending_hook(status);
  exit(status);
}

void end_process_at_once(int status) {
  if (ending_hook)
    ending_hook(status);
  _Exit(status);
}

void report_write_error(int errnum) {
  fprintf(stderr, "%s: write error: %s\n", program_invocation_short_name,
          strerror(errnum ? errnum : EIO));
}

// Ends the writing to out with finish (fflush or fclose) and reports an error of
// the stream or of finish; returns 1 after a report, 0 otherwise.
static int finish_output(FILE *out, int (*finish)(FILE *)) {
  // The error of an earlier failed write, unless finishing fails afresh.
  int errnum = errno;
  bool failed = ferror(out);
  if (finish(out) != 0) {
    failed = true;
    errnum = errno;
  }
  if (!failed)
    return 0;
  report_write_error(errnum);
  return 1;
}

int flush_output(FILE *out) {
  return finish_output(out, fflush);
}

int close_output(FILE *out) {
  return finish_output(out, fclose);
}
