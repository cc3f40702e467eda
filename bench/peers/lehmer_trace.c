/* lehmer_trace.c - the loop a user would write instead of korvel-drawseq: one
 * Lehmer step (48271, modulo 2^31 - 1) a uniform and one printf per value.
 * usage: lehmer_trace COUNT SEED [normal|gamma] (SEED in 1..2147483646)
 *   without a law: U(0, 1), the program's trace byte for byte;
 *   normal: the standard normal quantile of U, here GSL's (the program's own
 *     approximation may differ in the last digit);
 *   gamma: shape 2, scale 1.5, by Marsaglia and Tsang's method on that normal,
 *     as korvel-drawseq documents it. */
#include <math.h>
#include <stdint.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include <gsl/gsl_cdf.h>

static uint64_t state;

static double uniform(void) {
  state = state * 48271 % 2147483647;
  return (double)state / 2147483647.0;
}

/* A gamma of shape a >= 1 and scale 1: d v, v = (1 + c x)^3, for the first
 * normal x and uniform u with u < 1 - 0.0331 x^4 or log u < x^2 / 2 + d (1 - v + log v). */
static double gamma_variate(double a) {
  const double d = a - 1.0 / 3.0, c = 1 / sqrt(9 * d);
  for (;;) {
    const double x = gsl_cdf_ugaussian_Pinv(uniform());
    if (1 + c * x <= 0)
      continue;
    const double v = (1 + c * x) * (1 + c * x) * (1 + c * x), u = uniform();
    if (u < 1 - 0.0331 * x * x * x * x || log(u) < x * x / 2 + d * (1 - v + log(v)))
      return d * v;
  }
}

int main(int argc, char **argv) {
  if (argc != 3 && argc != 4)
    return 2;
  unsigned long count = strtoul(argv[1], NULL, 10);
  state = strtoul(argv[2], NULL, 10) % 2147483647;
  const char *law = argc == 4 ? argv[3] : "uniform";
  if (strcmp(law, "uniform") == 0) {
    for (unsigned long i = 0; i < count; i++)
      printf("%.14lf\n", uniform());
  } else if (strcmp(law, "normal") == 0) {
    for (unsigned long i = 0; i < count; i++)
      printf("%.14lf\n", gsl_cdf_ugaussian_Pinv(uniform()));
  } else if (strcmp(law, "gamma") == 0) {
    for (unsigned long i = 0; i < count; i++)
      printf("%.14lf\n", 1.5 * gamma_variate(2));
  } else {
    return 2;
  }
  return 0;
}
