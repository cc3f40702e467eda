// field_spec.cpp - parse_spec(), the usage text and the write error exit.
#include "field_spec.h"

#include <ctype.h>
#include <errno.h>
#include <stdarg.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include "ending.h"

// The letter of each kind, indexed by field_kind. Kind A has no letter in a
// spec word: it is what a word without kind letter gets.
static const char kind_letters[] = "AFS*dUNun";

// Turns a count into a lower bound ("at least").
static const char at_least_mark = '+';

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

void usage(FILE *out, int status) {
  const int fixed = kind_letters[kind_fixed];
  const int scientific = kind_letters[kind_scientific];
  const int precision = tolower(fixed);
  const int significant = tolower(scientific);
  const int plus = at_least_mark;
  fprintf(out, usage_template, kind_letters[kind_skip], kind_letters[kind_integer],
          kind_letters[kind_positive], kind_letters[kind_negative],
          kind_letters[kind_nonnegative], kind_letters[kind_nonpositive], precision, scientific,
          precision, plus, significant, plus, fixed, scientific, plus, precision, plus, precision,
          significant);
  if (fflush(out) != 0 || ferror(out))
    exit_write_error();
  end_process(status);
}

void exit_write_error(void) {
  fprintf(stderr, "fieldprobe: write error: %s\n", strerror(errno));
  end_process(1);
}

// Writes the message for an invalid spec word and ends the process with status 1.
[[noreturn]] __attribute__((format(printf, 1, 2))) static void refuse(const char *format, ...) {
  va_list args;
  va_start(args, format);
  vfprintf(stderr, format, args);
  va_end(args);
  end_process(1);
}

static bool is_digit(char c) {
  return c >= '0' && c <= '9';
}

void parse_spec(field_spec *spec, const char *word) {
  const size_t len = strlen(word);
  *spec = field_spec{kind_real, 0, 0};

  // The single-letter kinds stand alone, and only as the first byte.
  const char *single = len > 0 ? strchr(kind_letters + kind_skip, word[0]) : nullptr;
  if (single) {
    if (len != 1)
      refuse("\nfieldprobe error: cannot require two different formats '%s'\n", word);
    spec->kind = (field_kind)(single - kind_letters);
    return;
  }

  const char fixed = kind_letters[kind_fixed];
  const char scientific = kind_letters[kind_scientific];
  size_t i = 0;
  while (i < len) {
    const char c = word[i];
    // Each lower-case item letter is the lower-case form of its kind's letter.
    const char upper = c == tolower(fixed) ? fixed : c == tolower(scientific) ? scientific : c;
    if (upper != fixed && upper != scientific)
      refuse("invalid format '%s' at character %zu\n", word, i + 1);
    if (c == upper) {
      if (spec->kind != kind_real)
        refuse("\nfieldprobe error: cannot require two different formats '%s'\n", word);
      spec->kind = c == fixed ? kind_fixed : kind_scientific;
    }
    int32_t *target = upper == fixed ? &spec->precision : &spec->significant_digits;

    i++;
    if (i == len)
      refuse("invalid format '%s': expecting + or digit, found end of spec\n", word);
    if (!is_digit(word[i]))
      refuse("invalid format '%s': expecting digit, found %c at character %zu\n", word, word[i],
             i + 1);
    const size_t start = i;
    int32_t value = 0;
    bool too_large = false;  // beyond 2^31 - 1: refused like a count of 0
    for (; i < len && is_digit(word[i]); i++) {
      const int digit = word[i] - '0';
      if (value > (INT32_MAX - digit) / 10)
        too_large = true;
      else
        value = value * 10 + digit;
    }
    if (value == 0 || too_large)
      refuse("invalid format '%s': could not parse positive integer at character %zu\n", word,
             start + 1);
    if (i < len && word[i] == at_least_mark) {
      value = -value;
      i++;
    }
    *target = value;
  }
}
