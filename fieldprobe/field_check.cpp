// field_check.cpp - line record, error context and the two field checkers.
// The checkers' counts (decimals, significant digits, the exponent's value) are
// signed 32-bit and stop at 2^31 - 1 instead of overflowing.
#include "field_check.h"

#include <errno.h>
#include <stdarg.h>
#include <stdint.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include "ending.h"

vector line_record;

int read_char(FILE *in) {
  const int c = getc(in);
  if (c == EOF) {
    // Not an end of input: stopping here as if it were would pass unread lines.
    if (ferror(in)) {
      perror("stdin");
      end_process(1);
    }
    return EOF;
  }
  const unsigned char byte = (unsigned char)c;
  vector_push_back(&line_record, &byte);
  return c;
}

void unread_char(FILE *in) {
  const unsigned char *byte = (const unsigned char *)vector_pop_back(&line_record);
  if (byte)
    ungetc(*byte, in);
}

void flush_line(FILE *out) {
  const uint64_t n = vector_size(&line_record);
  if (n > 0)
    fwrite(vector_at(&line_record, 0), 1, n, out);
  vector_clear(&line_record);
}

unsigned long current_column(void) {
  return (unsigned long)vector_size(&line_record);
}

void show_error_context(FILE *out, FILE *in) {
  const uint64_t n = vector_size(&line_record);
  if (n == 0)
    return;
  const unsigned char *bytes = (const unsigned char *)vector_at(&line_record, 0);
  fwrite(bytes, 1, n - 1, out);

  // The message stream is usually unbuffered: gather bytes into chunks.
  char chunk[4096];
  size_t used = 0;
  if (bytes[n - 1] != '\n') {
    chunk[used++] = (char)bytes[n - 1];
    int c;
    while ((c = getc(in)) != EOF && c != '\n') {
      if (used == sizeof chunk) {
        fwrite(chunk, 1, used, out);
        used = 0;
      }
      chunk[used++] = (char)c;
    }
  }
  fwrite(chunk, 1, used, out);
  putc('\n', out);

  memset(chunk, ' ', sizeof chunk);
  for (uint64_t blanks = n - 1; blanks > 0;) {
    const size_t part = blanks < sizeof chunk ? (size_t)blanks : sizeof chunk;
    fwrite(chunk, 1, part, out);
    blanks -= part;
  }
  fputs("^\n", out);
}

void fail_input(FILE *in, const char *format, ...) {
  va_list args;
  va_start(args, format);
  vfprintf(stderr, format, args);
  va_end(args);
  show_error_context(stderr, in);
  end_process(1);
}

static bool is_digit(int c) {
  return c >= '0' && c <= '9';
}

void check_integer_field(const field_spec *spec, unsigned long line, FILE *in) {
  bool negative = false;
  bool digit_seen = false;
  bool nonzero = false;
  bool sign_allowed = true;
  for (;;) {
    const int c = read_char(in);
    if (c == EOF)
      break;
    if ((c == '+' || c == '-') && sign_allowed) {
      negative = c == '-';
      sign_allowed = false;
    } else if (is_digit(c)) {
      digit_seen = true;
      nonzero = nonzero || c != '0';
      sign_allowed = false;
    } else {
      unread_char(in);
      break;
    }
  }

  const field_kind kind = spec->kind;
  if (!digit_seen)
    fail_input(in, "\nfieldprobe error:%lu:%lu: integer value has no digits.\n", line,
               current_column());
  // -0 is not negative for u, and +0 not positive for n; U and N take neither.
  if (negative && (kind == kind_positive || (kind == kind_nonnegative && nonzero)))
    fail_input(in, "\nfieldprobe error:%lu:%lu: negative integer value not allowed by spec.\n",
               line, current_column());
  if (!negative && (kind == kind_negative || (kind == kind_nonpositive && nonzero)))
    fail_input(in, "\nfieldprobe error:%lu:%lu: negative or non-positive value expected by spec.\n",
               line, current_column());
  if ((kind == kind_negative || kind == kind_positive) && !nonzero)
    fail_input(in, "\nfieldprobe error:%lu:%lu: non-zero value expected by spec.\n", line,
               current_column());
}

static int32_t count_one_more(int32_t count) {
  return count < INT32_MAX ? count + 1 : count;
}

static int32_t append_digit(int32_t value, int digit) {
  return value > (INT32_MAX - digit) / 10 ? INT32_MAX : value * 10 + digit;
}

// Returns whether measured meets the requirement (0 none, n exactly n, -n at least n).
static bool meets(int32_t measured, int32_t requirement) {
  if (requirement < 0)
    return measured >= -(int64_t)requirement;
  return requirement == 0 || measured == requirement;
}

// The "at least " of a requirement's message.
static const char *bound_text(int32_t requirement) {
  return requirement < 0 ? "at least " : "";
}

static long long count_of(int32_t requirement) {
  return llabs((long long)requirement);
}

void check_real_field(const field_spec *spec, unsigned long line, FILE *in) {
  bool point_seen = false;
  bool exponent_seen = false;
  bool sign_allowed = true;
  bool part_has_digits = false;  // the mantissa's until the exponent mark, then the exponent's
  int32_t decimals = 0;
  int32_t significant = 0;
  enum { no_digit, only_zeros, nonzero } zeros = no_digit;
  int32_t exponent_value = 0;
  bool exponent_negative = false;

  for (;;) {
    const int c = read_char(in);
    if (c == EOF)
      break;
    if ((c == '+' || c == '-') && sign_allowed) {
      // A sign anywhere among the exponent's digits applies to the whole exponent.
      if (exponent_seen && c == '-')
        exponent_negative = true;
      sign_allowed = false;
    } else if ((c == 'e' || c == 'E') && !exponent_seen && part_has_digits) {
      exponent_seen = true;
      sign_allowed = true;
      part_has_digits = false;
    } else if (c == '.' && !point_seen && !exponent_seen) {
      point_seen = true;
    } else if (is_digit(c) && exponent_seen) {
      part_has_digits = true;
      exponent_value = append_digit(exponent_value, c - '0');
    } else if (is_digit(c)) {
      part_has_digits = true;
      if (c != '0')
        zeros = nonzero;
      else if (significant == 0)
        zeros = only_zeros;
      if (c != '0' || significant > 0)
        significant = count_one_more(significant);
      if (point_seen)
        decimals = count_one_more(decimals);
      sign_allowed = false;
    } else {
      unread_char(in);
      break;
    }
  }

  if (spec->kind == kind_fixed) {
    if (!point_seen || exponent_seen)
      fail_input(in, "\nfieldprobe error:%lu:%lu: field is not in fixed decimal format.\n", line,
                 current_column());
    if (!part_has_digits)
      fail_input(in, "\nfieldprobe error:%lu:%lu: fixed decimal field has no digits.\n", line,
                 current_column());
  } else if (spec->kind == kind_scientific) {
    if (!exponent_seen || point_seen)
      fail_input(in, "\nfieldprobe error:%lu:%lu: field is not in scientific notation format.\n",
                 line, current_column());
    if (!part_has_digits)
      fail_input(in,
                 "\nfieldprobe error:%lu:%lu: scientific notation field has no exponent digits.\n",
                 line, current_column());
  }

  // Digits after the point once the value is written out in fixed notation.
  int64_t places = decimals;
  if (exponent_seen) {
    const int64_t exponent = exponent_negative ? -(int64_t)exponent_value : exponent_value;
    places = decimals - exponent;
    if (places < 0)
      places = 0;
    if (places > INT32_MAX)
      places = INT32_MAX;
  }
  const int32_t precision = (int32_t)places;
  if (!meets(precision, spec->precision))
    fail_input(in, "\nfieldprobe error:%lu:%lu: value has precision of %d, requires %s%lld.\n",
               line, current_column(), precision, bound_text(spec->precision),
               count_of(spec->precision));

  // A value whose mantissa digits are all 0 has no significant digits to test.
  if (zeros != only_zeros && !meets(significant, spec->significant_digits))
    fail_input(in,
               "\nfieldprobe error:%lu:%lu: value has %d significant digits, requires %s%lld.\n",
               line, current_column(), significant, bound_text(spec->significant_digits),
               count_of(spec->significant_digits));
}
