// parsing.h - one command-line word to one typed value, with a uniform message.
// Each parse_x_* helper reads buf with sscanf and the given format (one conversion
// into out) and returns 1 when exactly one value was converted. Otherwise, when
// label is not null, it writes "error parsing a(n) TYPE from 'BUF' for LABEL\n" to
// stream (standard error when stream is null) and returns 0; out may be left as it
// was. Success is what sscanf makes of the word: leading white space is skipped,
// trailing characters are ignored, there is no range test.
// Built twice: with PARSING_CHECK_TEXT=1 (the trace generators) a null buf is a
// check stop "buf"; without it (the extractor) buf must simply not be null.
// The helpers keep no state.
#ifndef COMMON_PARSING_H
#define COMMON_PARSING_H

#include <stddef.h>
#include <stdint.h>
#include <stdio.h>

int parse_x_char(const char *buf, const char *format, char *out, const char *label, FILE *stream);
int parse_x_int(const char *buf, const char *format, int *out, const char *label, FILE *stream);
int parse_x_unsigned(const char *buf, const char *format, unsigned *out, const char *label,
                     FILE *stream);
int parse_x_ulong(const char *buf, const char *format, unsigned long *out, const char *label,
                  FILE *stream);
int parse_x_size_t(const char *buf, const char *format, size_t *out, const char *label,
                   FILE *stream);
int parse_x_double(const char *buf, const char *format, double *out, const char *label,
                   FILE *stream);

// The short forms: the fixed formats "%c", "%d", "%u", "%lu", "%lu" and "%lf",
// messages on standard error.
int parse_char(const char *buf, char *out, const char *label);
int parse_int(const char *buf, int *out, const char *label);
int parse_unsigned(const char *buf, unsigned *out, const char *label);
int parse_ulong(const char *buf, unsigned long *out, const char *label);
int parse_size_t(const char *buf, size_t *out, const char *label);
int parse_double(const char *buf, double *out, const char *label);

// parse_ulong(), and a word whose magnitude lies above 2^64 - 1 (sscanf's range
// error, where it stores 2^64 - 1) fails as a word that does not parse, with the
// same message. A leading minus keeps its reading modulo 2^64. For words whose
// value must be the one written: the trace generators' seed and count.
int parse_ulong_in_range(const char *buf, unsigned long *out, const char *label);

// Reads a word of decimal digits only, from 0 to 2^64 - 1, into out and returns
// 1; returns 0, writing nothing, for any other word (empty, a sign, a blank, any
// other byte, a larger number). For words whose every byte counts: the draw
// budgets and the seed tools' numbers.
int parse_decimal_digits(const char *word, uint64_t *out);

#endif  // COMMON_PARSING_H
