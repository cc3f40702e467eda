// fieldprobe.cpp - the driver of fieldprobe: usage(), the command line, the
// spec array and the run over the input (line_check.h).
// fieldprobe copies standard input to standard output one accepted line at a
// time and checks that every non-empty line holds one field per spec word, each
// matching its spec. The first violation is reported on standard error with
// the line shown, and ends the run with status 1; the failing line is not
// copied.
#include "fieldprobe.h"

#include <ctype.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/stat.h>
#include <unistd.h>

#include "ending.h"
#include "field_spec.h"
#include "line_check.h"

// The usage text. Every spec letter and "+" of the examples is a %c, filled by
// usage() from the same letters that parse_spec() reads.
static const char usage_template[] =
    "usage:  fieldprobe spec1 [spec2 [spec3 [...]]]\n"
    "\n"
    "fieldprobe acts as pipe, checking white space separated fields of input\n"
    "to confirm they match a numerical format.  fieldprobe reads and writes between\n"
    "stdin and stdout, emits detailed error messages on standard error, and exits \n"
    "non-zero if any field fails its formatting spec.\n"
    "\n"
    "Empty lines are ignored, but any line containing data (other than newline) must\n"
    "contain all fields.\n"
    "\n"
    " EXAMPLE SPECS\n"
    " %c    -> skip field (the field must still be valued with some non-whitespace\n"
    "         character); this can be used to skip textual fields of input\n"
    " %c    -> scan a decimal integer, cannot specify further parameters\n"
    " %c    -> scan a decimal integer > 0, cannot specify further parameters\n"
    " %c    -> scan a decimal integer < 0, cannot specify further parameters\n"
    " %c    -> scan a decimal integer >=0, cannot specify further parameters\n"
    " %c    -> scan a decimal integer <=0, cannot specify further parameters\n"
    " %c8  -> require 8 digits of precision (precision refers to values after the\n"
    "         decimal place), permit either fixed or scientific notation\n"
    " %c5  -> require 5 significant digits in scientific notation\n"
    " %c8%c%c4%c -> require 8 or more digits of precision, 4 or more significant digits\n"
    "         in either fixed or scientific notation.\n"
    " %c5   -> require 5 digits of precision in only fixed format\n"
    " %c2%c%c3%c -> require 3 or more digits of precision, 2 or more significant digits\n"
    "         in only scientific notation.\n"
    "\n"
    "Note some SPECS are more mutually exclusive than permissive (eg %c4%c3 permits only\n"
    "0*.0[^0][[:digit:]]{2}).\n"
    "\n";

// Writes the usage text on out and ends the process with status (with status
// 1 and the write error report instead when the text could not be written).
[[noreturn]] static void usage(FILE *out, int status) {
  const int fixed = kind_letters[kind_fixed];
  const int scientific = kind_letters[kind_scientific];
  const int precision = tolower(fixed);
  const int significant = tolower(scientific);
  const int plus = at_least_mark;
  fprintf(out, usage_template, kind_letters[kind_skip], kind_letters[kind_integer],
          kind_letters[kind_positive], kind_letters[kind_negative], kind_letters[kind_nonnegative],
          kind_letters[kind_nonpositive], precision, scientific, precision, plus, significant, plus,
          fixed, scientific, plus, precision, plus, precision, significant);
  if (flush_output(out))
    end_process(1);
  end_process(status);
}

// True when in and out are one regular file (the same device and inode) and in
// has bytes left to read: every line copied would be read again, and the run
// would grow the file without end (fieldprobe < f >> f). An output that emptied
// the file first (> f) leaves nothing to read. Streams without a descriptor are
// never one file.
static bool input_is_output(FILE *in, FILE *out) {
  const int in_fd = fileno(in);
  const int out_fd = fileno(out);
  struct stat in_stat, out_stat;
  if (in_fd < 0 || out_fd < 0 || fstat(in_fd, &in_stat) != 0 || fstat(out_fd, &out_stat) != 0)
    return false;
  if (!S_ISREG(in_stat.st_mode) || !S_ISREG(out_stat.st_mode) ||
      in_stat.st_dev != out_stat.st_dev || in_stat.st_ino != out_stat.st_ino)
    return false;
  const off_t offset = lseek(in_fd, 0, SEEK_CUR);
  return offset >= 0 && offset < in_stat.st_size;
}

int fieldprobe_run(int argc, char **argv, FILE *in, FILE *out,
                   const fieldprobe_settings *settings) {
  guard_standard_descriptors();
  report_program_name = "fieldprobe";  // as in all its messages, whatever it was started as
  if (argc < 2)
    usage(stderr, 1);
  if (strcmp(argv[1], "-h") == 0 || strcmp(argv[1], "--help") == 0)
    usage(out, 0);

  const int count = argc - 1;
  char *const *words = argv + 1;
  // Static: a failure ends the process from inside the run, and the array must
  // still be reachable then, or the sanitizer build reports it as leaked.
  // A run that ended early in a process that goes on (a fuzzing harness) left
  // it allocated.
  static field_spec *specs;
  free(specs);
  specs = (field_spec *)calloc((size_t)count, sizeof(field_spec));
  if (!specs) {
    perror("spec array allocation");
    end_process(1);
  }
  for (int i = 0; i < count; i++)
    parse_spec(&specs[i], words[i]);
  if (input_is_output(in, out)) {
    fputs("fieldprobe: input file is output file\n", stderr);
    end_process(1);
  }

  const int status = fieldprobe_check(in, out, specs, words, count, settings);
  free(specs);
  specs = nullptr;
  return status;
}

fieldprobe_settings fieldprobe_default_settings(void) { return {byte_mask_best(), 0}; }
