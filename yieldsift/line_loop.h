// line_loop.h - the extractor's line loop: reads lines, finds the OUTPUT lines and
// hands their words to extract_output_values(). Kept apart from main() so that the
// loop can run in process on any pair of streams. With the masks of a path, the
// whole lines of the data read are taken by whole_lines.h, under the rule written
// there; the exact path takes the others.
#ifndef YIELDSIFT_LINE_LOOP_H
#define YIELDSIFT_LINE_LOOP_H

#include <stddef.h>
#include <stdio.h>

#include "byte_masks.h"

// What the command line decides for one run.
struct line_loop_settings {
  size_t max_line_size;        // MAXLINESIZE: buffer bytes, the newline and the NUL included
  char separator;              // between the values of one OUTPUT line
  char terminator;             // after the values of one OUTPUT line
  size_t read_block_size;      // bytes asked of the input at a time; 0 for the default
  const byte_mask_ops *masks;  // null: the exact path
};

// Reads in line by line as fgets() would with settings->max_line_size bytes (2 to
// INT_MAX, else a check stop), in bounded memory, and writes the values of its
// OUTPUT lines to out. A line's words end at its first NUL byte. Stops at the end
// of input, at a line too long for the buffer (NUL bytes counted), at an
// ill-formed colon-quoted word, and at a failed write to out; reports each failure
// on standard error ("stdin: TEXT" for a read error, "PROGRAM: write error: TEXT"
// for out), out being flushed before every message. Returns the exit status: 0, or
// 1 after any failure.
int line_loop_run(FILE *in, FILE *out, const line_loop_settings *settings);

#endif  // YIELDSIFT_LINE_LOOP_H
