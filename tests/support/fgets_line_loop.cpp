// fgets_line_loop.cpp - one buffer, fgets(), strlen() and the keyword split.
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
  while (fgets(buf, (int)size, in) && buf[0] != '\0') {
    line_number++;
    size_t len = strlen(buf);
    if (len == size - 1 && buf[len - 1] != '\n') {
      fprintf(stderr, "error: line %lu too long\n", line_number);
      status = 1;
      break;
    }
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
  if (!feof(in) && ferror(in)) {
    perror("stdin");
    status = 1;
  }
  free(buf);
  if (fflush(out) != 0 || ferror(out)) {
    fprintf(stderr, "%s: write error: %s\n", program_invocation_short_name, strerror(errno));
    status = 1;
  }
  return status;
}
