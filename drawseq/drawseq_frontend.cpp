// drawseq_frontend.cpp - the body of both trace generators (module
// drawseq-frontend): drawseq_run() with the usage text, the options and
// operands, the parameter tests of the letter table and the limits (letter_limits.h),
// and the seed (seed_mixin.h).
// Each step that ends the program does so before the next begins: the trace
// file is created or truncated before any parameter is parsed.
// A failed write of the trace ends the run with "PROGRAM: write error: TEXT" and
// status 1. -d DRAWS (not in the usage text, which stays as it always was) hands
// the backend a budget of uniform draws, generate_trace_within().
#include "drawseq_frontend.h"

#include <ctype.h>
#include <errno.h>
#include <stdint.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <unistd.h>

#include "check.h"
#include "ending.h"
#include "letter_limits.h"
#include "parsing.h"
#include "seed_mixin.h"
#include "trace.h"

// The front end's check stops name main, as the programs' messages always have
// ("gsl-drawseq: main: check failed: fp"), though they stand in drawseq_run().
// Keep formatters off MAIN_CHECK lines, as off CHECK lines.
#define MAIN_CHECK(cond) ((cond) ? (void)0 : check_stop(#cond, "main"))

// Both programs print this text; its default count (65535) is not the real one.
static const char usage_text[] =
    "usage: {gsl,korvel}-drawseq -x [-N count] tracefile distribution/fmt params seed\n"
    "  distribution and args\n"
    "        uniform:  u a b\n"
    "    exponential:  e mean\n"
    "        poisson:  p mean\n"
    "         erlang:  r n mean\n"
    "     equilikely:  Q a b\n"
    "      geometric:  G p\n"
    "       binomial:  B n p\n"
    "  options\n"
    "       -N count:  generate count values, count=0 -> oo output\n"
    "                  the default count is 65535.\n"
    "             -x:  \"mix-in\" a sha hash of filename with the seed parameter\n"
    "                  to determine the actual pRNG seed used.\n"
    "                  this prevents (for instance) two differently parameterized uniform\n"
    "                  distributions, ie U(2,3) and U(1,5), created with the same seed value\n"
    "                  from having the same relative sequence of values.\n"
    "                  clearly only effective when tracefile names differ.\n"
    "\n"
    "eg:  $ gsl-drawseq -N 10000 trace0.dat e/b 4.654 8473848\n"
    "(an 4.654 average exponential distribution in binary (8 byte) double format)\n"
    "\n"
    "eg:  $ gsl-drawseq uniform3.dat u 2 732.234 123987\n"
    "(a uniform distribution in (2,732.234) in text format)\n"
    "\n";

// Writes the usage text to out and ends the process with status, or with 1 when
// the text could not be written to standard output.
[[noreturn]] static void usage(FILE *out, int status) {
  fputs(usage_text, out);
  if (out == stdout && flush_output(out))
    end_process(1);
  end_process(status);
}

int drawseq_run(int argc, char **argv) {
  guard_standard_descriptors();
  uint64_t count = 65536;
  bool mixin_wanted = false;
  uint64_t budget = 0;  // -d DRAWS: the uniforms the trace may take; 0 for none

  int opt;
  while ((opt = getopt(argc, argv, "hxN:d:")) != -1) {
    switch (opt) {
    case 'h':
      usage(stdout, 1);  // help on standard output, with status 1
    case 'x':
      mixin_wanted = true;
      break;
    case 'N': {
      unsigned long n;
      if (!parse_ulong_in_range(optarg, &n, "count of generated numbers"))
        end_process(1);
      count = n;
      break;
    }
    case 'd':
      // Digits only, as replication-seeds reads the same word.
      if (!parse_decimal_digits(optarg, &budget) || budget == 0 ||
          budget > backend_largest_budget()) {
        fprintf(stderr, "%s: DRAWS must be a whole number from 1 to %llu: '%s'\n",
                program_invocation_short_name, (unsigned long long)backend_largest_budget(),
                optarg);
        end_process(1);
      }
      break;
    default:  // getopt has written its diagnostic
      usage(stderr, 1);
    }
  }

  char **operands = argv + optind;
  int operand_count = argc - optind;
  if (operand_count == 0 || strcmp(operands[0], "--help") == 0)
    usage(stdout, 0);
  if (operand_count < 3)
    usage(stderr, 1);

  const char *tracefile = operands[0];
  const char *distribution_word = operands[1];
  const char *slash = strchr(distribution_word, '/');
  char fmt = slash ? (char)tolower((unsigned char)slash[1]) : 't';
  // The condition's spelling is the check stop's message.
  // clang-format off
  MAIN_CHECK(fmt=='b' || fmt=='t');
  // clang-format on

  // Turned away here, before anything is opened: a word that names no law, or
  // another law than its letter's ("erlang" would be e), is no request to draw.
  const trace_letter *dist = trace_find_word(distribution_word);
  if (!dist) {
    trace_refuse_word(program_invocation_short_name, distribution_word);
    usage(stderr, 1);
  }

  FILE *fp = stdout;
  bool close_at_end = false;
  if (strcmp(tracefile, "-") != 0) {
    fp = tracefile_open(tracefile, fmt == 'b' ? "wb" : "w");
    if (!fp)
      perror("tracefile open");
    MAIN_CHECK(fp);
    close_at_end = true;
  }

  uint64_t mixin = mixin_wanted ? seed_mixin(tracefile) : 0;

  int next = 2;
  double a;
  double b = 0.0;
  if (!parse_double(operands[next++], &a, dist->first_label))
    end_process(1);
  if (dist->second_label) {
    if (next == operand_count) {
      fprintf(stderr, "missing second parameter (%s)\n", dist->second_label);
      usage(stderr, 1);
    }
    if (!parse_double(operands[next++], &b, dist->second_label))
      end_process(1);
  }
  if (next == operand_count) {
    fputs("missing seed value (last parameter)\n", stderr);
    usage(stderr, 1);
  }
  unsigned long seed_word;
  if (!parse_ulong_in_range(operands[next], &seed_word, "seed"))
    end_process(1);
  uint64_t seed = backend_combine_seed(seed_word, mixin);
  MAIN_CHECK(seed > 0);

  trace_test_parameters(dist, a, b);
  // Past these the backend cannot draw the law: refused before anything is
  // drawn, and before korvel-drawseq's seed question.
  if (limit_parameters_refused(program_invocation_short_name, backend_limits(), dist->letter, a, b))
    end_process(1);

  trace_writer writer;
  if (dist->kind == trace_whole)
    writer = fmt == 't' ? write_text_int : write_binary_int;
  else
    writer = fmt == 't' ? write_text_double : write_binary_double;

  int status = 0;
  if (budget)
    status = generate_trace_within(program_invocation_short_name, fp, writer, count, dist, a, b,
                                   seed, budget);
  else
    generate_trace(fp, writer, count, dist, a, b, seed);

  // A trace cut short (a full disk, a closed pipe with SIGPIPE ignored) must not
  // end with status 0: the stream's error state, then the final close or flush.
  if (close_at_end)
    status |= close_output(fp);
  return status | flush_output(stdout);  // the trace, or the seed question
}
