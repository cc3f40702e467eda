// field_masks.h - the measures of one field from the byte masks of its bytes
// (byte_masks.h), for the whole-line path (whole_lines.h, whose opening
// comment holds the rule every fast path keeps). Each fills the scan record of
// field_scan.h as the exact scan would for the same bytes, so that the one
// test of what a scan measured, scan_test_integer() or scan_test_real(),
// decides the field on every path.
// A field here is the bytes from line[start] up to line[end], 0 <= start <
// end <= 63, ended by whitespace; bit i of each mask stands for line[i] (the
// bits outside the field are ignored). A measure returns false when the
// field is not in a common shape (a sign or a point out of place, a long
// exponent): the caller then measures it with the byte scans of
// field_scan.h, which take every shape. The counts that the field's spec
// never reads may be left as the scan starts them: the callers say which
// they need.
#ifndef FIELDPROBE_FIELD_MASKS_H
#define FIELDPROBE_FIELD_MASKS_H

#include <stdint.h>

#include "field_scan.h"

// The classes of the bytes of a line (or of a piece of one), bit i for
// line[i].
struct masks_window {
  uint64_t digit;
  uint64_t point;
  uint64_t sign;
  uint64_t exponent;
};

// The bits of the first length bytes, length 0 to 63.
inline uint64_t masks_bits(int length) { return ((uint64_t)1 << length) - 1; }

// The bits of the bytes from start up to end, 0 <= start < end <= 63.
inline uint64_t masks_span(int start, int end) { return masks_bits(end) & ~masks_bits(start); }

// An integer field: a sign as the first byte or none, then digits only, is
// the shape the scan takes whole; any other byte ends the scan before the
// whitespace, and the field fails. others holds the field's bytes that are
// not digits, leading_sign its first byte when that is a sign. Returns false
// for a field in another shape or without digits; fills *scan for the
// others, with negative and nonzero only when wanted (every kind but d).
[[gnu::always_inline]] inline bool masks_measure_integer(const unsigned char *line, int start,
                                                         int end, uint64_t others,
                                                         uint64_t leading_sign, bool wanted,
                                                         scan_integer_record *scan) {
  const int digits = start + (leading_sign != 0);
  if (others != leading_sign || digits == end)
    return false;
  scan->digit_seen = true;
  scan->negative = false;
  scan->nonzero = false;
  if (wanted) {
    scan->negative = leading_sign && line[start] == '-';
    scan->nonzero =
        line[digits] != '0' || scan_any_nonzero_digit(line + digits, (size_t)(end - digits));
  }
  return true;
}

// A real field in the shapes that need no byte-by-byte rule: a sign first or
// none, digits, one point, digits, one exponent mark after a mantissa digit,
// a sign right after it or none, digits. The exponent's value is measured
// only when wanted (a precision is required), and then only up to eight
// digits; the significant digits only when wanted.
[[gnu::always_inline]] inline bool masks_measure_real(const unsigned char *line, int start, int end,
                                                      const masks_window *classes,
                                                      bool want_exponent, bool want_significant,
                                                      scan_real_record *scan) {
  const uint64_t bytes = masks_span(start, end);
  // The bytes that are not digits: at most one point and one mark, the point
  // before the mark, a sign as the first byte and one after the mark, nothing
  // else. (The classes do not overlap, so others is the sum of its parts.)
  const uint64_t others = bytes & ~classes->digit;
  const uint64_t point = others & classes->point;
  const uint64_t mark = others & classes->exponent;
  const uint64_t leading_sign = others & classes->sign & ((uint64_t)1 << start);
  const int sign_bytes = leading_sign != 0;
  int mantissa_digits;
  if (mark == 0) {  // the usual shape of fixed notation: one point or none
    if ((others ^ point ^ leading_sign) | (point & (point - 1)))
      return false;
    mantissa_digits = end - start - sign_bytes - (point != 0);
    scan->decimals = point ? end - __builtin_ctzll(point) - 1 : 0;
    scan->part_has_digits = mantissa_digits > 0;
  } else {
    const uint64_t mark_sign = others & classes->sign & (mark << 1);
    // A point after the mark, or a mark before any digit, ends the scan early.
    if ((others ^ point ^ mark ^ leading_sign ^ mark_sign) | (point & (point - 1)) |
        (mark & (mark - 1)) | (point > mark))
      return false;
    const int at_mark = __builtin_ctzll(mark);  // the mantissa's end
    mantissa_digits = at_mark - start - sign_bytes - (point != 0);
    if (mantissa_digits == 0)
      return false;
    scan->decimals = point ? at_mark - __builtin_ctzll(point) - 1 : 0;
    scan->exponent_seen = true;
    const int digits_from = at_mark + 1 + (mark_sign != 0);
    const int exponent_digits = end - digits_from;
    scan->part_has_digits = exponent_digits > 0;
    scan->exponent_negative = mark_sign && line[at_mark + 1] == '-';
    if (want_exponent && exponent_digits > 0) {
      if (exponent_digits > 8)
        return false;
      scan->exponent_value = scan_digits_value(line + digits_from, (size_t)exponent_digits);
    }
  }
  scan->point_seen = point != 0;
  if (want_significant && mantissa_digits > 0) {
    const int leading_zeros = (int)scan_leading_zeros(
        line + __builtin_ctzll(classes->digit & bytes), (size_t)mantissa_digits);
    scan->significant = mantissa_digits - leading_zeros;
    scan->zeros =
        leading_zeros == mantissa_digits ? scan_real_record::only_zeros : scan_real_record::nonzero;
  }
  return true;
}

#endif  // FIELDPROBE_FIELD_MASKS_H
