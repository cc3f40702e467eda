/* simlog.c - writes BYTES bytes of a made-up simulation log on standard output:
 * progress and state lines, and one line in ten an OUTPUT line with three to five
 * numbers in the forms a simulation prints. Deterministic.
 * Usage: simlog BYTES */
#include <stdio.h>
#include <stdlib.h>

#include "next.h"

int main(int argc, char **argv) {
  if (argc != 2)
    return 2;
  long long left = atoll(argv[1]);
  char line[256];
  for (unsigned long step = 1; left > 0; step++) {
    int n;
    if (step % 10 == 0) {
      n = snprintf(line, sizeof line, "OUTPUT %u %.6f", next() % 100000, next() / 4294967296.0);
      for (unsigned k = next() % 3; k > 0; k--)
        n += snprintf(line + n, sizeof line - n, " %.4e", (next() / 65536.0) - 32768.0);
      n += snprintf(line + n, sizeof line - n, "\n");
    } else if (step % 3 == 0) {
      n = snprintf(line, sizeof line, "  state of cell %u: pressure %.5f temperature %.3f ok\n",
                   next() % 4096, next() / 1e7, next() / 1e6);
    } else {
      n = snprintf(line, sizeof line, "step %lu time %.6f events %u queue %u\n", step, step * 0.001,
                   next() % 1000, next() % 64);
    }
    if (n > left)
      n = (int)left;
    fwrite(line, 1, (size_t)n, stdout);
    left -= n;
  }
  return 0;
}
