// output_masks.cpp - OUTPUT words from byte masks. The rest of the line is sorted
// into masks once; each word is then a window of the masks that starts at its
// first byte. A word is a number when its bytes are digits, points, signs and
// exponent letters in the grammar's order: at most one exponent letter, with a
// point before it, an optional sign right after it and a digit after that; before
// it (or in the whole word, without one) a sign only as the first byte, at most one
// point and at least one digit.
#include "output_masks.h"

#include <limits.h>
#include <string.h>

#include "output_words.h"

static inline bool is_number_from_masks(uint64_t non_number, uint64_t point, uint64_t sign,
                                        uint64_t exponent, unsigned length) {
  uint64_t word = ((uint64_t)1 << length) - 1;
  if (non_number & word)
    return false;
  point &= word;
  sign &= word;
  exponent &= word;
  uint64_t digit = word & ~(point | sign | exponent);
  uint64_t mantissa = word;
  if (exponent) {
    if (exponent & (exponent - 1))
      return false;
    mantissa = exponent - 1;
    uint64_t tail = word & ~(mantissa | exponent);
    if (!(point & mantissa) || (point & tail) || (sign & tail & ~(exponent << 1)) ||
        !(digit & tail))
      return false;
  }
  uint64_t mantissa_points = point & mantissa;
  return !(sign & mantissa & ~(uint64_t)1) && !(mantissa_points & (mantissa_points - 1)) &&
         (digit & mantissa);
}

bool masked_is_number(uint64_t non_number, uint64_t point, uint64_t sign, uint64_t exponent,
                      unsigned length) {
  return is_number_from_masks(non_number, point, sign, exponent, length);
}

// The lines decided here fit in this many bytes, and so do their values.
enum { longest_line = 4095, most_groups = (longest_line + 63) / 64 };

// The masks the words need, of consecutive groups, and one more group past the
// text, all delimiters, so that a window may reach beyond it.
struct word_masks {
  uint64_t delimiters[most_groups + 1];  // blank, tab, newline, and every byte past the text
  uint64_t non_number[most_groups + 1];  // no digit, point, sign or exponent letter
  uint64_t points[most_groups + 1];
  uint64_t signs[most_groups + 1];
  uint64_t exponents[most_groups + 1];
  uint64_t colons[most_groups + 1];
};

// Bits from bit position from on of masks; with single, the text is one group and
// the bits past it are filler (ones for the delimiters, zeros otherwise).
template <bool single>
static inline uint64_t window(const uint64_t *masks, size_t from, uint64_t filler) {
  size_t group = single ? 0 : from / 64;
  unsigned offset = from % 64;
  if (offset == 0)
    return masks[group];
  uint64_t next = single ? filler : masks[group + 1];
  return masks[group] >> offset | next << (64 - offset);
}

// The words of text[0, length), sorted into masks; see masked_output_values().
template <bool single>
static bool decide_words(const word_masks &w, FILE *out, const char *text, size_t length,
                         char separator, char terminator) {
  const uint64_t ones = ~(uint64_t)0;
  // Room for a whole group's copy at the last value.
  char written[longest_line + 1 + 64];
  size_t used = 0;
  int values = 0;
  size_t at = 0;
  for (;;) {
    uint64_t before = window<single>(w.delimiters, at, ones);
    if (before == ones) {
      at += 64;
      if (at >= length)
        break;
      continue;
    }
    at += (size_t)__builtin_ctzll(~before);
    if (at >= length)
      break;
    uint64_t after = window<single>(w.delimiters, at, ones);
    if (after == 0)
      return false;  // a word of 64 bytes or more
    unsigned word_length = (unsigned)__builtin_ctzll(after);
    bool is_value;
    switch (text[at]) {
    case '"':
    case '\'':
    case '\\':
    case '`':
      return false;  // the warning
    case ':': {
      uint64_t colon = window<single>(w.colons, at, 0) & (((uint64_t)1 << word_length) - 1);
      if (word_length < 2 || colon != (1 | (uint64_t)1 << (word_length - 1)))
        return false;  // the error
      is_value = true;
      break;
    }
    default:
      is_value = is_number_from_masks(window<single>(w.non_number, at, 0),
                                      window<single>(w.points, at, 0),
                                      window<single>(w.signs, at, 0),
                                      window<single>(w.exponents, at, 0), word_length);
    }
    if (is_value) {
      if (values > 0)
        written[used++] = separator;
      // A word is shorter than 64 bytes, and 64 bytes are readable behind the
      // text: one copy of a fixed size.
      memcpy(written + used, text + at, 64);
      used += word_length;
      values++;
    }
    at += word_length;
  }
  value_count = values > INT_MAX - value_count ? INT_MAX : value_count + values;
  if (value_count != 0)
    written[used++] = terminator;
  if (used > 0)
    fwrite_unlocked(written, 1, used, out);
  return true;
}

bool masked_output_values(const byte_mask_ops *ops, FILE *out, const char *text, size_t length,
                          char separator, char terminator) {
  if (length > longest_line)
    return false;
  size_t groups = (length + 63) / 64;
  byte_masks masks[most_groups];
  ops->classify(text, groups, masks);

  word_masks w;
  uint64_t nul = 0;
  for (size_t g = 0; g < groups; g++) {
    const byte_masks &m = masks[g];
    uint64_t inside = length - 64 * g >= 64 ? ~(uint64_t)0
                                            : ((uint64_t)1 << (length - 64 * g)) - 1;
    nul |= m.nul & inside;
    w.delimiters[g] = m.newline | m.blank | ~inside;
    w.non_number[g] = ~(m.digit | m.point | m.sign | m.exponent);
    w.points[g] = m.point;
    w.signs[g] = m.sign;
    w.exponents[g] = m.exponent;
    w.colons[g] = m.colon;
  }
  // The words would end at the NUL.
  if (nul)
    return false;
  if (groups == 1)
    return decide_words<true>(w, out, text, length, separator, terminator);
  w.delimiters[groups] = ~(uint64_t)0;
  w.non_number[groups] = w.points[groups] = w.signs[groups] = w.exponents[groups] =
      w.colons[groups] = 0;
  return decide_words<false>(w, out, text, length, separator, terminator);
}
