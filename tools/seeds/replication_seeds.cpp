// replication_seeds.cpp - replication-seeds: N seeds for a trace generator whose
// traces are independent of one another, one per line.
#include <errno.h>
#include <stdint.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <unistd.h>

#include "ending.h"
#include "seeds.h"

static const uint64_t default_base = 123456789;

static const char usage_text[] =
    "usage: replication-seeds [-h] PROGRAM N [BASE]\n"
    "  Prints N seeds for PROGRAM (gsl-drawseq or korvel-drawseq, or a path ending\n"
    "  in one of them), one per line, that give independent traces: one seed per\n"
    "  trace of a set of replications (two traces of one replication take two\n"
    "  seeds). Give them without -x. BASE (default 123456789) picks the set; the\n"
    "  first seeds of a set do not depend on N.\n"
    "  korvel-drawseq: seed i starts 8367782 draws of the Lehmer sequence after\n"
    "    seed i-1 (the stream spacing of the generator: 22925 = 48271^8367782 mod\n"
    "    2147483647), seed 0 being BASE mod 2147483647, so the stretches of up to\n"
    "    8367782 draws are disjoint; N from 1 to 256, BASE not a multiple of\n"
    "    2147483647. A trace draws once per value for u, e, Q and G, n times per\n"
    "    value for r and B, about mean+1 times per value for p.\n"
    "  gsl-drawseq: seed i is a 32-bit mixing bijection of the low 32 bits of\n"
    "    splitmix64(BASE) plus i: neighbouring indices give seeds with no\n"
    "    arithmetic relation (seeds that are multiples of one another, or close,\n"
    "    give correlated taus2 streams), distinct in the low 32 bits that taus2's\n"
    "    seeding reads, never 0; N from 1 to 4294967295.\n"
    "  N and BASE are decimal digits only. Exit status: 0, or 1 for a bad command\n"
    "  line.\n";

// Writes the usage text to out and ends the process with status, or with 1 when
// the text could not be written to standard output.
[[noreturn]] static void usage(FILE *out, int status) {
  fputs(usage_text, out);
  if (out == stdout && flush_output(out))
    end_process(1);
  end_process(status);
}

// Reads a word of decimal digits only into out; returns 0 for any other word
// or one beyond 2^64 - 1.
static int read_decimal(const char *word, uint64_t *out) {
  if (!*word || strspn(word, "0123456789") != strlen(word))
    return 0;
  errno = 0;
  unsigned long long value = strtoull(word, nullptr, 10);
  if (errno == ERANGE)
    return 0;
  *out = value;
  return 1;
}

int main(int argc, char **argv) {
  guard_standard_descriptors();
  report_program_name = "replication-seeds";
  int opt;
  while ((opt = getopt(argc, argv, "h")) != -1) {
    if (opt == 'h')
      usage(stdout, 0);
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
  const uint64_t limit = korvel ? korvel_seed_limit : gsl_seed_limit;
  uint64_t n;
  if (!read_decimal(argv[optind + 1], &n) || n == 0 || n > limit) {
    fprintf(stderr, "replication-seeds: N must be a whole number from 1 to %llu for %s: '%s'\n",
            (unsigned long long)limit, name, argv[optind + 1]);
    return 1;
  }
  uint64_t base = default_base;
  if (operands == 3 && !read_decimal(argv[optind + 2], &base)) {
    fprintf(stderr, "replication-seeds: BASE must be a whole number from 0 to %llu: '%s'\n",
            (unsigned long long)UINT64_MAX, argv[optind + 2]);
    return 1;
  }
  if (korvel && base % 2147483647 == 0) {
    fprintf(stderr, "replication-seeds: BASE must not be a multiple of 2147483647 for %s: '%s'\n",
            name, argv[optind + 2]);
    return 1;
  }

  for (uint64_t i = 0; i < n; i++) {
    uint64_t seed = korvel ? korvel_replication_seed(base, i) : gsl_replication_seed(base, i);
    if (printf("%llu\n", (unsigned long long)seed) < 0)
      break;
  }
  return flush_output(stdout);
}
