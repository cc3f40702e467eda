// t_interval.cpp - t-interval: the mean of the numbers on standard input, one
// per line, with its two-sided Student t confidence interval (95% unless -c
// gives another level), from GSL's t quantile, each number with DECIMALS digits
// after the point (6 unless -p gives another count):
//   n N mean M low L high H
#include <math.h>
#include <stdint.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <unistd.h>

#include <gsl/gsl_cdf.h>

#include "ending.h"
#include "parsing.h"

static const char usage_text[] =
    "usage: t-interval [-h] [-c LEVEL] [-p DECIMALS] < NUMBERS\n"
    "  Reads one number per line and prints their count, their mean and the\n"
    "  two-sided Student t confidence interval of the mean:\n"
    "    n N mean M low L high H\n"
    "  -c LEVEL: the interval's level, between 0 and 1 (default 0.95).\n"
    "  -p DECIMALS: digits after the point of M, L and H, 0 to 17 (default 6).\n"
    "  Exit status: 0, or 1 for a bad command line, a line that is not a\n"
    "  number, fewer than two numbers, or a failed read or write.\n";

// Writes the usage text to out and ends the process with status, or with 1 when
// the text could not be written to standard output.
[[noreturn]] static void usage(FILE *out, int status) {
  fputs(usage_text, out);
  if (out == stdout && flush_output(out))
    end_process(1);
  end_process(status);
}

int main(int argc, char **argv) {
  guard_standard_descriptors();
  report_program_name = "t-interval";
  double level = 0.95;
  uint64_t decimals = 6;
  int opt;
  while ((opt = getopt(argc, argv, "hc:p:")) != -1) {
    switch (opt) {
    case 'h':
      usage(stdout, 0);
    case 'c': {
      char *end;
      level = strtod(optarg, &end);
      if (*end || !(level > 0 && level < 1)) {
        fprintf(stderr, "t-interval: the level must lie between 0 and 1: '%s'\n", optarg);
        return 1;
      }
      break;
    }
    case 'p':
      if (!parse_decimal_digits(optarg, &decimals) || decimals > 17) {
        fprintf(stderr, "t-interval: DECIMALS must be a whole number from 0 to 17: '%s'\n", optarg);
        return 1;
      }
      break;
    default:  // getopt has written its diagnostic
      usage(stderr, 1);
    }
  }
  if (optind != argc)
    usage(stderr, 1);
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
  const int places = (int)decimals;
  printf("n %lu mean %.*f low %.*f high %.*f\n", n, places, mean, places, mean - half, places,
         mean + half);
  return flush_output(stdout);
}
