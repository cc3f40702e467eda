// field_check.cpp - the checks of one field on the input. Each tries the
// plain scan on the bytes the block holds first; when the field reaches the
// end of them, or is in another shape, the continued scan takes the field
// afresh from its first byte and goes on across refills.
#include "field_check.h"

#include <stdint.h>
#include <stdlib.h>

#include "field_scan.h"
#include "line_input.h"

// The plain scan needs no bound of its own because whitespace follows the block's data; a stop at
// or past input_end() means the field may go on in the next block. Nothing has been taken by then,
// so the loop starts again at the field's first byte.
void check_skip_field(const field_spec *, unsigned long, FILE *in) {
  const unsigned char *stop = scan_skip(input_next());
  if (stop < input_end()) {
    input_take(stop);
    return;
  }
  while (input_has_byte(in)) {
    stop = scan_skip_on(input_next(), input_end());
    input_take(stop);
    // Stopping before the end means the whitespace byte was found; stopping at the end makes
    // input_has_byte() decide whether more bytes follow.
    if (stop != input_end())
      break;
  }
}

void check_integer_field(const field_spec *spec, unsigned long line, FILE *in) {
  scan_integer_record scan = {};
  const unsigned char *stop = scan_integer(input_next(), input_end(), &scan);
  if (stop) {
    input_take(stop);
  } else {
    // The failed plain scan may already have set negative, so the record is cleared before the
    // field is measured again.
    scan = {};
    // A sign is taken only as the field's first byte.
    if (input_has_byte(in) && (*input_next() == '+' || *input_next() == '-')) {
      scan.negative = *input_next() == '-';
      input_take(input_next() + 1);
    }
    // A field split across blocks adds up in the same record: digit_seen and nonzero are only ever
    // set here, and negative keeps the sign taken above.
    while (input_has_byte(in)) {
      stop = scan_integer_on(&scan, input_next(), input_end());
      input_take(stop);
      if (stop != input_end())
        break;
    }
  }

  // The cases need no break since input_fail() ends the process. The field's bytes are already
  // taken, so the column is read after them. For kind_positive, "-5" is refused as negative and
  // "0" as zero.
  switch (scan_test_integer(spec->kind, &scan)) {
  case scan_integer_passes:
    return;
  case scan_no_digits:
    input_fail(in, "\nfieldprobe error:%lu:%lu: integer value has no digits.\n", line,
               input_current_column());
  case scan_negative_refused:
    input_fail(in, "\nfieldprobe error:%lu:%lu: negative integer value not allowed by spec.\n",
               line, input_current_column());
  case scan_positive_refused:
    input_fail(in, "\nfieldprobe error:%lu:%lu: negative or non-positive value expected by spec.\n",
               line, input_current_column());
  case scan_zero_refused:
    input_fail(in, "\nfieldprobe error:%lu:%lu: non-zero value expected by spec.\n", line,
               input_current_column());
  }
}

// The "at least " of a requirement's message.
static const char *bound_text(int32_t requirement) { return requirement < 0 ? "at least " : ""; }

// Widened before llabs() so that even the lowest int32_t has a magnitude; -3 gives 3.
static long long count_of(int32_t requirement) { return llabs((long long)requirement); }

void check_real_field(const field_spec *spec, unsigned long line, FILE *in) {
  scan_real_record scan = scan_real_start;
  const unsigned char *stop = scan_real(input_next(), input_end(), &scan);
  if (stop) {
    input_take(stop);
  } else {
    // A plain scan that gives up leaves its marks in the record. With point_seen still set from
    // "1.5", the continued scan would stop at the point as if it were a second one.
    scan = scan_real_start;
    while (input_has_byte(in)) {
      stop = scan_real_on(&scan, input_next(), input_end());
      input_take(stop);
      if (stop != input_end())
        break;
    }
  }

  // Set by scan_test_real() once the notation tests pass, and read only when the precision
  // differs. For kind_real, 1.25e-3 gives 2 + 3 = 5 places, while 1.25e3 gives 2 - 3, raised to 0.
  int64_t precision = 0;
  switch (scan_test_real(spec, &scan, &precision)) {
  case scan_real_passes:
    return;
  case scan_not_fixed:
    input_fail(in, "\nfieldprobe error:%lu:%lu: field is not in fixed decimal format.\n", line,
               input_current_column());
  case scan_fixed_without_digits:
    input_fail(in, "\nfieldprobe error:%lu:%lu: fixed decimal field has no digits.\n", line,
               input_current_column());
  case scan_not_scientific:
    input_fail(in, "\nfieldprobe error:%lu:%lu: field is not in scientific notation format.\n",
               line, input_current_column());
  case scan_exponent_without_digits:
    input_fail(in,
               "\nfieldprobe error:%lu:%lu: scientific notation field has no exponent digits.\n",
               line, input_current_column());
  case scan_precision_differs:
    input_fail(in, "\nfieldprobe error:%lu:%lu: value has precision of %lld, requires %s%lld.\n",
               line, input_current_column(), (long long)precision, bound_text(spec->precision),
               count_of(spec->precision));
  // Leading zeros are not counted but trailing ones are: 0.0120 has 3 significant digits. A
  // mantissa of zeros alone never gets here.
  case scan_significance_differs:
    input_fail(in,
               "\nfieldprobe error:%lu:%lu: value has %d significant digits, requires %s%lld.\n",
               line, input_current_column(), scan.significant, bound_text(spec->significant_digits),
               count_of(spec->significant_digits));
  }
}
