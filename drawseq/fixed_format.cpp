// fixed_format.cpp - "%.14f" text of a double by exact integer arithmetic.
// A finite double is m * 2^e with m below 2^53. From 2^64 up, std::to_chars writes
// it. Below, with e >= 0 the value is the integer m << e; with e < 0 and s = -e the
// integer part is m >> s and the fraction f = m - (integer part << s) is below
// 2^53, so f * 10^14 is below 2^100 and fits in 128 bits; shifted right by s and
// rounded it gives the 14 fraction digits. When s reaches 128 the value is below
// 2^-75 and every digit is 0.
#include "fixed_format.h"

#include <stdint.h>
#include <string.h>

#include <charconv>

// A compiler extension (hence the marker, which keeps -Wpedantic quiet).
__extension__ typedef unsigned __int128 uint128;

static const uint64_t ten_to_14 = 100000000000000u;

static const char digit_pairs[] =
    "00010203040506070809101112131415161718192021222324252627282930313233343536373839"
    "40414243444546474849505152535455565758596061626364656667686970717273747576777879"
    "8081828384858687888990919293949596979899";

// Writes the 2 * pairs digits of v (below 10^(2 * pairs)) at p, leading zeros
// included, given scale = 2^57 div 10^(2 * pairs - 2) + 1: v * scale holds v as a
// fixed-point fraction of 10^(2 * pairs - 2) with 57 fraction bits, whose integer
// part is the leading pair; multiplying the fraction by 100 brings up the next.
// Checked against printf for every v below 10^8 with 4 pairs and below 10^6 with 3.
template <int pairs>
static void put_digit_pairs(char *p, uint64_t v, uint64_t scale) {
  const uint64_t fraction_mask = ((uint64_t)1 << 57) - 1;
  uint64_t y = v * scale;
#pragma GCC unroll 4
  for (int i = 0; i < pairs; i++) {
    memcpy(p + 2 * i, digit_pairs + 2 * (y >> 57), 2);
    y = (y & fraction_mask) * 100;
  }
}

// Writes the 14 digits of v (below 10^14) at p, leading zeros included.
static void put_14_digits(char *p, uint64_t v) {
  put_digit_pairs<3>(p, v / 100000000, ((uint64_t)1 << 57) / 10000 + 1);
  put_digit_pairs<4>(p + 6, v % 100000000, ((uint64_t)1 << 57) / 1000000 + 1);
}

// Returns f * 10^14 / 2^s rounded to nearest, ties to even; s is 1 to 127 and f is
// below both 2^s and 2^53. The result is at most 10^14.
static uint64_t scaled_fraction(uint64_t f, int s) {
  if (s <= 64) {
    // With f moved to the top of 64 bits, the product's high word is the
    // quotient and its low word the remainder, which is half at 2^63. One
    // multiplication instead of 128-bit shifts; the common case.
    uint128 product = (uint128)(f << (64 - s)) * ten_to_14;
    uint64_t quotient = (uint64_t)(product >> 64);
    uint64_t rest = (uint64_t)product;
    uint64_t half = (uint64_t)1 << 63;
    return quotient + (rest > half || (rest == half && (quotient & 1) != 0));
  }
  uint128 product = (uint128)f * ten_to_14;
  uint128 quotient = product >> s;
  uint128 rest = product - (quotient << s);
  uint128 half = (uint128)1 << (s - 1);
  return (uint64_t)quotient + (rest > half || (rest == half && (quotient & 1) != 0));
}

size_t fixed_format_14(char *buf, double x) {
  uint64_t bits;
  memcpy(&bits, &x, sizeof bits);
  char *end = buf + fixed_format_14_max;
  char *p = buf;
  if (bits >> 63)
    *p++ = '-';
  int biased = (int)(bits >> 52 & 0x7ff);
  uint64_t m = bits & (((uint64_t)1 << 52) - 1);
  if (biased == 0x7ff) {
    memcpy(p, m != 0 ? "nan" : "inf", 3);
    return (size_t)(p + 3 - buf);
  }
  int e = -1074;
  if (biased != 0) {
    m |= (uint64_t)1 << 52;
    e = biased - 1075;
  }
  if (e > 11)
    return (size_t)(std::to_chars(buf, end, x, std::chars_format::fixed, 14).ptr - buf);

  uint64_t whole = 0;
  uint64_t fraction = 0;
  if (e >= 0) {
    whole = m << e;
  } else {
    int s = -e;
    uint64_t f = m;
    if (s < 64) {
      whole = m >> s;
      f = m - (whole << s);
    }
    if (s < 128)
      fraction = scaled_fraction(f, s);
    if (fraction == ten_to_14) {
      whole++;
      fraction = 0;
    }
  }
  // Most traces stay below 10: one digit without the general conversion.
  if (whole < 10)
    *p++ = (char)('0' + whole);
  else
    p = std::to_chars(p, end, whole).ptr;
  *p = '.';
  put_14_digits(p + 1, fraction);
  return (size_t)(p + 15 - buf);
}
