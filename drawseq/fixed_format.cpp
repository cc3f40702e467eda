// fixed_format.cpp - "%.14f" text of a double by exact integer arithmetic.
// A finite double is m * 2^e with m below 2^53. From 2^64 up, std::to_chars writes
// it. Below, with e >= 0 the value is the integer m << e; with e < 0 and s = -e the
// integer part is m >> s and the fraction f = m - (integer part << s) is below
// 2^53, so f * 10^14 is below 2^100 and fits in 128 bits; shifted right by s and
// rounded it gives the 14 fraction digits. When s reaches 128 the value is below
// 2^-75 and every digit is 0.
// The common case, 2^-63 <= |x| < 2^53 with an integer part below 100, has a path
// of its own: the fraction's bits shifted to the top of a 64-bit word, one
// multiplication by 10^14, the integer part and the point from a table, and on
// x86-64 the 14 digits from SSE2 lanes in one store.
#include "fixed_format.h"

#include <stdint.h>
#include <string.h>

#include <charconv>

#if defined(__SSE2__) && !defined(FIXED_FORMAT_PORTABLE)
#include <emmintrin.h>
#define FIXED_FORMAT_SSE2 1
#endif

// A compiler extension (hence the marker, which keeps -Wpedantic quiet).
__extension__ typedef unsigned __int128 uint128;

static const uint64_t ten_to_8 = 100000000u;
static const uint64_t ten_to_14 = 100000000000000u;

#ifdef FIXED_FORMAT_SSE2
// Writes the 14 digits of high * 10^8 + low (high below 10^6, low below 10^8) at
// p, leading zeros included, and two more bytes after them (p[0] to p[15]). The
// first six and the last eight digits go into the two 64-bit lanes, each splits into two 4-digit
// numbers in 32-bit lanes, each of those into two 2-digit numbers in 16-bit lanes and those into
// one digit per byte, the leading part always in the lower half, so that the
// bytes end in reading order. The quotients come from multiplications:
// 3518437209 / 2^45 is 1/10^4 for every 32-bit x, 5243 / 2^19 is 1/100 below
// 43699, 6554 / 2^16 is 1/10 below 16389.
__attribute__((always_inline)) static inline void put_14_digits(char *p, uint64_t high,
                                                                uint64_t low) {
  // Both parts cross into the vector register in one move (two moves make the
  // compiler pass one of them through memory).
  __m128i x =
      _mm_unpacklo_epi32(_mm_cvtsi64_si128((int64_t)(high | low << 32)), _mm_setzero_si128());
  __m128i fours_high = _mm_srli_epi64(_mm_mul_epu32(x, _mm_set1_epi32((int)3518437209u)), 45);
  __m128i fours_low = _mm_sub_epi32(x, _mm_mul_epu32(fours_high, _mm_set1_epi32(10000)));
  __m128i fours = _mm_or_si128(fours_high, _mm_slli_epi64(fours_low, 32));
  __m128i twos_high = _mm_srli_epi16(_mm_mulhi_epu16(fours, _mm_set1_epi32(5243)), 3);
  __m128i twos_low = _mm_sub_epi16(fours, _mm_mullo_epi16(twos_high, _mm_set1_epi32(100)));
  __m128i twos = _mm_or_si128(twos_high, _mm_slli_epi32(twos_low, 16));
  // The tens t and the ones of each 2-digit y as t + (y - 10 t) * 2^8, which is
  // y * 2^8 - t * 2559, all below 2^16.
  __m128i tens = _mm_mulhi_epu16(twos, _mm_set1_epi16(6554));
  __m128i ones =
      _mm_sub_epi16(_mm_slli_epi16(twos, 8), _mm_mullo_epi16(tens, _mm_set1_epi16(2559)));
  __m128i text = _mm_add_epi8(ones, _mm_set1_epi8('0'));
  // The first lane's two leading zeros dropped.
  _mm_storeu_si128((__m128i *)p, _mm_srli_si128(text, 2));
}
#else
static const char digit_pairs[] =
    "00010203040506070809101112131415161718192021222324252627282930313233343536373839"
    "40414243444546474849505152535455565758596061626364656667686970717273747576777879"
    "8081828384858687888990919293949596979899";

// Writes the 2 * pairs digits of v (below 10^(2 * pairs)) at p, leading zeros
// included, given scale = 2^57 div 10^(2 * pairs - 2) + 1: v * scale holds v as a
// fixed-point fraction of 10^(2 * pairs - 2) with 57 fraction bits, whose integer
// part is the leading pair; multiplying the fraction by 100 brings up the next.
// Checked against printf for every v below 10^8 with 4 pairs and below 10^6 with 3.
template <int pairs> static void put_digit_pairs(char *p, uint64_t v, uint64_t scale) {
  const uint64_t fraction_mask = ((uint64_t)1 << 57) - 1;
  uint64_t y = v * scale;
#pragma GCC unroll 4
  for (int i = 0; i < pairs; i++) {
    memcpy(p + 2 * i, digit_pairs + 2 * (y >> 57), 2);
    y = (y & fraction_mask) * 100;
  }
}

// Writes the 14 digits of high * 10^8 + low (high below 10^6, low below 10^8) at
// p, leading zeros included (p[0] to p[13]; the SSE2 form writes up to p[15]).
static void put_14_digits(char *p, uint64_t high, uint64_t low) {
  put_digit_pairs<3>(p, high, ((uint64_t)1 << 57) / 10000 + 1);
  put_digit_pairs<4>(p + 6, low, ((uint64_t)1 << 57) / 1000000 + 1);
}
#endif

// A record per integer part below 100: its digits, the point, and in the last
// byte the length of the two (the fraction's digits overwrite that byte).
struct short_head {
  char text[4];  // "d.", then a spare byte, then the length 2; or "dd." and 3
};

static constexpr short_head make_short_head(int whole) {
  short_head head{};
  if (whole < 10) {
    head.text[0] = (char)('0' + whole);
    head.text[1] = '.';
    head.text[3] = 2;
  } else {
    head.text[0] = (char)('0' + whole / 10);
    head.text[1] = (char)('0' + whole % 10);
    head.text[2] = '.';
    head.text[3] = 3;
  }
  return head;
}

struct short_head_table {
  short_head heads[100];  // indexed by the integer part
};

static constexpr short_head_table make_short_heads() {
  short_head_table table{};
  for (int whole = 0; whole < 100; whole++)
    table.heads[whole] = make_short_head(whole);
  return table;
}

static constexpr short_head_table short_heads = make_short_heads();

// Writes the integer part whole, the point and the 14 digits of high * 10^8 + low
// (high below 10^6, low below 10^8) at p, and returns the end of the text; may
// write up to two bytes past it, never past end. A part below 100 comes from the
// table, in one store whose spare bytes the digits overwrite.
__attribute__((always_inline)) static inline char *put_text(char *p, char *end, uint64_t whole,
                                                            uint64_t high, uint64_t low) {
  if (whole < 100) {
    const short_head &head = short_heads.heads[whole];
    memcpy(p, head.text, 4);
    p += head.text[3];
  } else {
    p = std::to_chars(p, end, whole).ptr;
    *p++ = '.';
  }
  put_14_digits(p, high, low);
  return p + 14;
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

// Writes x as fixed_format_14() does, for any x; the path of the values that its
// common path leaves out. Kept apart so that the common path needs no registers
// saved.
__attribute__((noinline)) static size_t format_any(char *buf, double x) {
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
  return (size_t)(put_text(p, end, whole, fraction / ten_to_8, fraction % ten_to_8) - buf);
}

size_t fixed_format_14(char *buf, double x) {
  uint64_t bits;
  memcpy(&bits, &x, sizeof bits);
  int biased = (int)(bits >> 52 & 0x7ff);
  if ((unsigned)(biased - 1012) < 63) {
    // 2^-63 <= |x| < 2^53: s = -e is 1 to 63, the integer part is m >> s and the
    // fraction's bits moved to the top of a word are m << (64 - s), its high bits
    // shifted out. As in scaled_fraction(), the product's high word is the
    // quotient and its low word the remainder; an odd quotient rounds up from
    // half on, an even one above half.
    int s = 1075 - biased;
    uint64_t m = (bits & (((uint64_t)1 << 52) - 1)) | (uint64_t)1 << 52;
    uint64_t whole = m >> s;
    uint64_t top = m << (64 - s);
    uint128 product = (uint128)top * ten_to_14;
    uint64_t quotient = (uint64_t)(product >> 64);
    uint64_t rest = (uint64_t)product;
    // The first six digits straight from the fraction's bits, beside the
    // product (the quotient's first six digits, as floor(floor(y * 10^8) / 10^8)
    // is floor(y)), instead of a division after it.
    uint64_t high = (uint64_t)((uint128)top * 1000000 >> 64);
    uint64_t low = quotient - high * ten_to_8 + (rest > ((uint64_t)1 << 63) - (quotient & 1));
    if (low == ten_to_8) {
      // Rounded up into the sixth digit, and from there perhaps on into the
      // integer part.
      low = 0;
      high++;
      if (high == 1000000) {
        high = 0;
        whole++;
      }
    }
    if (whole < 100) {
      // The sign stored in any case, and overwritten by the text of a positive x.
      buf[0] = '-';
      char *p = buf + (bits >> 63);
      return (size_t)(put_text(p, p + 18, whole, high, low) - buf);
    }
  }
  return format_any(buf, x);
}
