/* shapes.c - writes about BYTES bytes of lines of one shape on standard output,
 * whole lines only, for the checker's workloads beyond bench's table:
 *   rows   eight values as a simulation prints them: "%d %f %e %e %d %f %f %e"
 *   wide   40 fields of "%.4f" (lines of about 370 bytes)
 *   eight  8 fields of "%.4f", as wide's (lines of about 74 bytes)
 *   pairs  two fields, "%d %.3f"
 *   long   400 fields of "%.3f" (lines of about 4.4 KB)
 *   empty  empty lines only
 *   tiny   lines of 2 to 4 bytes: "%d" from 1 to 999
 * Deterministic. Usage: shapes SHAPE BYTES */
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include "next.h"

/* A value of either sign with up to four digits before the point. */
static double value(void) { return (next() / 4294967296.0 - 0.5) * (double)(1u << (next() % 14)); }

int main(int argc, char **argv) {
  if (argc != 3)
    return 2;
  const char *shape = argv[1];
  long long left = atoll(argv[2]);
  static char line[8192];
  while (left > 0) {
    int n = 0;
    if (strcmp(shape, "rows") == 0) {
      n = snprintf(line, sizeof line, "%d %f %e %e %d %f %f %e\n", (int)(next() % 20001) - 10000,
                   value(), value(), value(), (int)(next() % 1000), value(), value(), value());
    } else if (strcmp(shape, "wide") == 0 || strcmp(shape, "eight") == 0 ||
               strcmp(shape, "long") == 0) {
      const int fields = shape[0] == 'w' ? 40 : shape[0] == 'e' ? 8 : 400;
      for (int i = 0; i < fields; i++)
        n += snprintf(line + n, sizeof line - (size_t)n, shape[0] == 'l' ? "%.3f%c" : "%.4f%c",
                      value(), i + 1 < fields ? ' ' : '\n');
    } else if (strcmp(shape, "pairs") == 0) {
      n = snprintf(line, sizeof line, "%d %.3f\n", (int)(next() % 2001) - 1000, value());
    } else if (strcmp(shape, "empty") == 0) {
      n = 1;
      line[0] = '\n';
    } else if (strcmp(shape, "tiny") == 0) {
      n = snprintf(line, sizeof line, "%u\n", next() % 999 + 1);
    } else {
      return 2;
    }
    fwrite(line, 1, (size_t)n, stdout);
    left -= n;
  }
  return 0;
}
