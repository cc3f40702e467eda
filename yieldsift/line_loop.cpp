// line_loop.cpp - lines in, values of OUTPUT lines out, in bounded memory.
// A line is what fgets() stores (see line_reader.h): at most max_line_size - 1
// bytes, up to and including the first newline. A line that fills its
// max_line_size - 1 bytes without ending in a newline is too long, NUL bytes
// counted like any other, so the longest line accepted is max_line_size - 2
// characters and its newline. NUL bytes never lose or split lines: the words of a
// line end at its first NUL (a line that starts with one has none), and reading
// goes on with the next line. Line numbers count every line read, from 1.
// With the masks of a path, the whole lines of the data read are taken by
// whole_lines_take() (the rule of that fast room is in whole_lines.h); the first
// line it leaves, and every line on the exact path, comes through
// line_reader_next() and the loop below, the rule for every line.
#include "line_loop.h"

#include <errno.h>
#include <limits.h>
#include <stdio.h>
#include <stdlib.h>

#include "byte_masks.h"
#include "check.h"
#include "ending.h"
#include "line_reader.h"
#include "output_words.h"
#include "whole_lines.h"

// Returns the text after the keyword of an OUTPUT line (test_output_keyword()),
// with the blank or tab that ended the keyword replaced by a NUL; null for every
// other line.
static char *output_line_rest(char *line) {
  const char *end;
  switch (test_output_keyword(line, &end)) {
  case keyword_other:
    return nullptr;
  case keyword_then_nul:
    return (char *)end;
  case keyword_then_delimiter:
    break;
  }
  char *delimiter = (char *)end;
  *delimiter = '\0';
  return delimiter + 1;
}

int line_loop_run(FILE *in, FILE *out, const line_loop_settings *settings) {
  size_t size = settings->max_line_size;
  CHECK(size >= 2 && size <= INT_MAX);
  line_reader reader;
  if (!line_reader_open(&reader, in, size, settings->read_block_size)) {
    perror("line buffer allocation");
    return 1;
  }

  unsigned long line_number = 0;
  int status = 0;
  bool write_failed = false;
  int write_errno = 0;
  // The exact path takes every line when the room for the fast path's values
  // cannot be had: the same bytes, only slower.
  char *written = settings->masks ? (char *)malloc(whole_lines_room(reader.capacity)) : nullptr;
  whole_lines_run fast = {settings->masks, size - 1, settings->separator, settings->terminator, out,
                          written,         0};
  char *line;
  size_t stored;
  for (;;) {
    while (written) {
      size_t available;
      char *data = line_reader_buffered(&reader, &available);
      fast.line_number = line_number;
      whole_lines_stop stop;
      line_reader_consume(&reader, whole_lines_take(&fast, data, available, &stop));
      line_number = fast.line_number;
      if (stop == whole_lines_lost_output) {
        write_failed = true;
        write_errno = errno;
        break;
      }
      // A line that the data cuts short is taken whole once more of it is read;
      // at the end of input, or after a failed read, the exact path has it.
      if (stop == whole_lines_refused || !line_reader_more(&reader))
        break;
    }
    if (write_failed)
      break;
    if (!(line = line_reader_next(&reader, &stored)))
      break;
    line_number++;
    // Shorter lines end with their newline or the input. The bytes stored count,
    // not the text up to a NUL: the rest of a long line is never taken for a line.
    if (stored == size - 1 && line[stored - 1] != '\n') {
      fflush(out);  // the values before the message come first where the streams meet
      fprintf(stderr, "error: line %lu too long\n", line_number);
      status = 1;
      break;
    }

    char *rest = output_line_rest(line);
    if (!rest)
      continue;
    if (extract_output_values(out, line_number, rest, settings->separator, settings->terminator) !=
        0) {
      status = 1;
      break;
    }
    // Output that is gone ends the run: reading on would only waste the input.
    if (ferror(out)) {
      write_failed = true;
      write_errno = errno;
      break;
    }
  }

  free(written);
  line_reader_close(&reader);

  // Flushed before any message, so that where the streams meet the values come
  // first; the flush is the last write in any case.
  if (fflush(out) != 0 && !write_failed) {
    write_failed = true;
    write_errno = errno;
  }
  if (reader.error) {
    errno = reader.error;
    perror("stdin");
    status = 1;
  }
  // The report of lost output comes after the read error's. Nothing is left to
  // write, so the second flush succeeds and the report names write_errno, the
  // error of the first failed write (EIO when none was caught).
  errno = write_errno;
  if (flush_output(out) != 0)
    status = 1;
  return status;
}
