// check.cpp - the check stop behind CHECK().
#include "check.h"

#include <errno.h>
#include <stdio.h>

#include "ending.h"

void check_stop(const char *condition, const char *func) {
  // One fprintf on the unbuffered standard error: the line arrives whole.
  fprintf(stderr, "%s: %s: check failed: %s\n", program_invocation_short_name, func, condition);
  end_process_at_once(2);
}
