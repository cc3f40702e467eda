// field_spec.cpp - parse_spec().
#include "field_spec.h"

#include <ctype.h>
#include <stdarg.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include "ending.h"

// Writes the message for an invalid spec word and ends the process with status 1.
[[noreturn]] __attribute__((format(printf, 1, 2))) static void refuse(const char *format, ...) {
  // Since this never returns, parse_spec() carries on after each check without an error path.
  va_list args;
  va_start(args, format);
  vfprintf(stderr, format, args);
  va_end(args);
  end_process(1);
}

static bool is_digit(char c) { return c >= '0' && c <= '9'; }

void parse_spec(field_spec *spec, const char *word) {
  const size_t len = strlen(word);
  *spec = field_spec{kind_real, 0, 0, family_real};

  // The single-letter kinds (* to n) stand alone, and only as the first byte.
  const char *single = len > 0 ? strchr(kind_letters + kind_skip, word[0]) : nullptr;
  if (single && single <= kind_letters + kind_nonpositive) {
    if (len != 1)
      refuse("\nfieldprobe error: cannot require two different formats '%s'\n", word);
    spec->kind = (field_kind)(single - kind_letters);
    spec->family = spec->kind == kind_skip ? family_skip : family_integer;
    return;
  }

  const char fixed = kind_letters[kind_fixed];
  const char scientific = kind_letters[kind_scientific];
  const char e_format = kind_letters[kind_e_format];
  size_t i = 0;
  while (i < len) {
    const char c = word[i];
    // Each lower-case item letter is the lower-case form of its kind's letter;
    // E has none (e stays refused).
    const char upper = c == tolower(fixed) ? fixed : c == tolower(scientific) ? scientific : c;
    if (upper != fixed && upper != scientific && upper != e_format)
      refuse("invalid format '%s' at character %zu\n", word, i + 1);
    if (c == upper) {
      if (spec->kind != kind_real)
        refuse("\nfieldprobe error: cannot require two different formats '%s'\n", word);
      spec->kind = c == fixed ? kind_fixed : c == scientific ? kind_scientific : kind_e_format;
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
