// line_loop.cpp - lines in, values of OUTPUT lines out, in bounded memory.
// A line is what fgets() stores: at most max_line_size - 1 bytes, up to and
// including the first newline, ended by a NUL. A line that fills the buffer
// without a newline is too long, so the longest line accepted is
// max_line_size - 2 characters and its newline. Line numbers count every line
// read, from 1.
#include "line_loop.h"

#include <errno.h>
#include <limits.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include "check.h"
#include "output_words.h"

// Reads the next line into buf of size bytes; returns buf, or null at the end of
// input or on a read error. Requires 2 <= size <= INT_MAX.
static char *read_line(char *buf, size_t size, FILE *in) {
  return fgets(buf, (int)size, in);
}

int line_loop_run(FILE *in, FILE *out, const line_loop_settings *settings) {
  size_t size = settings->max_line_size;
  CHECK(size >= 2 && size <= INT_MAX);
  char *buf = (char *)malloc(size);
  if (!buf) {
    perror("line buffer allocation");
    return 1;
  }

  unsigned long line_number = 0;
  int status = 0;
  bool write_failed = false;
  int write_errno = 0;
  // A line that starts with a NUL ends the input as the end of the stream does.
  while (read_line(buf, size, in) && buf[0] != '\0') {
    line_number++;
    size_t len = strlen(buf);
    if (len == size - 1 && buf[len - 1] != '\n') {
      fprintf(stderr, "error: line %lu too long\n", line_number);
      status = 1;
      break;
    }

    // Only blank and tab end the keyword: "OUTPUT\n" is not an OUTPUT line.
    char *keyword = buf + strspn(buf, " \t");
    char *end = keyword + strcspn(keyword, " \t");
    char *rest = end;
    if (*end != '\0') {
      *end = '\0';
      rest = end + 1;
    }
    if (strcmp(keyword, "OUTPUT") != 0)
      continue;
    if (extract_output_values(out, line_number, rest, settings->separator,
                              settings->terminator) != 0) {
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

  if (!feof(in) && ferror(in)) {
    perror("stdin");
    status = 1;
  }
  free(buf);

  if (fflush(out) != 0 && !write_failed) {
    write_failed = true;
    write_errno = errno;
  }
  if (write_failed || ferror(out)) {
    fprintf(stderr, "%s: write error: %s\n", program_invocation_short_name,
            strerror(write_errno ? write_errno : EIO));
    status = 1;
  }
  return status;
}
