// trace_operands - the distribution word and parameters of a trace as the trace
// generators read them, for tools/plot-trace: the same word rule and refusal,
// parse and messages, the letter's tests and the limits of either program, and
// the numbers in a form that gnuplot reads back exactly ("%.16e": its real()
// refuses a number such as "2e0" or "1e12").
//
// usage: trace_operands [-z] DISTRIBUTION[/fmt] A [B]
//   DISTRIBUTION as the generators take it ("g", "gamma/b"); B only for the
//   letters of two parameters.
//   -z  korvel-drawseq's limits; without it, gsl-drawseq's.
// Prints "LETTER KIND A B" on standard output (KIND "int" or "double", B 0 for
// a letter of one parameter), exit status 0. Otherwise the generators' own
// messages, in plot-trace's name: a word that names no law, one that does not
// parse or a limit (status 1), a letter's test (its check stop, status 2);
// operands too few or too many for the letter: nothing written, status 3; a bad
// call: status 1.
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
  if (operands < 1) {
    fputs("usage: trace_operands [-z] DISTRIBUTION[/fmt] A [B]\n", stderr);
    return 1;
  }
  const trace_letter *dist = trace_find_word(argv[optind]);
  if (!dist) {
    trace_refuse_word("plot-trace", argv[optind]);
    return 1;
  }
  if (operands != (dist->second_label ? 3 : 2))
    return 3;
  double a, b = 0.0;
  if (!parse_double(argv[optind + 1], &a, dist->first_label))
    return 1;
  if (dist->second_label && !parse_double(argv[optind + 2], &b, dist->second_label))
    return 1;
  trace_test_parameters(dist, a, b);
  const limit_table *limits = korvel ? &limit_table_stream : &limit_table_gsl;
  if (limit_parameters_refused("plot-trace", limits, dist->letter, a, b))
    return 1;
  printf("%c %s %.16e %.16e\n", dist->letter, dist->kind == trace_whole ? "int" : "double", a, b);
  return flush_output(stdout);
}
