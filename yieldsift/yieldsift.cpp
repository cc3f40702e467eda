// yieldsift.cpp - the body of the output extractor, yieldsift_run() (main.cpp
// calls it): the invocation name and the options choose the output mode and
// the line size, then the line loop runs on standard input and standard output.
// Under a name ending with "yieldrow", or with -L, each OUTPUT line gives one
// output line (values separated by blanks); otherwise each value is a line of its
// own.
#include "yieldsift.h"

#include <errno.h>  // program_invocation_short_name
#include <limits.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <unistd.h>

#include "byte_masks.h"
#include "ending.h"
#include "line_loop.h"
#include "parsing.h"

static const size_t default_max_line_size = 4096;

// The program name is fixed here, whatever name the program was started under.
static const char usage_text[] =
    "usage: ./yieldsift [-L] [-Z MAXLINESIZE]\n"
    "  -L: operate in yieldrow mode, unneeded if invoked as yieldrow\n"
    "  -Z MAXLINESIZE: permit line lengths up to MAXLINESIZE, default %u\n"
    "\n";

// Writes the usage text, with the built-in line size, to out and ends the process
// with status; a help text that could not be written ends it with status 1.
[[noreturn]] static void usage(FILE *out, int status) {
  fprintf(out, usage_text, (unsigned)default_max_line_size);
  if (out == stdout && flush_output(out))
    end_process(1);
  end_process(status);
}

// Sets the output mode to one output line per OUTPUT line.
static void select_yieldrow_mode(char *separator, char *terminator) {
  *separator = ' ';
  *terminator = '\n';
}

// Returns whether word ends with suffix.
static bool ends_with(const char *word, const char *suffix) {
  size_t word_length = strlen(word);
  size_t suffix_length = strlen(suffix);
  return word_length >= suffix_length &&
         memcmp(word + word_length - suffix_length, suffix, suffix_length) == 0;
}

int yieldsift_run(int argc, char **argv) {
  guard_standard_descriptors();
  line_loop_settings settings = {default_max_line_size, '\n', '\n', 0, byte_mask_best()};
  const char *size_word = nullptr;  // the word of the last -Z, for its message

  // The whole first word, directory part included; an exec with no arguments at
  // all leaves it null.
  if (argc > 0 && argv[0] && ends_with(argv[0], "yieldrow"))
    select_yieldrow_mode(&settings.separator, &settings.terminator);

  int opt;
  while ((opt = getopt(argc, argv, "hLZ:")) != -1) {
    switch (opt) {
    case 'h':
      usage(stdout, 0);
    case 'L':
      select_yieldrow_mode(&settings.separator, &settings.terminator);
      break;
    case 'Z':
      if (!parse_size_t(optarg, &settings.max_line_size, "MAXLINESIZE"))
        usage(stderr, 1);
      size_word = optarg;
      break;
    default:  // getopt has written its diagnostic
      usage(stderr, 1);
    }
  }
  if (optind < argc)
    usage(stderr, 1);
  // Room for one character and the NUL at least, and at most INT_MAX bytes, the
  // most that fgets() could be given, as the line loop requires. Only a -Z word
  // can be out of range: the default is not.
  if (settings.max_line_size < 2 || settings.max_line_size > INT_MAX) {
    fprintf(stderr, "%s: -Z %s: the line size must be from 2 to %d\n",
            program_invocation_short_name, size_word, INT_MAX);
    usage(stderr, 1);
  }

  return line_loop_run(stdin, stdout, &settings);
}
