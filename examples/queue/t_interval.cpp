// t_interval.cpp - t-interval: the mean of the numbers on standard input, one
// per line, with its two-sided Student t confidence interval (95% unless -c
// gives another level), from GSL's t quantile:
//   n N mean M low L high H
#include <math.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include <gsl/gsl_cdf.h>

#include "ending.h"

int main(int argc, char **argv) {
  guard_standard_descriptors();
  report_program_name = "t-interval";
  double level = 0.95;
  if (argc == 3 && strcmp(argv[1], "-c") == 0) {
    char *end;
    level = strtod(argv[2], &end);
    if (*end || !(level > 0 && level < 1)) {
      fprintf(stderr, "t-interval: the level must lie between 0 and 1: '%s'\n", argv[2]);
      return 1;
    }
  } else if (argc != 1) {
    fputs("usage: t-interval [-c LEVEL] < NUMBERS\n", stderr);
    return 1;
  }
  // Welford's running mean and sum of squared deviations.
  unsigned long n = 0, line = 0;
  double mean = 0, squares = 0;
  char text[256];
  while (fgets(text, sizeof text, stdin)) {
    line++;
    char *end;
    double x = strtod(text, &end);
    if (end == text || (*end && *end != '\n') || !isfinite(x)) {
      fprintf(stderr, "t-interval: line %lu is not a number\n", line);
      return 1;
    }
    n++;
    double delta = x - mean;
    mean += delta / n;
    squares += delta * (x - mean);
  }
  if (ferror(stdin)) {
    perror("t-interval: stdin");
    return 1;
  }
  if (n < 2) {
    fputs("t-interval: at least two numbers are needed\n", stderr);
    return 1;
  }
  double half = gsl_cdf_tdist_Pinv(0.5 + level / 2, (double)(n - 1)) * sqrt(squares / (n - 1) / n);
  printf("n %lu mean %f low %f high %f\n", n, mean, mean - half, mean + half);
  return flush_output(stdout);
}
