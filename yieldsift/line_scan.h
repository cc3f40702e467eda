// line_scan.h - the common lines of the data read, taken whole: lines found from
// newline masks (or with memchr() on the portable path), the keyword tested in
// place, the OUTPUT lines decided by masked_output_values(). Each line it takes is
// handled as the exact loop of line_loop.cpp handles it; at the first line it
// cannot decide it stops and leaves that line to the exact loop.
#ifndef YIELDSIFT_LINE_SCAN_H
#define YIELDSIFT_LINE_SCAN_H

#include <stddef.h>
#include <stdio.h>

#include "byte_masks.h"

// What the scan needs of the run.
struct line_scan_run {
  const byte_mask_ops *ops;    // the masks' path
  size_t most;                 // the most bytes a line may hold: MAXLINESIZE - 1
  char separator;              // between the values of one OUTPUT line
  char terminator;             // after the values of one OUTPUT line
  FILE *out;                   // where the values go
  unsigned long line_number;   // lines read so far, raised for each line taken
  bool write_failed;           // set when out is in error after an OUTPUT line
};

// Takes the lines at the front of data[0, available) up to the first one that is
// not there whole (its newline missing from the data or more than run->most
// bytes in), that starts with OUTPUT and a NUL, or that masked_output_values()
// leaves undecided, and up to the first OUTPUT line after which run->out is in
// error (run->write_failed is then set). Returns the bytes of the lines taken.
// Requires the 64 bytes after the data to be readable.
size_t line_scan_lines(line_scan_run *run, const char *data, size_t available);

#endif  // YIELDSIFT_LINE_SCAN_H
