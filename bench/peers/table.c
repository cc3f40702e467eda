/* table.c - writes a made-up table of about BYTES bytes on standard output, whole
 * lines only, six columns per line in the forms a simulation prints: a signed
 * integer, a positive count, a fixed value with 3 decimals, a scientific value
 * with 2 significant digits, a name, and a fixed value with 2 to 6 decimals.
 * Fields are separated by one blank or, now and then, a tab. Deterministic.
 * Usage: table BYTES */
#include <stdio.h>
#include <stdlib.h>

#include "next.h"

int main(int argc, char **argv) {
  if (argc != 2)
    return 2;
  long long left = atoll(argv[1]);
  char line[256];
  while (left > 0) {
    const char gap = next() % 8 == 0 ? '\t' : ' ';
    const int n = snprintf(line, sizeof line, "%d%c%u %.3f %u%c%d%c%s%u %.*f\n",
                           (int)(next() % 2000001) - 1000000, gap, next() % 100000 + 1,
                           (next() / 65536.0) - 32768.0, next() % 90 + 10, next() % 2 ? 'E' : 'e',
                           (int)(next() % 41) - 20, gap, next() % 2 ? "cell" : "node",
                           next() % 4096, (int)(next() % 5) + 2, next() / 4294967296.0);
    fwrite(line, 1, (size_t)n, stdout);
    left -= n;
  }
  return 0;
}
