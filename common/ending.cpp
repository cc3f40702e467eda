// ending.cpp - exit() and _Exit(), or the harness's handler in their place, the
// standard descriptors' guard, and the report of lost output.
#include "ending.h"

#include <errno.h>
#include <fcntl.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <unistd.h>

ending_handler ending_hook = nullptr;
const char *report_program_name = nullptr;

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

void guard_standard_descriptors(void) {
  for (int fd = 0; fd <= 2; fd++) {
    if (fcntl(fd, F_GETFD) != -1 || errno != EBADF)
      continue;
    // The lower descriptors are open by now, so open() returns fd itself.
    if (open("/dev/null", fd == 0 ? O_WRONLY : O_RDONLY) == -1) {
      fprintf(stderr, "%s: cannot open /dev/null in place of closed descriptor %d: %s\n",
              program_invocation_short_name, fd, strerror(errno));
      end_process(1);
    }
  }
}

void report_write_error(int errnum) {
  fprintf(stderr, "%s: write error: %s\n",
          report_program_name ? report_program_name : program_invocation_short_name,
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

int flush_output(FILE *out) { return finish_output(out, fflush); }

int close_output(FILE *out) { return finish_output(out, fclose); }
