// trace_seed.cpp - trace-seed: the seed a trace generator's command line will
// use, mix-in included, so that a run can be logged and repeated.
#include <stdint.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <unistd.h>

#include "ending.h"
#include "parsing.h"
#include "seed_mixin.h"
#include "seeds.h"

// Works out which seed a generator's command line leads to, without running the generator, and
// prints the answer as one line. main turns the program word into a seed_program, parses the seed,
// takes a mix-in from the trace file's name when -x is given, and hands all of it to
// seed_effect_of. The outcome that comes back picks the form of the line.
static const char usage_text[] =
    "usage: trace-seed [-hx] PROGRAM TRACEFILE SEED\n"
    "  Prints the seed that PROGRAM (gsl-drawseq or korvel-drawseq, or a path\n"
    "  ending in one of them) will use when given TRACEFILE and SEED, with -x as\n"
    "  given here, as the words of its command line; one line on standard output:\n"
    "    seed S          the trace comes from seed S; the same command without -x\n"
    "                    and with seed S writes the same trace\n"
    "    seed S state X  korvel-drawseq: also the first state of stream 0\n"
    "                    (S mod 2147483647)\n"
    "    clock           korvel-drawseq starts from the clock: no seed repeats it\n"
    "    prompt          korvel-drawseq asks for a seed on standard input (the\n"
    "                    seed is a multiple of 2147483647); an answer A gives\n"
    "                    the trace of seed A\n"
    "    refused         the seed after the mix-in is 0 (korvel-drawseq adds it\n"
    "                    modulo 2^63 below an operand of 2^63): the program stops\n"
    "                    at the check \"seed > 0\" and writes no trace\n"
    "  -x: the mix-in of the digest of TRACEFILE, exactly as written (\"-\" too);\n"
    "  the folder a run starts in does not enter it, so t.dat in two folders\n"
    "  gives one seed and one trace: name each trace apart (rep7/t.dat, t-7.dat)\n"
    "  SEED is read as the programs read it (a leading minus sign takes it modulo\n"
    "  2^64; put it behind \"--\"; a magnitude above 2^64 - 1 is refused).\n"
    "  Exit status: 0 when the line is printed, 1 for a bad command line.\n";

// Writes the usage text to out and ends the process with status, or with 1 when
// the text could not be written to standard output.
[[noreturn]] static void usage(FILE *out, int status) {
  fputs(usage_text, out);
  if (out == stdout && flush_output(out))
    end_process(1);
  end_process(status);
}

// The program whose last path component is word, or -1.
static int program_of(const char *word) {
  // "bin/gsl-drawseq" is compared as "gsl-drawseq"; a word that ends in a slash leaves an empty
  // name and gives -1.
  const char *slash = strrchr(word, '/');
  const char *name = slash ? slash + 1 : word;
  if (strcmp(name, "gsl-drawseq") == 0)
    return program_gsl;
  if (strcmp(name, "korvel-drawseq") == 0)
    return program_korvel;
  // The result is an int because -1 is no seed_program value; main must rule it out before its
  // cast.
  return -1;
}

int main(int argc, char **argv) {
  guard_standard_descriptors();
  report_program_name = "trace-seed";
  bool mixin_wanted = false;
  int opt;
  while ((opt = getopt(argc, argv, "hx")) != -1) {
    switch (opt) {
    case 'h':
      // usage does not return, so control cannot run on into the next case.
      usage(stdout, 0);
    case 'x':
      mixin_wanted = true;
      break;
    default:  // getopt has written its diagnostic
      usage(stderr, 1);
    }
  }
  // A negative SEED such as -5 has to follow "--", or getopt takes it for options.
  if (argc - optind != 3)
    usage(stderr, 1);
  const char *program_word = argv[optind];
  const char *tracefile = argv[optind + 1];
  int program = program_of(program_word);
  if (program < 0) {
    fprintf(stderr, "trace-seed: unknown program '%s' (gsl-drawseq or korvel-drawseq)\n",
            program_word);
    usage(stderr, 1);
  }
  unsigned long operand;
  if (!parse_ulong_in_range(argv[optind + 2], &operand, "seed"))
    return 1;

  // The 0 is a mere filler, as seed_effect_of clears the mix-in itself when mixin_wanted is false.
  uint64_t mixin = mixin_wanted ? seed_mixin(tracefile) : 0;
  seed_effect effect = seed_effect_of((seed_program)program, operand, mixin_wanted, mixin);
  switch (effect.outcome) {
  case seed_used:
    // korvel-drawseq with SEED 2147483648 and no -x prints "seed 2147483648 state 1". For
    // gsl-drawseq the state field is 0 and is left out.
    if (program == program_korvel)
      printf("seed %llu state %llu\n", (unsigned long long)effect.seed,
             (unsigned long long)effect.state);
    else
      printf("seed %llu\n", (unsigned long long)effect.seed);
    break;
  // Reached for korvel-drawseq from SEED 9223372036854775808 (2^63) upwards, whatever the mix-in.
  case seed_clock:
    puts("clock");
    break;
  // SEED 4294967294 without -x ends here, being twice 2147483647.
  case seed_prompt:
    puts("prompt");
    break;
  // SEED 0 without -x ends here for both programs; with -x it takes a sum that wraps round to
  // exactly 0.
  case seed_refused:
    puts("refused");
    break;
  }
  // The status tells whether the line was written, not whether the generator would run: "refused"
  // takes this path too.
  return flush_output(stdout);
}
