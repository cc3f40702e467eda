// fgets_line_loop.h - the extractor's line loop written the plain way, with one
// fgets() buffer: the reference that the block reader's loop is held against.
#ifndef TESTS_SUPPORT_FGETS_LINE_LOOP_H
#define TESTS_SUPPORT_FGETS_LINE_LOOP_H

#include <stdio.h>

#include "line_loop.h"

// Does what line_loop_run() does, reading in with fgets(); returns the status.
int fgets_line_loop(FILE *in, FILE *out, const line_loop_settings *settings);

#endif  // TESTS_SUPPORT_FGETS_LINE_LOOP_H
