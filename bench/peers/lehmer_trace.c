/* lehmer_trace.c - the loop a user would write instead of korvel-drawseq for a
 * uniform trace on (0, 1): one Lehmer step (48271, modulo 2^31 - 1) and one printf
 * per value. usage: lehmer_trace COUNT SEED (SEED in 1..2147483646) */
#include <stdint.h>
#include <stdio.h>
#include <stdlib.h>

int main(int argc, char **argv) {
  if (argc != 3)
    return 2;
  unsigned long count = strtoul(argv[1], NULL, 10);
  uint64_t state = strtoul(argv[2], NULL, 10) % 2147483647;
  for (unsigned long i = 0; i < count; i++) {
    state = state * 48271 % 2147483647;
    printf("%.14lf\n", (double)state / 2147483647.0);
  }
  return 0;
}
