// whole_lines.h - the extractor's fast room: whole lines taken out of the data read,
// found and decided from byte masks.
//
// The rule of every fast path: it gives the bytes of the exact path. For every
// line it takes, what it writes to standard output, what it adds to value_count
// and the line number it counts are those that line_reader_next() and
// extract_output_values() give for that line; a line it cannot decide, or one
// that would draw a message (a word that starts with a quoting character, an
// ill-formed colon-quoted word, a line too long, a NUL among the words or right
// after the keyword), is left whole, with nothing written for it, to the exact
// path, which alone writes messages. Other headers of the extractor point here.
//
// Lines are found from newline masks, 32 groups (2 KiB) at a time, or with
// memchr() on the portable path; the words of OUTPUT lines from the class masks of
// their groups, made in runs of groups once for all the lines that share them. A
// word or a line may cross any number of 64-byte groups: the masks carry their
// state from one group to the next. The values of all the lines taken in one call
// are written with one fwrite().
#ifndef YIELDSIFT_WHOLE_LINES_H
#define YIELDSIFT_WHOLE_LINES_H

#include <stddef.h>
#include <stdio.h>

#include "byte_masks.h"

// What one run needs of the fast room, and what it counts.
struct whole_lines_run {
  const byte_mask_ops *masks;  // the masks' path
  size_t most;                 // the most bytes a line may hold: MAXLINESIZE - 1
  char separator;              // between the values of one OUTPUT line
  char terminator;             // after the values of one OUTPUT line
  FILE *out;                   // where the values go
  char *written;               // room for the values of one call: see whole_lines_room()
  unsigned long line_number;   // lines read so far, raised for each line taken
};

// Why whole_lines_take() stopped.
enum whole_lines_stop {
  whole_lines_open,        // the data ends inside a line shorter than run->most bytes
  whole_lines_refused,     // the line at the bytes taken is the exact path's
  whole_lines_lost_output  // run->out is in error after the values written
};

// The bytes run->written must hold for data of available bytes.
size_t whole_lines_room(size_t available);

// Takes the whole lines at the front of data[0, available), which starts at a
// line's first byte, up to the first one it leaves, writes their values to
// run->out with one fwrite() and returns their bytes; *stop tells why it stopped
// there. Requires 64 readable bytes after the data and run->written to hold
// whole_lines_room(available) bytes.
size_t whole_lines_take(whole_lines_run *run, const char *data, size_t available,
                        whole_lines_stop *stop);

#endif  // YIELDSIFT_WHOLE_LINES_H
