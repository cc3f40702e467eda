// field_scan.h - the scans of one field over a byte range, and the tests of
// what they found: plain functions of the bytes and the format spec, which read no
// stream, hand out no input and report nothing; they return an outcome, and
// the caller (field_check.cpp, or the whole-line path of whole_lines.h) acts
// on it. scan_test_integer() and scan_test_real() are the one test of what a scan
// measured: every path calls them.
// Two kinds of scan:
// - the plain scans take a field in its common shapes that ends before end
//   (scan_integer(), scan_real(), scan_skip()), and may read past end, up to
//   the first whitespace byte after the field and sixteen bytes further, only
//   to find where it ends: the bytes must be followed by whitespace, as the
//   input block's data is;
// - the continued scans (scan_integer_on(), scan_real_on(), scan_skip_on())
//   take a field in any shape, in pieces: each call goes on from the state
//   the last one left over one range, takes no byte at or past end (the
//   eight-byte loads may hold such bytes, which are ignored), and returns
//   where it stopped: before end at the byte that ended the field, left
//   unread, or end when the field may go on in the next bytes.
// The counts of digits (decimals, significant digits) are signed 32-bit and
// stop at 2^31 - 1 instead of overflowing (a line holds at most 2^30 bytes);
// an exponent of any length and the precision it gives are signed 64-bit and
// stop at 2^63 - 1, so that a precision beyond 2^31 - 1 never meets an exact
// requirement, and its message states the precision as computed.
#ifndef FIELDPROBE_FIELD_SCAN_H
#define FIELDPROBE_FIELD_SCAN_H

#include <stddef.h>
#include <stdint.h>
#include <string.h>

#include "byte_masks.h"
#include "field_spec.h"

// Whitespace in the "C" locale, which fieldprobe never leaves: what isspace()
// takes there.
inline bool scan_is_whitespace(int c) { return c == ' ' || (unsigned)(c - '\t') <= '\r' - '\t'; }

// What the scan of an integer field found.
struct scan_integer_record {
  bool negative;    // a "-" as the field's first byte
  bool digit_seen;  // at least one digit
  bool nonzero;     // a digit other than 0
};

// The integer tests in their order: the first that the field fails.
enum scan_integer_outcome {
  scan_integer_passes,
  scan_no_digits,
  scan_negative_refused,
  scan_positive_refused,
  scan_zero_refused,
};

// What the scan of a real field found. A scan starts from scan_real_start.
struct scan_real_record {
  bool point_seen;
  bool exponent_seen;
  bool part_has_digits;  // the mantissa's until the exponent mark, then the exponent's
  int32_t decimals;
  int32_t significant;
  enum { no_digit, only_zeros, nonzero } zeros;
  int64_t exponent_value;  // stops at the largest int64_t
  bool exponent_negative;
  bool sign_allowed;  // a continued scan: a sign may come next
};

inline constexpr scan_real_record scan_real_start = {
    false, false, false, 0, 0, scan_real_record::no_digit, 0, false, true};

// The real tests in their order: the first that the field fails.
enum scan_real_outcome {
  scan_real_passes,
  scan_not_fixed,
  scan_fixed_without_digits,
  scan_not_scientific,
  scan_exponent_without_digits,
  scan_precision_differs,
  scan_significance_differs,
};

// The plain scans below are defined here, inline, so that the checks of
// field_check.cpp compile them in.

inline bool scan_is_digit(int c) { return (unsigned)(c - '0') <= 9; }

// The scans test eight bytes at once in a 64-bit word, the byte at the lowest
// address in the lowest bits; a test sets the high bit of each byte it holds for.
static_assert(__BYTE_ORDER__ == __ORDER_LITTLE_ENDIAN__,
              "the word tests take the first byte as the lowest");
inline constexpr uint64_t scan_each_byte = 0x0101010101010101;
inline constexpr uint64_t scan_high_bits = scan_each_byte * 0x80;
inline constexpr uint64_t scan_low_bits = scan_each_byte * 0x7f;

inline uint64_t scan_load_word(const unsigned char *at) {
  uint64_t word;
  memcpy(&word, at, sizeof word);
  return word;
}

// The bytes of word that are not digits: with the digits turned into 0 to 9,
// adding 0x76 to the low seven bits carries into the high bit from 10 on.
inline uint64_t scan_nondigit_bytes(uint64_t word) {
  const uint64_t values = word ^ (scan_each_byte * '0');
  return (((values & scan_low_bits) + scan_each_byte * 0x76) | values) & scan_high_bits;
}

// The whitespace bytes of word: blanks, and the controls from tab to carriage return.
inline uint64_t scan_whitespace_bytes(uint64_t word) {
  const uint64_t low = word & scan_low_bits;
  const uint64_t from_tab = low + scan_each_byte * (0x80 - '\t');
  const uint64_t past_return = low + scan_each_byte * (0x80 - '\r' - 1);
  return (byte_mask_zero_bytes(word ^ (scan_each_byte * ' ')) | (from_tab & ~past_return & ~word)) &
         scan_high_bits;
}

// The number of bytes before the first byte marked in bits, 8 when none is.
inline size_t scan_bytes_before(uint64_t bits) {
  return bits ? (size_t)__builtin_ctzll(bits) >> 3 : 8;
}

// The low count bytes of a word, count 0 to 8.
inline uint64_t scan_first_bytes(size_t count) {
  return count >= 8 ? ~(uint64_t)0 : ((uint64_t)1 << (8 * count)) - 1;
}

// The length of the run of digits at next, counting at most eight bytes and
// none at or past end.
inline size_t scan_digit_run(const unsigned char *next, const unsigned char *end, uint64_t word) {
  const size_t run = scan_bytes_before(scan_nondigit_bytes(word));
  const size_t left = (size_t)(end - next);
  return run < left ? run : left;
}

// The value of the count decimal digits at at, count 1 to 8, computed in one
// word: the digits moved to its top bytes, then pairs, fours and eights joined.
inline uint32_t scan_digits_value(const unsigned char *at, size_t count) {
  uint64_t word = (scan_load_word(at) ^ (scan_each_byte * '0')) << (8 * (8 - count));
  word = word * 10 + (word >> 8);
  word = ((word & 0x000000ff000000ff) * (100 + (1000000ull << 32)) +
          ((word >> 16) & 0x000000ff000000ff) * (1 + (10000ull << 32))) >>
         32;
  return (uint32_t)word;
}

// The length of the run at next of the bytes that marks() leaves unmarked. No
// bound: the runs of digits and of non-whitespace bytes stop at the whitespace
// that follows the bytes, so they may pass end (in the input block, where the
// line record's limit holds the end back).
// Runs up to 15 bytes long, the usual ones, are measured without a branch on
// their length, from two words.
[[gnu::always_inline]] inline size_t scan_run_at(const unsigned char *next,
                                                 uint64_t (*marks)(uint64_t)) {
  const size_t first = scan_bytes_before(marks(scan_load_word(next)));
  const size_t second = scan_bytes_before(marks(scan_load_word(next + 8)));
  const size_t run = first < 8 ? first : 8 + second;
  if (run < 16)
    return run;
  const unsigned char *at = next + 16;
  uint64_t bits;
  while ((bits = marks(scan_load_word(at))) == 0)
    at += 8;
  return (size_t)(at - next) + ((size_t)__builtin_ctzll(bits) >> 3);
}

inline size_t scan_digits_at(const unsigned char *next) {
  return scan_run_at(next, scan_nondigit_bytes);
}

[[gnu::always_inline]] inline size_t scan_nonwhitespace_at(const unsigned char *next) {
  return scan_run_at(next, scan_whitespace_bytes);
}

// Whether a digit of the count digits at digits is not 0.
inline bool scan_any_nonzero_digit(const unsigned char *digits, size_t count) {
  for (size_t i = 0; i < count; i++)
    if (digits[i] != '0')
      return true;
  return false;
}

// The leading zeros of the count mantissa digits from digit on, the point
// skipped: the digits that do not count as significant.
inline size_t scan_leading_zeros(const unsigned char *digit, size_t count) {
  size_t zeros = 0;
  for (; zeros < count; zeros++, digit++) {
    if (*digit == '.')
      digit++;
    if (*digit != '0')
      break;
  }
  return zeros;
}

// Returns value * 10 + digit, stopping at the largest int64_t.
inline int64_t scan_append_digit(int64_t value, int digit) {
  return value > (INT64_MAX - digit) / 10 ? INT64_MAX : value * 10 + digit;
}

// Returns whether measured scan_meets the requirement (0 none, n exactly n, -n at least n).
[[gnu::always_inline]] inline bool scan_meets(int64_t measured, int32_t requirement) {
  if (requirement < 0)
    return measured >= -(int64_t)requirement;
  return requirement == 0 || measured == requirement;
}

// The plain scan of an integer field at from: an optional sign and digits.
// Fills *scan and returns the byte that ended the digits (any byte) when it
// lies before end, null otherwise.
[[gnu::always_inline]] inline const unsigned char *scan_integer(const unsigned char *from,
                                                                const unsigned char *end,
                                                                scan_integer_record *scan) {
  const unsigned char *at = from;
  scan->negative = *at == '-';
  if (*at == '+' || *at == '-')
    at++;
  const unsigned char *digits = at;
  at += scan_digits_at(at);
  if (at >= end)
    return nullptr;
  scan->digit_seen = at > digits;
  scan->nonzero = scan_any_nonzero_digit(digits, (size_t)(at - digits));
  return at;
}

// Tests the scan of an integer field against the kind of its format spec.
[[gnu::always_inline]] inline scan_integer_outcome scan_test_integer(
    field_kind kind, const scan_integer_record *scan) {
  if (!scan->digit_seen)
    return scan_no_digits;
  // -0 is not negative for u, and +0 not positive for n; U and N take neither.
  // (The kind first: it is the same at the same place on every line.)
  if ((kind == kind_positive || (kind == kind_nonnegative && scan->nonzero)) && scan->negative)
    return scan_negative_refused;
  if ((kind == kind_negative || (kind == kind_nonpositive && scan->nonzero)) && !scan->negative)
    return scan_positive_refused;
  if ((kind == kind_negative || kind == kind_positive) && !scan->nonzero)
    return scan_zero_refused;
  return scan_integer_passes;
}

// The plain scan of a real field at from in its common shapes, ended by
// whitespace before end: an optional sign, digits, a point and digits, an
// exponent mark with an optional sign and digits. Fills *scan (which must hold
// scan_real_start) and returns where the field ends, or returns null, having
// found another shape or end: the continued scan then starts afresh.
[[gnu::always_inline]] inline const unsigned char *scan_real(const unsigned char *from,
                                                             const unsigned char *end,
                                                             scan_real_record *scan) {
  const unsigned char *at = from;
  if (*at == '+' || *at == '-')
    at++;
  const unsigned char *mantissa = at;
  const size_t whole_digits = scan_digits_at(at);
  at += whole_digits;
  size_t fraction_digits = 0;
  if (*at == '.') {
    scan->point_seen = true;
    at++;
    fraction_digits = scan_digits_at(at);
    at += fraction_digits;
  }
  const size_t digits = whole_digits + fraction_digits;
  scan->part_has_digits = digits > 0;
  if (digits > 0 && (*at == 'e' || *at == 'E')) {
    scan->exponent_seen = true;
    at++;
    scan->exponent_negative = *at == '-';
    at += *at == '+' || *at == '-';
    const size_t exponent_digits = scan_digits_at(at);
    scan->part_has_digits = exponent_digits > 0;
    if (exponent_digits - 1 < 8) {  // 1 to 8 digits: below 2^31, no test needed
      scan->exponent_value = scan_digits_value(at, exponent_digits);
    } else {
      for (size_t i = 0; i < exponent_digits; i++)
        scan->exponent_value = scan_append_digit(scan->exponent_value, at[i] - '0');
    }
    at += exponent_digits;
  }
  if (at >= end || !scan_is_whitespace(*at))
    return nullptr;

  const size_t leading_zeros =
      whole_digits == 0 || *mantissa == '0' ? scan_leading_zeros(mantissa, digits) : 0;
  // The whole field lies in the block, so its counts are far below 2^31.
  scan->decimals = (int32_t)fraction_digits;
  scan->significant = (int32_t)(digits - leading_zeros);
  scan->zeros = digits == 0               ? scan_real_record::no_digit
                : leading_zeros == digits ? scan_real_record::only_zeros
                                          : scan_real_record::nonzero;
  return at;
}

// Tests the scan of a real field against its format spec; sets *precision to the digits
// after the point once the value is written out in fixed notation (at most
// the largest int64_t).
[[gnu::always_inline]] inline scan_real_outcome scan_test_real(const field_spec *format,
                                                               const scan_real_record *scan,
                                                               int64_t *precision) {
  if (format->kind == kind_fixed) {
    if (!scan->point_seen || scan->exponent_seen)
      return scan_not_fixed;
    if (!scan->part_has_digits)
      return scan_fixed_without_digits;
  } else if (format->kind == kind_scientific) {
    if (!scan->exponent_seen || scan->point_seen)
      return scan_not_scientific;
    if (!scan->part_has_digits)
      return scan_exponent_without_digits;
  } else if (format->kind == kind_e_format) {
    // The point is free; the scan takes a mark only after a mantissa digit.
    if (!scan->exponent_seen)
      return scan_not_scientific;
    if (!scan->part_has_digits)
      return scan_exponent_without_digits;
  }

  int64_t places = scan->decimals;
  if (scan->exponent_seen) {
    // Negated without a branch when the sign was "-": (v ^ -1) + 1 is -v.
    const int64_t negative = scan->exponent_negative;
    const int64_t exponent = (scan->exponent_value ^ -negative) + negative;
    // Overflows only for a negative exponent near -2^63: the largest int64_t.
    if (__builtin_sub_overflow(places, exponent, &places))
      places = INT64_MAX;
    if (places < 0)
      places = 0;
  }
  *precision = places;
  if (!scan_meets(*precision, format->precision))
    return scan_precision_differs;

  // A value whose mantissa digits are all 0 has no significant digits to test.
  if (scan->zeros != scan_real_record::only_zeros &&
      !scan_meets(scan->significant, format->significant_digits))
    return scan_significance_differs;
  return scan_real_passes;
}

// The end of the field of kind * at from: the first whitespace byte (a plain scan).
[[gnu::always_inline]] inline const unsigned char *scan_skip(const unsigned char *from) {
  return from + scan_nonwhitespace_at(from);
}

// Continues the scan of a field of kind * over from to end.
const unsigned char *scan_skip_on(const unsigned char *from, const unsigned char *end);

// Continues the scan of an integer field's digits over from to end, adding
// to *scan; the caller has taken the sign (the field's first byte).
const unsigned char *scan_integer_on(scan_integer_record *scan, const unsigned char *from,
                                     const unsigned char *end);

// Continues the scan of a real field, in any shape, over from to end.
const unsigned char *scan_real_on(scan_real_record *scan, const unsigned char *from,
                                  const unsigned char *end);

// The continued scans of a whole field from to end, for the whole-line path
// (a field its masks do not measure): fill *scan from its start and return
// whether the scan takes every byte up to end, as it must for the field to
// pass.
bool scan_integer_whole(const unsigned char *from, const unsigned char *end,
                        scan_integer_record *scan);
bool scan_real_whole(const unsigned char *from, const unsigned char *end, scan_real_record *scan);

#endif  // FIELDPROBE_FIELD_SCAN_H
