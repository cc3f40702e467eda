/* draw_only.c - the trace generators' yardsticks: the same values drawn from the
 * same generator as the workloads, formatted not at all, summed, and the sum
 * printed, so that nothing is optimised away.
 *   draw_only gsl-exponential COUNT SEED   taus2 via gsl_ran_exponential, mean 4.5
 *   draw_only lehmer-uniform COUNT SEED    48271 modulo 2^31 - 1, U(0, 1)
 *   draw_only gsl-normal COUNT SEED        taus2 via gsl_ran_gaussian, deviation 1
 *   draw_only gsl-gamma COUNT SEED         taus2 via gsl_ran_gamma, shape 2, scale 1.5
 *   draw_only lehmer-normal COUNT SEED     the normal quantile (GSL's) of a Lehmer U
 *   draw_only lehmer-gamma COUNT SEED      Marsaglia and Tsang's gamma on that normal,
 *                                          shape 2, scale 1.5 */
#include <math.h>
#include <stdint.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include <gsl/gsl_cdf.h>
#include <gsl/gsl_randist.h>
#include <gsl/gsl_rng.h>

static int64_t state;

/* The generator's own step: 48271 * state mod 2^31 - 1 without overflow. */
static double lehmer(void) {
  int64_t t = 48271 * (state % 44488) - 3399 * (state / 44488);
  state = t > 0 ? t : t + 2147483647;
  return (double)state / 2147483647.0;
}

/* A gamma of shape a >= 1 and scale 1 by Marsaglia and Tsang on the quantile. */
static double lehmer_gamma(double a) {
  const double d = a - 1.0 / 3.0, c = 1 / sqrt(9 * d);
  for (;;) {
    const double x = gsl_cdf_ugaussian_Pinv(lehmer());
    if (1 + c * x <= 0)
      continue;
    const double v = (1 + c * x) * (1 + c * x) * (1 + c * x), u = lehmer();
    if (u < 1 - 0.0331 * x * x * x * x || log(u) < x * x / 2 + d * (1 - v + log(v)))
      return d * v;
  }
}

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
  } else if (strcmp(argv[1], "gsl-normal") == 0 || strcmp(argv[1], "gsl-gamma") == 0) {
    const int normal = strcmp(argv[1], "gsl-normal") == 0;
    gsl_rng *rng = gsl_rng_alloc(gsl_rng_taus2);
    gsl_rng_set(rng, seed);
    for (unsigned long i = 0; i < count; i++)
      sum += normal ? 0 + gsl_ran_gaussian(rng, 1) : gsl_ran_gamma(rng, 2, 1.5);
    gsl_rng_free(rng);
  } else if (strcmp(argv[1], "lehmer-normal") == 0 || strcmp(argv[1], "lehmer-gamma") == 0) {
    const int normal = strcmp(argv[1], "lehmer-normal") == 0;
    state = (int64_t)(seed % 2147483647);
    for (unsigned long i = 0; i < count; i++)
      sum += normal ? gsl_cdf_ugaussian_Pinv(lehmer()) : 1.5 * lehmer_gamma(2);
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
