// taus2_words - writes the words of GSL's taus2 that gsl_rng_uniform_pos uses,
// for the test of the battery's feed of gsl-drawseq: N words after seeding with
// SEED, in host byte order, the word 0 left out (gsl_rng_uniform_pos draws
// again on it).
// usage: taus2_words N SEED
#include <stdint.h>
#include <stdio.h>
#include <stdlib.h>

#include <gsl/gsl_rng.h>

int main(int argc, char **argv) {
  if (argc != 3) {
    fprintf(stderr, "usage: taus2_words N SEED\n");
    return 1;
  }
  unsigned long n = strtoul(argv[1], nullptr, 10);
  gsl_rng *rng = gsl_rng_alloc(gsl_rng_taus2);
  gsl_rng_set(rng, strtoul(argv[2], nullptr, 10));
  for (unsigned long i = 0; i < n;) {
    uint32_t word = (uint32_t)gsl_rng_get(rng);
    if (word == 0)
      continue;
    fwrite(&word, sizeof word, 1, stdout);
    i++;
  }
  gsl_rng_free(rng);
  return fflush(stdout) != 0;
}
