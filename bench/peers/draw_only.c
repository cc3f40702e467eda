/* draw_only.c - the trace generators' yardsticks: the same values drawn from the
 * same generator as the workloads, formatted not at all, summed, and the sum
 * printed, so that nothing is optimised away.
 *   draw_only gsl-exponential COUNT SEED   taus2 via gsl_ran_exponential, mean 4.5
 *   draw_only lehmer-uniform COUNT SEED    48271 modulo 2^31 - 1, U(0, 1) */
#include <stdint.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include <gsl/gsl_randist.h>
#include <gsl/gsl_rng.h>

int main(int argc, char **argv) {
  if (argc != 4)
    return 2;
  unsigned long count = strtoul(argv[2], NULL, 10);
  unsigned long seed = strtoul(argv[3], NULL, 10);
  double sum = 0.0;
  if (strcmp(argv[1], "gsl-exponential") == 0) {
    gsl_rng *rng = gsl_rng_alloc(gsl_rng_taus2);
    gsl_rng_set(rng, seed);
    for (unsigned long i = 0; i < count; i++)
      sum += gsl_ran_exponential(rng, 4.5);
    gsl_rng_free(rng);
  } else if (strcmp(argv[1], "lehmer-uniform") == 0) {
    int64_t state = (int64_t)(seed % 2147483647);
    for (unsigned long i = 0; i < count; i++) {
      /* The generator's own step: 48271 * state mod 2^31 - 1 without overflow. */
      int64_t t = 48271 * (state % 44488) - 3399 * (state / 44488);
      state = t > 0 ? t : t + 2147483647;
      sum += (double)state / 2147483647.0 * (1.0 - 0.0) + 0.0;
    }
  } else {
    return 2;
  }
  printf("%.17g\n", sum);
  return 0;
}
