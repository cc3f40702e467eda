// replication_seeds.cpp - replication-seeds: N seeds for a trace generator whose
// traces are independent of one another, one per line.
#include <stdint.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <unistd.h>

#include "ending.h"
#include "parsing.h"
#include "seeds.h"

// Turns a program name, a count and an optional base into that many seeds. main settles the
// operands in a fixed order because each check leans on the ones before it: the program picks the
// limit for -d, and the program and the spacing together pick the limit for N. No seed is printed
// until every operand has passed. The closing loop then either steps one running seed forward by a
// fixed jump or computes each seed afresh from its index, with the arithmetic done by the
// functions of seeds.h.
static const uint64_t default_base = 123456789;

static const char usage_text[] =
    "usage: replication-seeds [-h] [-d DRAWS] PROGRAM N [BASE]\n"
    "  Prints N seeds for PROGRAM (gsl-drawseq or korvel-drawseq, or a path ending\n"
    "  in one of them), one per line, that give independent traces: one seed per\n"
    "  trace of a set of replications (two traces of one replication take two\n"
    "  seeds). Give them without -x. BASE (default 123456789) picks the set; the\n"
    "  first seeds of a set do not depend on N. Take all the seeds of a study\n"
    "  from one call, with a larger N for more replications: sets of two BASEs\n"
    "  are unrelated, yet each is a stretch of one generator's cycle, and two\n"
    "  stretches may overlap.\n"
    "  -d DRAWS: the draws each trace takes, at most (see below); korvel-drawseq\n"
    "    given the same -d fails a trace that would take more.\n"
    "  korvel-drawseq: seed 0 is splitmix64(BASE) reduced to 1..2147483646 (so\n"
    "    that BASEs in a small ratio do not give seeds in that ratio), and seed\n"
    "    i starts DRAWS draws of the Lehmer sequence after seed i-1: the\n"
    "    stretches of up to DRAWS draws are disjoint; N from 1 to the cycle\n"
    "    2147483646 divided by DRAWS. Without -d the spacing is 8367782, that of\n"
    "    the generator's streams (22925 = 48271^8367782 mod 2147483647), and N\n"
    "    from 1 to 256. A trace draws once per value for u, e, Q, G, n, l, w and\n"
    "    h, n times per value for r, B and P, k times for c and k+1 for t, X+1\n"
    "    times for a value X of p (mean+1 on average, none for a mean of 0;\n"
    "    count*(mean+1) + 6*sqrt(count*mean) is a safe DRAWS), and for g and a a\n"
    "    number that varies, at most 3.1 and 6.2 on average (count*3.2 and\n"
    "    count*6.3 are safe DRAWS from a count of 10000 on). Two calls with\n"
    "    other BASEs, of N1 and N2 seeds of D draws, overlap with a chance of\n"
    "    about (N1+N2)*D/2^31, at most 1; K calls of N seeds hold about\n"
    "    K*(K-1)*N*D/2^31 overlapping pairs of sets, one call of K*N seeds none.\n"
    "    A full set without -d covers 99.75% of the cycle.\n"
    "  gsl-drawseq: seed i is a 32-bit mixing bijection of the low 32 bits of\n"
    "    splitmix64(BASE) plus i: neighbouring indices give seeds with no\n"
    "    arithmetic relation (seeds that are multiples of one another, or close,\n"
    "    give correlated taus2 streams), distinct in the low 32 bits that taus2's\n"
    "    seeding reads, never 0; N from 1 to 4294967295. -d changes nothing:\n"
    "    the seeds are unrelated points of a cycle near 2^88, far longer than\n"
    "    any trace.\n"
    "  N, DRAWS and BASE are decimal digits only. Exit status: 0, or 1 for a bad\n"
    "  command line.\n";

// Writes the usage text to out and ends the process with status, or with 1 when
// the text could not be written to standard output.
[[noreturn]] static void usage(FILE *out, int status) {
  fputs(usage_text, out);
  // On stderr the && skips flush_output and status stands as passed.
  if (out == stdout && flush_output(out))
    end_process(1);
  end_process(status);
}

int main(int argc, char **argv) {
  guard_standard_descriptors();
  report_program_name = "replication-seeds";
  const char *draws_word = nullptr;
  int opt;
  while ((opt = getopt(argc, argv, "hd:")) != -1) {
    if (opt == 'h')
      usage(stdout, 0);
    if (opt == 'd') {
      draws_word = optarg;
      continue;
    }
    usage(stderr, 1);  // getopt has written its diagnostic
  }
  int operands = argc - optind;
  if (operands < 2 || operands > 3)
    usage(stderr, 1);
  const char *program_word = argv[optind];
  const char *slash = strrchr(program_word, '/');
  const char *name = slash ? slash + 1 : program_word;
  bool korvel = strcmp(name, "korvel-drawseq") == 0;
  if (!korvel && strcmp(name, "gsl-drawseq") != 0) {
    fprintf(stderr, "replication-seeds: unknown program '%s' (gsl-drawseq or korvel-drawseq)\n",
            program_word);
    usage(stderr, 1);
  }
  uint64_t draws = korvel_seed_spacing;
  if (draws_word) {
    const uint64_t draws_limit = korvel ? korvel_cycle : UINT64_MAX;
    if (!parse_decimal_digits(draws_word, &draws) || draws == 0 || draws > draws_limit) {
      fprintf(stderr,
              "replication-seeds: DRAWS must be a whole number from 1 to %llu for %s: '%s'\n",
              (unsigned long long)draws_limit, name, draws_word);
      return 1;
    }
  }
  uint64_t n;
  if (korvel && draws_word) {
    // N stretches of DRAWS draws fit in the cycle once.
    const uint64_t limit = korvel_cycle / draws;
    if (!parse_decimal_digits(argv[optind + 1], &n) || n == 0 || n > limit) {
      fprintf(stderr,
              "replication-seeds: N must be a whole number from 1 to %llu for %s -d %llu"
              " (N times DRAWS at most the cycle of %llu draws): '%s'\n",
              (unsigned long long)limit, name, (unsigned long long)draws,
              (unsigned long long)korvel_cycle, argv[optind + 1]);
      return 1;
    }
  } else {
    const uint64_t limit = korvel ? korvel_seed_limit : gsl_seed_limit;
    if (!parse_decimal_digits(argv[optind + 1], &n) || n == 0 || n > limit) {
      fprintf(stderr, "replication-seeds: N must be a whole number from 1 to %llu for %s: '%s'\n",
              (unsigned long long)limit, name, argv[optind + 1]);
      return 1;
    }
  }
  uint64_t base = default_base;
  if (operands == 3 && !parse_decimal_digits(argv[optind + 2], &base)) {
    fprintf(stderr, "replication-seeds: BASE must be a whole number from 0 to %llu: '%s'\n",
            (unsigned long long)UINT64_MAX, argv[optind + 2]);
    return 1;
  }

  // korvel-drawseq's seeds one jump of DRAWS draws apart, the jump made once.
  uint64_t seed = korvel_first_seed(base);
  const uint64_t jump = lehmer_jump(1, draws);
  for (uint64_t i = 0; i < n; i++) {
    if (korvel) {
      if (i > 0)
        seed = lehmer_product(seed, jump);
    } else {
      seed = gsl_replication_seed(base, i);
    }
    if (printf("%llu\n", (unsigned long long)seed) < 0)
      break;
  }
  return flush_output(stdout);
}
