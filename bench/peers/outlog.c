/* outlog.c - writes BYTES bytes of a log of one SHAPE on standard output, for the
 * extractor's workloads. Deterministic.
 *   dense   four lines in five "OUTPUT :label: v1 ... v9" with %.6f values
 *   exp     the same with %.6e values
 *   wide    OUTPUT lines of 48 %.6f values among a few other words
 *   long    lines of about 6 KB: OUTPUT lines of 600 values, others of text
 *           (the extractor needs -Z 16384 for them)
 *   bigword OUTPUT lines whose labels and text words are 64 to 120 bytes long
 *   short   lines of 2 to 4 bytes, one in four "OUTPUT 1"-like
 *   empty   empty lines only
 * Whole lines only: the log ends with the first line that reaches BYTES.
 * Usage: outlog SHAPE BYTES */
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include "next.h"

static int value(char *at, size_t room, int exponent) {
  double v = (next() / 4294967296.0 - 0.3) * 1000.0;
  return snprintf(at, room, exponent ? " %.6e" : " %.6f", v);
}

/* Writes one line of shape into line (room bytes); returns its length. */
static int make_line(const char *shape, unsigned long step, char *line, size_t room) {
  int n = 0;
  if (!strcmp(shape, "dense") || !strcmp(shape, "exp")) {
    if (step % 5 == 0)
      return snprintf(line, room, "step %lu time %.6f events %u\n", step, step * 0.001,
                      next() % 1000);
    n = snprintf(line, room, "OUTPUT :r%u:", next() % 1000);
    for (int k = 0; k < 9; k++)
      n += value(line + n, room - n, shape[0] == 'e');
  } else if (!strcmp(shape, "wide")) {
    if (step % 4 == 0)
      return snprintf(line, room, "  state of cell %u: pressure %.5f ok\n", next() % 4096,
                      next() / 1e7);
    n = snprintf(line, room, "OUTPUT :cell%u: step %lu", next() % 100, step);
    for (int k = 0; k < 48; k++)
      n += value(line + n, room - n, 0);
  } else if (!strcmp(shape, "long")) {
    if (step % 2 == 0) {
      n = snprintf(line, room, "OUTPUT :row%lu:", step);
      for (int k = 0; k < 600; k++)
        n += value(line + n, room - n, 0);
    } else {
      for (int k = 0; k < 700; k++)
        n += snprintf(line + n, room - n, " word%u", next() % 100);
    }
  } else if (!strcmp(shape, "bigword")) {
    n = snprintf(line, room, "OUTPUT :");
    for (int k = 64 + (int)(next() % 56); k > 0; k--)
      line[n++] = (char)('a' + next() % 26);
    line[n++] = ':';
    line[n++] = ' ';
    for (int k = 64 + (int)(next() % 56); k > 0; k--)
      line[n++] = (char)('a' + next() % 26);
    n += value(line + n, room - n, 0);
    n += value(line + n, room - n, 0);
  } else if (!strcmp(shape, "short")) {
    static const char *const lines[] = {"1\n", "ab\n", "x y\n", "OUT\n", "\t\n", "-5\n"};
    if (step % 4 == 0)
      return snprintf(line, room, "OUTPUT %u\n", next() % 10);
    return snprintf(line, room, "%s", lines[next() % 6]);
  } else if (!strcmp(shape, "empty")) {
    line[0] = '\n';
    return 1;
  } else {
    return -1;
  }
  line[n++] = '\n';
  return n;
}

int main(int argc, char **argv) {
  if (argc != 3)
    return 2;
  long long left = atoll(argv[2]);
  static char line[16384];
  for (unsigned long step = 1; left > 0; step++) {
    int n = make_line(argv[1], step, line, sizeof line - 256);
    if (n < 0)
      return 2;
    fwrite(line, 1, (size_t)n, stdout);
    left -= n;
  }
  return 0;
}
