/* line_scan.c - the least a line filter must do, as the yieldsift yardstick:
 * read(2) in blocks of 1 MiB, find each line with memchr, compare its first word
 * (after blanks and tabs) with OUTPUT, and print the number of such lines.
 * usage: line_scan <INPUT */
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <unistd.h>

static int is_output_line(const char *line, const char *end) {
  while (line < end && (*line == ' ' || *line == '\t'))
    line++;
  if (end - line < 6 || memcmp(line, "OUTPUT", 6) != 0)
    return 0;
  return end - line == 6 || line[6] == ' ' || line[6] == '\t';
}

int main(void) {
  enum { block = 1 << 20 };
  char *buf = malloc(2 * block);
  if (!buf)
    return 2;
  size_t kept = 0; /* the start of a line that crossed the end of the last block */
  unsigned long count = 0;
  for (;;) {
    ssize_t n = read(0, buf + kept, block);
    if (n < 0)
      return 2;
    size_t end = kept + (size_t)n;
    const char *at = buf;
    const char *stop = buf + end;
    const char *newline;
    while ((newline = memchr(at, '\n', (size_t)(stop - at)))) {
      count += is_output_line(at, newline);
      at = newline + 1;
    }
    kept = (size_t)(stop - at);
    if (n == 0) {
      count += kept > 0 && is_output_line(at, stop);
      break;
    }
    if (kept > block)
      return 2; /* a line longer than a block: not in the benchmark's input */
    memmove(buf, at, kept);
  }
  printf("%lu\n", count);
  free(buf);
  return 0;
}
