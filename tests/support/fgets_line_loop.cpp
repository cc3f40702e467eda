// fgets_line_loop.cpp - one buffer, fgets(), and the keyword split.
// fgets() does not say how many bytes it stored, and strlen() stops at the first
// NUL of the line. So the buffer holds only newlines before each call (the bytes
// the last call wrote are set back): fgets() stores no newline but as its last
// byte, so the first newline in the buffer is either the line's own, with the
// NUL that fgets() wrote right after it, or the filler right after the NUL that
// ends a line without one. Either way the count of bytes stored, NULs included,
// follows at the cost of the line's length.
#include "fgets_line_loop.h"

#include <errno.h>
#include <stdlib.h>
#include <string.h>

#include "output_words.h"

int fgets_line_loop(FILE *in, FILE *out, const line_loop_settings *settings) {
  size_t size = settings->max_line_size;
  char *buf = (char *)malloc(size);
  if (!buf)
    abort();
  unsigned long line_number = 0;
  int status = 0;
  memset(buf, '\n', size);
  size_t stored = 0;
  for (;;) {
    memset(buf, '\n', stored + 1 < size ? stored + 1 : size);
    if (!fgets(buf, (int)size, in))
      break;
    line_number++;
    const char *newline = (const char *)memchr(buf, '\n', size);
    if (!newline)
      stored = size - 1;  // size - 1 bytes without a newline: no filler left
    else if ((size_t)(newline - buf) + 1 < size && newline[1] == '\0')
      stored = (size_t)(newline - buf) + 1;  // the line's own newline
    else
      stored = (size_t)(newline - buf) - 1;  // the filler after the NUL
    if (stored == size - 1 && buf[stored - 1] != '\n') {
      fflush(out);
      fprintf(stderr, "error: line %lu too long\n", line_number);
      status = 1;
      break;
    }
    // The words end at the first NUL: a line that starts with one has none.
    char *keyword = buf + strspn(buf, " \t");
    char *end = keyword + strcspn(keyword, " \t");
    char *rest = end;
    if (*end != '\0') {
      *end = '\0';
      rest = end + 1;
    }
    if (strcmp(keyword, "OUTPUT") != 0)
      continue;
    if (extract_output_values(out, line_number, rest, settings->separator, settings->terminator) !=
        0) {
      status = 1;
      break;
    }
    if (ferror(out))
      break;
  }
  const int read_errno = errno;  // of a failed fgets()
  free(buf);
  bool write_failed = fflush(out) != 0 || ferror(out);
  int write_errno = errno;
  if (!feof(in) && ferror(in)) {
    errno = read_errno;
    perror("stdin");
    status = 1;
  }
  if (write_failed) {
    fprintf(stderr, "%s: write error: %s\n", program_invocation_short_name, strerror(write_errno));
    status = 1;
  }
  return status;
}
