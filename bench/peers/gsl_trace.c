/* gsl_trace.c - the loop a user would write instead of gsl-drawseq: GSL's taus2
 * generator, one variate and one printf or fwrite per value.
 * usage: gsl_trace MODE COUNT SEED, MODE one of exponential-text (mean 4.5),
 * exponential-binary, binomial-text (n 20, p 0.3), normal-text (0 plus GSL's
 * Box-Muller polar Gaussian of deviation 1) and gamma-text (shape 2, scale 1.5) */
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include <gsl/gsl_randist.h>
#include <gsl/gsl_rng.h>

int main(int argc, char **argv) {
  if (argc != 4)
    return 2;
  const char *mode = argv[1];
  unsigned long count = strtoul(argv[2], NULL, 10);
  gsl_rng *rng = gsl_rng_alloc(gsl_rng_taus2);
  gsl_rng_set(rng, strtoul(argv[3], NULL, 10));
  if (strcmp(mode, "exponential-text") == 0) {
    for (unsigned long i = 0; i < count; i++)
      printf("%.14lf\n", gsl_ran_exponential(rng, 4.5));
  } else if (strcmp(mode, "exponential-binary") == 0) {
    for (unsigned long i = 0; i < count; i++) {
      double v = gsl_ran_exponential(rng, 4.5);
      fwrite(&v, sizeof v, 1, stdout);
    }
  } else if (strcmp(mode, "binomial-text") == 0) {
    for (unsigned long i = 0; i < count; i++)
      printf("%d\n", (int)gsl_ran_binomial(rng, 0.3, 20));
  } else if (strcmp(mode, "normal-text") == 0) {
    for (unsigned long i = 0; i < count; i++)
      printf("%.14lf\n", 0 + gsl_ran_gaussian(rng, 1));
  } else if (strcmp(mode, "gamma-text") == 0) {
    for (unsigned long i = 0; i < count; i++)
      printf("%.14lf\n", gsl_ran_gamma(rng, 2, 1.5));
  } else {
    return 2;
  }
  gsl_rng_free(rng);
  return 0;
}
