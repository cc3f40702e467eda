// parsing.cpp - the parse_x_* family: one shared body, six value types.
#include "parsing.h"

#include <errno.h>
#include <stdint.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#if PARSING_CHECK_TEXT
#include "check.h"
#endif

// Writes the message of a word that does not parse, when there is a label.
static void report(const char *buf, const char *label, FILE *stream, const char *type_name) {
  // A null label silences the message without changing the result: the caller still gets 0.
  if (label)
    fprintf(stream ? stream : stderr, "error parsing a(n) %s from '%s' for %s\n", type_name, buf,
            label);
}

// The body every helper shares; type_name is the type as the message names it.
// The check stop names the public helper, so it stands in each helper itself.
template <typename T> static int parse_word(const char *buf, const char *format, T *out,
                                            const char *label, FILE *stream,
                                            const char *type_name) {
  // sscanf gives 0 when the word does not match and EOF when it is empty, so comparing with 1
  // catches both. The format arrives as a plain string, so its conversion must fit T: a wider one
  // would write past out.
  if (sscanf(buf, format, out) == 1)
    return 1;
  report(buf, label, stream, type_name);
  return 0;
}

#if PARSING_CHECK_TEXT
// CHECK spells its argument in the message, so the helpers' parameter must keep the name buf.
#define CHECK_TEXT() CHECK(buf)
#else
#define CHECK_TEXT() ((void)0)
#endif

int parse_x_char(const char *buf, const char *format, char *out, const char *label, FILE *stream) {
  CHECK_TEXT();
  return parse_word(buf, format, out, label, stream, "char");
}

int parse_x_int(const char *buf, const char *format, int *out, const char *label, FILE *stream) {
  CHECK_TEXT();
  return parse_word(buf, format, out, label, stream, "int");
}

int parse_x_unsigned(const char *buf, const char *format, unsigned *out, const char *label,
                     FILE *stream) {
  CHECK_TEXT();
  return parse_word(buf, format, out, label, stream, "unsigned");
}

int parse_x_ulong(const char *buf, const char *format, unsigned long *out, const char *label,
                  FILE *stream) {
  CHECK_TEXT();
  return parse_word(buf, format, out, label, stream, "unsigned long");
}

int parse_x_size_t(const char *buf, const char *format, size_t *out, const char *label,
                   FILE *stream) {
  CHECK_TEXT();
  return parse_word(buf, format, out, label, stream, "size_t");
}

int parse_x_double(const char *buf, const char *format, double *out, const char *label,
                   FILE *stream) {
  CHECK_TEXT();
  return parse_word(buf, format, out, label, stream, "double");
}

// Unlike the numeric conversions, %c does not skip white space: " x" stores the blank, and only an
// empty word fails.
int parse_char(const char *buf, char *out, const char *label) {
  return parse_x_char(buf, "%c", out, label, nullptr);
}

// "12abc" stores 12 and returns 1; "abc" leaves out alone and returns 0.
int parse_int(const char *buf, int *out, const char *label) {
  return parse_x_int(buf, "%d", out, label, nullptr);
}

int parse_unsigned(const char *buf, unsigned *out, const char *label) {
  return parse_x_unsigned(buf, "%u", out, label, nullptr);
}

int parse_ulong(const char *buf, unsigned long *out, const char *label) {
  return parse_x_ulong(buf, "%lu", out, label, nullptr);
}

int parse_size_t(const char *buf, size_t *out, const char *label) {
  return parse_x_size_t(buf, "%lu", out, label, nullptr);
}

// The l matters: a plain %f would store a float into the double.
int parse_double(const char *buf, double *out, const char *label) {
  return parse_x_double(buf, "%lf", out, label, nullptr);
}

int parse_ulong_in_range(const char *buf, unsigned long *out, const char *label) {
  // A successful sscanf does not clear errno, so an ERANGE left by an earlier call would reject a
  // good word.
  errno = 0;
  if (!parse_ulong(buf, out, label))
    return 0;
  // "18446744073709551616", which is 2^64, still counts as one conversion, so only errno tells it
  // apart; out has been overwritten by then.
  if (errno != ERANGE)
    return 1;
  // parse_ulong() succeeded and wrote nothing, so the message appears once.
  report(buf, label, nullptr, "unsigned long");
  return 0;
}

int parse_decimal_digits(const char *word, uint64_t *out) {
  if (!*word || strspn(word, "0123456789") != strlen(word))
    return 0;
  errno = 0;
  const unsigned long long value = strtoull(word, nullptr, 10);
  if (errno == ERANGE)
    return 0;
  *out = value;
  return 1;
}
