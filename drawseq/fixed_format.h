// fixed_format.h - a double as fixed-point text with 14 digits after the point, the
// bytes printf writes for "%.14f" (C locale, rounding to nearest): the exact binary
// value rounded once, ties to the even digit; the sign of negative zero, of negative
// values that round to zero and of negative NaN is kept ("-0.00000000000000",
// "-nan"); infinities and NaNs read "inf", "-inf", "nan", "-nan".
// Below 2^64 the digits come from exact integer arithmetic (the value times 10^14
// in 128 bits, shifted with rounding); larger values go to std::to_chars, which is
// exact too. The module keeps no state.
#ifndef DRAWSEQ_FIXED_FORMAT_H
#define DRAWSEQ_FIXED_FORMAT_H

#include <stddef.h>

// The longest text fixed_format_14() writes: a sign, the 309 integer digits of
// the largest double, the point and 14 digits.
constexpr size_t fixed_format_14_max = 1 + 309 + 1 + 14;

// Writes x as "%.14f" would to buf, without a terminating NUL or line feed, and
// returns the length of the text. Requires room for fixed_format_14_max bytes; a
// few bytes of that room past the text may be overwritten too, none beyond it.
size_t fixed_format_14(char *buf, double x);

#endif  // DRAWSEQ_FIXED_FORMAT_H
