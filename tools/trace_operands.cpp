// trace_operands - the parameters of a trace as the trace generators read them,
// for tools/plot-trace: the same parse and messages, the letter's tests and the
// limits of either program, and the numbers in a form that gnuplot reads back
// exactly ("%.16e": its real() refuses a number such as "2e0" or "1e12").
//
// usage: trace_operands [-z] LETTER A [B]
//   LETTER one of u e p r Q G B; B only for u, r, Q and B.
//   -z     korvel-drawseq's limits; without it, gsl-drawseq's.
// Prints "A B" (B 0 for the letters of one parameter) on standard output, exit
// status 0. Otherwise the generators' own messages, in plot-trace's name: a
// word that does not parse or a limit (status 1), a letter's test (its check
// stop, status 2); a bad call: status 1.
#include <errno.h>
#include <stdio.h>
#include <string.h>
#include <unistd.h>

#include "ending.h"
#include "letter_limits.h"
#include "parsing.h"
#include "trace.h"

int main(int argc, char **argv) {
  guard_standard_descriptors();
  // The messages are plot-trace's, whose operands these are.
  program_invocation_short_name = (char *)"plot-trace";
  bool korvel = false;
  int opt;
  while ((opt = getopt(argc, argv, "z")) != -1) {
    if (opt != 'z')
      return 1;
    korvel = true;
  }
  const int operands = argc - optind;
  const trace_letter *dist =
      operands >= 2 && strlen(argv[optind]) == 1 ? trace_find_letter(argv[optind][0]) : nullptr;
  if (!dist || operands != (dist->second_label ? 3 : 2)) {
    fputs("usage: trace_operands [-z] LETTER A [B]\n", stderr);
    return 1;
  }
  double a, b = 0.0;
  if (!parse_double(argv[optind + 1], &a, dist->first_label))
    return 1;
  if (dist->second_label && !parse_double(argv[optind + 2], &b, dist->second_label))
    return 1;
  trace_test_parameters(dist, a, b);
  const limit_table *limits = korvel ? &limit_table_stream : &limit_table_gsl;
  if (limit_parameters_refused("plot-trace", limits, dist->letter, a, b))
    return 1;
  printf("%.16e %.16e\n", a, b);
  return flush_output(stdout);
}
