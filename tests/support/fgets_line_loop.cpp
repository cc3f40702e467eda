// fgets_line_loop.cpp - one buffer, fgets(), and the keyword split.
// fgets() does not say how many bytes it stored, and strlen() stops at the first
// NUL of the line. So the buffer is filled with a byte other than NUL before each
// call: the NUL that fgets() writes after what it stored is then the last NUL in
// the buffer, and its offset is the number of bytes stored, NULs included.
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
  for (;;) {
    memset(buf, 'z', size);
    if (!fgets(buf, (int)size, in))
      break;
    line_number++;
    size_t stored = (size_t)((const char *)memrchr(buf, '\0', size) - buf);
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
    if (extract_output_values(out, line_number, rest, settings->separator,
                              settings->terminator) != 0) {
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
    fprintf(stderr, "%s: write error: %s\n", program_invocation_short_name,
            strerror(write_errno));
    status = 1;
  }
  return status;
}
