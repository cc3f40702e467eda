// field_scan.cpp - the continued scans of one field over a byte range.
#include "field_scan.h"

#include <stddef.h>
#include <stdint.h>

// Returns count + more, stopping at the largest int32_t.
static int32_t count_more(int32_t count, ptrdiff_t more) {
  const int64_t sum = (int64_t)count + more;
  return sum < INT32_MAX ? (int32_t)sum : INT32_MAX;
}

const unsigned char *scan_skip_on(const unsigned char *from, const unsigned char *end) {
  const unsigned char *at = from;
  while (at < end) {
    const size_t run = scan_bytes_before(scan_whitespace_bytes(scan_load_word(at)));
    const size_t left = (size_t)(end - at);
    if (run < 8 && run < left)
      return at + run;  // at the whitespace byte, left unread
    at += run < left ? run : left;
  }
  return at;
}

const unsigned char *scan_integer_on(scan_integer_record *scan, const unsigned char *from,
                                     const unsigned char *end) {
  const unsigned char *at = from;
  while (at < end) {
    const uint64_t word = scan_load_word(at);
    const size_t run = scan_digit_run(at, end, word);
    if ((word ^ (scan_each_byte * '0')) & scan_first_bytes(run))
      scan->nonzero = true;
    scan->digit_seen = scan->digit_seen || run > 0;
    at += run;
    if (run < 8 && at != end)
      break;  // at the byte that ended the number, left unread
  }
  return at;
}

const unsigned char *scan_real_on(scan_real_record *scan, const unsigned char *from,
                                  const unsigned char *end) {
  const unsigned char *at = from;
  while (at < end) {
    const int c = *at;
    if (scan_is_digit(c) && !scan->exponent_seen) {
      // Up to eight mantissa digits at once: leading zeros do not count as
      // significant, every digit from the first non-zero one on does.
      scan->part_has_digits = true;
      scan->sign_allowed = false;
      const uint64_t word = scan_load_word(at);
      const size_t run = scan_digit_run(at, end, word);
      size_t counted = run;
      if (scan->significant == 0) {
        const size_t leading_zeros =
            scan_bytes_before((word ^ (scan_each_byte * '0')) & scan_first_bytes(run));
        counted = run - (leading_zeros < run ? leading_zeros : run);
        if (counted < run)
          scan->zeros = scan_real_record::only_zeros;
      }
      if (counted > 0) {
        scan->zeros = scan_real_record::nonzero;
        scan->significant = count_more(scan->significant, (ptrdiff_t)counted);
      }
      if (scan->point_seen)
        scan->decimals = count_more(scan->decimals, (ptrdiff_t)run);
      at += run;
      continue;
    }
    if ((c == '+' || c == '-') && scan->sign_allowed) {
      // A sign anywhere among the exponent's digits applies to the whole exponent.
      if (scan->exponent_seen && c == '-')
        scan->exponent_negative = true;
      scan->sign_allowed = false;
    } else if ((c == 'e' || c == 'E') && !scan->exponent_seen && scan->part_has_digits) {
      scan->exponent_seen = true;
      scan->sign_allowed = true;
      scan->part_has_digits = false;
    } else if (c == '.' && !scan->point_seen && !scan->exponent_seen) {
      scan->point_seen = true;
    } else if (scan_is_digit(c)) {  // after the exponent mark
      scan->part_has_digits = true;
      scan->exponent_value = scan_append_digit(scan->exponent_value, c - '0');
    } else {
      break;  // left unread
    }
    at++;
  }
  return at;
}

bool scan_integer_whole(const unsigned char *from, const unsigned char *end,
                        scan_integer_record *scan) {
  *scan = {};
  const unsigned char *at = from;
  // A sign is taken only as the field's first byte.
  if (*at == '+' || *at == '-') {
    scan->negative = *at == '-';
    at++;
  }
  return scan_integer_on(scan, at, end) == end;
}

bool scan_real_whole(const unsigned char *from, const unsigned char *end, scan_real_record *scan) {
  *scan = scan_real_start;
  return scan_real_on(scan, from, end) == end;
}
