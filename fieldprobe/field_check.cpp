// field_check.cpp - the input block, line record, error context and the field
// readers. Invariant: line_start <= input_next <= input_end <= data_end, all
// inside block; the current line is line_record followed by line_start up to
// input_next. input_end is data_end except where the line record's limit
// holds a long line back (refill then aborts as pushing the next byte would).
// The checkers' counts of digits (decimals, significant digits) are signed
// 32-bit and stop at 2^31 - 1 instead of overflowing (a line holds at most 2^30
// bytes); an exponent of any length and the precision it gives are signed 64-bit
// and stop at 2^63 - 1, so that a precision beyond 2^31 - 1 never meets an exact
// requirement, and its message states the precision as computed.
// Two ways through a line: line_passes() takes whole lines of the block whose
// fields are in their common shapes at once; any other line, and any line that
// fails, goes through read_char() and the field readers, whose scans try the
// common shapes first and fall back to byte-by-byte scans across refills. The
// messages and contexts come only from the second way.
#include "field_check.h"

#include <errno.h>
#include <stdarg.h>
#include <stdint.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <unistd.h>

#include "ending.h"

vector line_record;

// Sixteen bytes more than a block: the scans load one or two words of eight
// bytes from any place up to the end of the data, and mask off or ignore what
// lies beyond. Eight blanks follow the data of every read, so that a scan's
// run of digits or of other non-whitespace bytes always stops by the end of
// the data.
static unsigned char block[input_block_capacity + 16];
static size_t block_size = input_block_capacity;
const unsigned char *input_next = block;
const unsigned char *input_end = block;
static const unsigned char *line_start = block;  // the current line's first byte in the block
static const unsigned char *data_end = block;    // end of the bytes the last read gave
static bool input_ended = false;                 // a read gave end of input: no more reads
// Accepted lines lie in the block from copy_start to line_start until they are
// written to copy_out, in one write, before the block is read over or anything
// is said on standard error.
static const unsigned char *copy_start = block;
static FILE *copy_out;

// The most bytes line_record holds: the vector's slot limit for 1-byte elements.
static const uint64_t line_record_limit = (uint64_t)1 << 30;

void input_start(void) {
  input_next = input_end = line_start = data_end = copy_start = block;
  memset(block, ' ', 8);
  copy_out = nullptr;
  input_ended = false;
  if (line_record.storage)
    vector_free(&line_record);
  else
    vector_init(&line_record, 1);
}

void input_finish(void) {
  vector_free(&line_record);
}

void input_set_block_size(size_t bytes) {
  block_size = bytes < 1 ? 1 : bytes > input_block_capacity ? input_block_capacity : bytes;
}

// Reads up to block_size bytes from in into the block. Returns their number, 0
// at end of input (from then on without reading), or -1 with errno set.
static ssize_t read_data(FILE *in) {
  if (input_ended)
    return 0;
  ssize_t n;
  const int fd = fileno(in);
  if (fd < 0) {  // a stream without descriptor, such as a memory stream
    n = (ssize_t)fread(block, 1, block_size, in);
    if (n == 0 && ferror(in))
      return -1;
  } else {
    do
      n = read(fd, block, block_size);
    while (n < 0 && errno == EINTR);
    if (n < 0)
      return -1;
  }
  if (n == 0)
    input_ended = true;
  return n;
}

// read_data(), and the eight blanks after the data.
static ssize_t read_block(FILE *in) {
  ssize_t n = read_data(in);
  memset(block + (n > 0 ? n : 0), ' ', 8);
  return n;
}

// Moves the bytes of the open line from the block to line_record.
static void keep_line_part(void) {
  vector_append(&line_record, line_start, (uint64_t)(input_next - line_start));
  line_start = input_next;
}

// Sets input_end for the bytes from input_next to data_end, so that the line
// never outgrows line_record_limit unseen.
static void set_input_end(void) {
  const uint64_t room = line_record_limit - vector_size(&line_record);
  const uint64_t left = (uint64_t)(data_end - input_next);
  input_end = input_next + (left < room ? left : room);
}

void copy_accepted_lines(void) {
  if (copy_start != line_start)
    fwrite_unlocked(copy_start, 1, (size_t)(line_start - copy_start), copy_out);
  copy_start = line_start;
}

void flush_accepted_lines(void) {
  copy_accepted_lines();
  if (copy_out)
    fflush(copy_out);
}

bool input_refill(FILE *in) {
  copy_accepted_lines();
  keep_line_part();
  copy_start = line_start;
  if (input_next != data_end) {  // held back by the limit: the next byte overflows the record
    if (vector_size(&line_record) >= line_record_limit)
      vector_push_back(&line_record, input_next);  // aborts
    set_input_end();
    return true;
  }
  const ssize_t n = read_block(in);
  if (n < 0) {
    // Not an end of input: stopping here as if it were would pass unread lines.
    const int read_errno = errno;
    flush_accepted_lines();
    errno = read_errno;
    perror("stdin");
    end_process(1);
  }
  input_next = line_start = copy_start = block;
  data_end = block + n;
  set_input_end();
  return n > 0;
}

void flush_line(FILE *out) {
  // A line begun in an earlier block: the part kept in line_record goes out
  // now, the rest of it is the first of the accepted lines in this block.
  const uint64_t kept = vector_size(&line_record);
  if (kept > 0) {
    fwrite_unlocked(vector_at(&line_record, 0), 1, kept, out);
    vector_clear(&line_record);
  }
  copy_out = out;
  line_start = input_next;
}

unsigned long current_column(void) {
  return (unsigned long)(vector_size(&line_record) + (uint64_t)(input_next - line_start));
}

// Writes count blanks on out.
static void write_blanks(FILE *out, uint64_t count) {
  char chunk[4096];
  memset(chunk, ' ', sizeof chunk);
  while (count > 0) {
    const size_t part = count < sizeof chunk ? (size_t)count : sizeof chunk;
    fwrite(chunk, 1, part, out);
    count -= part;
  }
}

void show_error_context(FILE *out, FILE *in) {
  copy_accepted_lines();  // before reading the rest of the line reads over the block
  const uint64_t kept = vector_size(&line_record);
  const size_t here = (size_t)(input_next - line_start);
  const uint64_t n = kept + here;
  if (n == 0)
    return;
  const unsigned char *record = kept > 0 ? (const unsigned char *)vector_at(&line_record, 0) : nullptr;
  unsigned char last;
  if (here > 0) {
    if (kept > 0)  // no record storage to name otherwise
      fwrite(record, 1, kept, out);
    fwrite(line_start, 1, here - 1, out);
    last = input_next[-1];
  } else {
    fwrite(record, 1, kept - 1, out);
    last = record[kept - 1];
  }

  if (last != '\n') {
    // The rest of the line, not yet read: from the block, then from further reads.
    fwrite(&last, 1, 1, out);
    const unsigned char *from = input_next;
    const unsigned char *to = data_end;
    for (;;) {
      const unsigned char *newline = (const unsigned char *)memchr(from, '\n', (size_t)(to - from));
      if (newline) {
        fwrite(from, 1, (size_t)(newline - from), out);
        input_next = newline + 1;
        break;
      }
      fwrite(from, 1, (size_t)(to - from), out);
      const ssize_t got = read_block(in);
      if (got <= 0) {  // end of input, or a read error: the line ends here
        data_end = input_next = block;
        break;
      }
      from = block;
      to = data_end = block + got;
    }
  }
  fputc('\n', out);
  write_blanks(out, n - 1);
  fputs("^\n", out);

  vector_clear(&line_record);
  line_start = copy_start = input_next;  // the failing line is never copied
  set_input_end();
}

void fail_input(FILE *in, const char *format, ...) {
  flush_accepted_lines();
  va_list args;
  va_start(args, format);
  vfprintf(stderr, format, args);
  va_end(args);
  show_error_context(stderr, in);
  end_process(1);
}

static bool is_digit(int c) {
  return (unsigned)(c - '0') <= 9;
}

// The scans test eight bytes at once in a 64-bit word, the byte at the lowest
// address in the lowest bits; a test sets the high bit of each byte it holds for.
static_assert(__BYTE_ORDER__ == __ORDER_LITTLE_ENDIAN__, "the word tests take the first byte as the lowest");
static const uint64_t each_byte = 0x0101010101010101;
static const uint64_t high_bits = each_byte * 0x80;
static const uint64_t low_bits = each_byte * 0x7f;

static uint64_t load_word(const unsigned char *at) {
  uint64_t word;
  memcpy(&word, at, sizeof word);
  return word;
}

// The bytes of word that are 0.
static uint64_t zero_bytes(uint64_t word) {
  return ~(((word & low_bits) + low_bits) | word) & high_bits;
}

// The bytes of word that are not digits: with the digits turned into 0 to 9,
// adding 0x76 to the low seven bits carries into the high bit from 10 on.
static uint64_t nondigit_bytes(uint64_t word) {
  const uint64_t values = word ^ (each_byte * '0');
  return (((values & low_bits) + each_byte * 0x76) | values) & high_bits;
}

// The whitespace bytes of word: blanks, and the controls from tab to carriage return.
static uint64_t whitespace_bytes(uint64_t word) {
  const uint64_t low = word & low_bits;
  const uint64_t from_tab = low + each_byte * (0x80 - '\t');
  const uint64_t past_return = low + each_byte * (0x80 - '\r' - 1);
  return (zero_bytes(word ^ (each_byte * ' ')) | (from_tab & ~past_return & ~word)) & high_bits;
}

// The number of bytes before the first byte marked in bits, 8 when none is.
static size_t bytes_before(uint64_t bits) {
  return bits ? (size_t)__builtin_ctzll(bits) >> 3 : 8;
}

// The low count bytes of a word, count 0 to 8.
static uint64_t first_bytes(size_t count) {
  return count >= 8 ? ~(uint64_t)0 : ((uint64_t)1 << (8 * count)) - 1;
}

// The length of the run of digits at next, counting at most eight bytes and
// none at or past end.
static size_t digit_run(const unsigned char *next, const unsigned char *end, uint64_t word) {
  const size_t run = bytes_before(nondigit_bytes(word));
  const size_t left = (size_t)(end - next);
  return run < left ? run : left;
}

// The value of the count decimal digits at at, count 1 to 8, computed in one
// word: the digits moved to its top bytes, then pairs, fours and eights joined.
static uint32_t digits_value(const unsigned char *at, size_t count) {
  uint64_t word = (load_word(at) ^ (each_byte * '0')) << (8 * (8 - count));
  word = word * 10 + (word >> 8);
  word = ((word & 0x000000ff000000ff) * (100 + (1000000ull << 32)) +
          ((word >> 16) & 0x000000ff000000ff) * (1 + (10000ull << 32))) >>
         32;
  return (uint32_t)word;
}

// The length of the run at next of the bytes that marks() leaves unmarked. No
// bound: the runs of digits and of non-whitespace bytes stop by the end of the
// data, at the blanks after it, so they may pass input_end where the line
// record's limit holds it back.
// Runs up to 15 bytes long, the usual ones, are measured without a branch on
// their length, from two words.
[[gnu::always_inline]] static inline size_t run_at(const unsigned char *next,
                                                   uint64_t (*marks)(uint64_t)) {
  const size_t first = bytes_before(marks(load_word(next)));
  const size_t second = bytes_before(marks(load_word(next + 8)));
  const size_t run = first < 8 ? first : 8 + second;
  if (run < 16)
    return run;
  const unsigned char *at = next + 16;
  uint64_t bits;
  while ((bits = marks(load_word(at))) == 0)
    at += 8;
  return (size_t)(at - next) + ((size_t)__builtin_ctzll(bits) >> 3);
}

static size_t digits_at(const unsigned char *next) {
  return run_at(next, nondigit_bytes);
}

[[gnu::always_inline]] static inline size_t nonwhitespace_at(const unsigned char *next) {
  return run_at(next, whitespace_bytes);
}

void skip_field(FILE *in) {
  // The common case: the field ends before input_end.
  const unsigned char *stop = input_next + nonwhitespace_at(input_next);
  if (stop < input_end) {
    input_next = stop;
    return;
  }
  const unsigned char *next = input_next;
  const unsigned char *end = input_end;
  while (input_at_byte(&next, &end, in)) {
    const size_t run = bytes_before(whitespace_bytes(load_word(next)));
    const size_t left = (size_t)(end - next);
    if (run < 8 && run < left) {
      next += run;
      break;  // at the whitespace byte, left unread
    }
    next += run < left ? run : left;
  }
  input_next = next;
}

// The scan of an integer field byte by byte, across refills.
static void scan_integer(FILE *in, bool *negative, bool *digit_seen, bool *nonzero) {
  const unsigned char *next = input_next;
  const unsigned char *end = input_end;
  *negative = false;
  *digit_seen = false;
  // A sign is taken only as the field's first byte.
  if (input_at_byte(&next, &end, in) && (*next == '+' || *next == '-')) {
    *negative = *next == '-';
    next++;
  }
  uint64_t nonzero_digits = 0;
  while (input_at_byte(&next, &end, in)) {
    const uint64_t word = load_word(next);
    const size_t run = digit_run(next, end, word);
    nonzero_digits |= (word ^ (each_byte * '0')) & first_bytes(run);
    *digit_seen = *digit_seen || run > 0;
    next += run;
    if (run < 8 && next != end)
      break;  // at the byte that ended the number, left unread
  }
  input_next = next;
  *nonzero = nonzero_digits != 0;
}

// The scan of an integer field at from that ends before end: fills the three
// results and returns where the field ends, or returns null.
[[gnu::always_inline]] static inline const unsigned char *
scan_plain_integer(const unsigned char *from, const unsigned char *end, bool *negative,
                   bool *digit_seen, bool *nonzero) {
  const unsigned char *at = from;
  *negative = *at == '-';
  if (*at == '+' || *at == '-')
    at++;
  const unsigned char *digits = at;
  at += digits_at(at);
  if (at >= end)
    return nullptr;
  *digit_seen = at > digits;
  *nonzero = false;
  for (const unsigned char *digit = digits; digit < at; digit++) {
    if (*digit != '0') {
      *nonzero = true;
      break;
    }
  }
  return at;
}

// The integer tests in their order: the first that the field fails.
enum integer_outcome {
  integer_passes,
  no_digits,
  negative_refused,
  positive_refused,
  zero_refused,
};

[[gnu::always_inline]] static inline integer_outcome test_integer(field_kind kind, bool negative,
                                                                  bool digit_seen, bool nonzero) {
  if (!digit_seen)
    return no_digits;
  // -0 is not negative for u, and +0 not positive for n; U and N take neither.
  // (The kind first: it is the same at the same place on every line.)
  if ((kind == kind_positive || (kind == kind_nonnegative && nonzero)) && negative)
    return negative_refused;
  if ((kind == kind_negative || (kind == kind_nonpositive && nonzero)) && !negative)
    return positive_refused;
  if ((kind == kind_negative || kind == kind_positive) && !nonzero)
    return zero_refused;
  return integer_passes;
}

void check_integer_field(const field_spec *format, unsigned long line, FILE *in) {
  bool negative = false;
  bool digit_seen = false;
  bool nonzero = false;
  const unsigned char *stop =
      scan_plain_integer(input_next, input_end, &negative, &digit_seen, &nonzero);
  if (stop)
    input_next = stop;
  else
    scan_integer(in, &negative, &digit_seen, &nonzero);

  switch (test_integer(format->kind, negative, digit_seen, nonzero)) {
  case integer_passes:
    return;
  case no_digits:
    fail_input(in, "\nfieldprobe error:%lu:%lu: integer value has no digits.\n", line,
               current_column());
  case negative_refused:
    fail_input(in, "\nfieldprobe error:%lu:%lu: negative integer value not allowed by spec.\n",
               line, current_column());
  case positive_refused:
    fail_input(in, "\nfieldprobe error:%lu:%lu: negative or non-positive value expected by spec.\n",
               line, current_column());
  case zero_refused:
    fail_input(in, "\nfieldprobe error:%lu:%lu: non-zero value expected by spec.\n", line,
               current_column());
  }
}

// Returns count + more, stopping at the largest int32_t.
static int32_t count_more(int32_t count, ptrdiff_t more) {
  const int64_t sum = (int64_t)count + more;
  return sum < INT32_MAX ? (int32_t)sum : INT32_MAX;
}

// Returns value * 10 + digit, stopping at the largest int64_t.
static int64_t append_digit(int64_t value, int digit) {
  return value > (INT64_MAX - digit) / 10 ? INT64_MAX : value * 10 + digit;
}

// Returns whether measured meets the requirement (0 none, n exactly n, -n at least n).
static bool meets(int64_t measured, int32_t requirement) {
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

// What the scan of a real field found.
struct real_scan {
  bool point_seen;
  bool exponent_seen;
  bool part_has_digits;  // the mantissa's until the exponent mark, then the exponent's
  int32_t decimals;
  int32_t significant;
  enum { no_digit, only_zeros, nonzero } zeros;
  int64_t exponent_value;  // stops at the largest int64_t
  bool exponent_negative;
};

// The scan of a real field at from in its common shapes, ended by whitespace
// before end: an optional sign, digits, a point and digits, an exponent mark
// with an optional sign and digits. Fills scan and returns where the field
// ends, or returns null, having found another shape or end, for the general
// scan to take over. (It may read past end, up to the end of the data, only
// to find that.)
[[gnu::always_inline]] static inline const unsigned char *
scan_plain_real(const unsigned char *from, const unsigned char *end, real_scan *scan) {
  const unsigned char *at = from;
  if (*at == '+' || *at == '-')
    at++;
  const unsigned char *mantissa = at;
  const size_t whole_digits = digits_at(at);
  at += whole_digits;
  size_t fraction_digits = 0;
  if (*at == '.') {
    scan->point_seen = true;
    at++;
    fraction_digits = digits_at(at);
    at += fraction_digits;
  }
  const size_t digits = whole_digits + fraction_digits;
  scan->part_has_digits = digits > 0;
  if (digits > 0 && (*at == 'e' || *at == 'E')) {
    scan->exponent_seen = true;
    at++;
    scan->exponent_negative = *at == '-';
    at += *at == '+' || *at == '-';
    const size_t exponent_digits = digits_at(at);
    scan->part_has_digits = exponent_digits > 0;
    if (exponent_digits - 1 < 8) {  // 1 to 8 digits: below 2^31, no test needed
      scan->exponent_value = digits_value(at, exponent_digits);
    } else {
      for (size_t i = 0; i < exponent_digits; i++)
        scan->exponent_value = append_digit(scan->exponent_value, at[i] - '0');
    }
    at += exponent_digits;
  }
  if (at >= end || !is_whitespace(*at))
    return nullptr;

  // Leading zeros, the point skipped, do not count as significant.
  size_t leading_zeros = 0;
  if (whole_digits == 0 || *mantissa == '0') {
    const unsigned char *digit = mantissa;
    for (size_t seen = 0; seen < digits; seen++, digit++) {
      if (*digit == '.')
        digit++;
      if (*digit != '0')
        break;
      leading_zeros++;
    }
  }
  // The whole field lies in the block, so its counts are far below 2^31.
  scan->decimals = (int32_t)fraction_digits;
  scan->significant = (int32_t)(digits - leading_zeros);
  scan->zeros = digits == 0 ? real_scan::no_digit
                : leading_zeros == digits ? real_scan::only_zeros
                                          : real_scan::nonzero;
  return at;
}

// The scan of a real field byte by byte, in any shape and across refills.
static void scan_real(FILE *in, real_scan *scan) {
  bool sign_allowed = true;
  const unsigned char *next = input_next;
  const unsigned char *end = input_end;
  while (input_at_byte(&next, &end, in)) {
    const int c = *next;
    if (is_digit(c) && !scan->exponent_seen) {
      // Up to eight mantissa digits at once: leading zeros do not count as
      // significant, every digit from the first non-zero one on does.
      scan->part_has_digits = true;
      sign_allowed = false;
      const uint64_t word = load_word(next);
      const size_t run = digit_run(next, end, word);
      size_t counted = run;
      if (scan->significant == 0) {
        const size_t leading_zeros = bytes_before((word ^ (each_byte * '0')) & first_bytes(run));
        counted = run - (leading_zeros < run ? leading_zeros : run);
        if (counted < run)
          scan->zeros = real_scan::only_zeros;
      }
      if (counted > 0) {
        scan->zeros = real_scan::nonzero;
        scan->significant = count_more(scan->significant, (ptrdiff_t)counted);
      }
      if (scan->point_seen)
        scan->decimals = count_more(scan->decimals, (ptrdiff_t)run);
      next += run;
      continue;
    }
    if ((c == '+' || c == '-') && sign_allowed) {
      // A sign anywhere among the exponent's digits applies to the whole exponent.
      if (scan->exponent_seen && c == '-')
        scan->exponent_negative = true;
      sign_allowed = false;
    } else if ((c == 'e' || c == 'E') && !scan->exponent_seen && scan->part_has_digits) {
      scan->exponent_seen = true;
      sign_allowed = true;
      scan->part_has_digits = false;
    } else if (c == '.' && !scan->point_seen && !scan->exponent_seen) {
      scan->point_seen = true;
    } else if (is_digit(c)) {  // after the exponent mark
      scan->part_has_digits = true;
      scan->exponent_value = append_digit(scan->exponent_value, c - '0');
    } else {
      break;  // left unread
    }
    next++;
  }
  input_next = next;
}

// The real tests in their order: the first that the field fails.
enum real_outcome {
  real_passes,
  not_fixed,
  fixed_without_digits,
  not_scientific,
  exponent_without_digits,
  precision_differs,
  significance_differs,
};

// Tests scan against the field's format; sets *precision to the digits after
// the point once the value is written out in fixed notation (at most the
// largest int64_t).
[[gnu::always_inline]] static inline real_outcome test_real(const field_spec *format,
                                                            const real_scan *scan,
                                                            int64_t *precision) {
  if (format->kind == kind_fixed) {
    if (!scan->point_seen || scan->exponent_seen)
      return not_fixed;
    if (!scan->part_has_digits)
      return fixed_without_digits;
  } else if (format->kind == kind_scientific) {
    if (!scan->exponent_seen || scan->point_seen)
      return not_scientific;
    if (!scan->part_has_digits)
      return exponent_without_digits;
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
  if (!meets(*precision, format->precision))
    return precision_differs;

  // A value whose mantissa digits are all 0 has no significant digits to test.
  if (scan->zeros != real_scan::only_zeros &&
      !meets(scan->significant, format->significant_digits))
    return significance_differs;
  return real_passes;
}

void check_real_field(const field_spec *format, unsigned long line, FILE *in) {
  real_scan scan = {};
  const unsigned char *stop = scan_plain_real(input_next, input_end, &scan);
  if (stop) {
    input_next = stop;
  } else {
    scan = {};
    scan_real(in, &scan);
  }

  int64_t precision = 0;
  switch (test_real(format, &scan, &precision)) {
  case real_passes:
    return;
  case not_fixed:
    fail_input(in, "\nfieldprobe error:%lu:%lu: field is not in fixed decimal format.\n", line,
               current_column());
  case fixed_without_digits:
    fail_input(in, "\nfieldprobe error:%lu:%lu: fixed decimal field has no digits.\n", line,
               current_column());
  case not_scientific:
    fail_input(in, "\nfieldprobe error:%lu:%lu: field is not in scientific notation format.\n",
               line, current_column());
  case exponent_without_digits:
    fail_input(in,
               "\nfieldprobe error:%lu:%lu: scientific notation field has no exponent digits.\n",
               line, current_column());
  case precision_differs:
    fail_input(in, "\nfieldprobe error:%lu:%lu: value has precision of %lld, requires %s%lld.\n",
               line, current_column(), (long long)precision, bound_text(format->precision),
               count_of(format->precision));
  case significance_differs:
    fail_input(in,
               "\nfieldprobe error:%lu:%lu: value has %d significant digits, requires %s%lld.\n",
               line, current_column(), scan.significant, bound_text(format->significant_digits),
               count_of(format->significant_digits));
  }
}

const unsigned char *line_passes(const field_spec *specs, int count, const unsigned char *from,
                                const unsigned char *end) {
  const unsigned char *at = from;
  while (at < end && *at != '\n' && is_whitespace(*at))
    at++;
  if (at >= end || *at == '\n')
    return nullptr;  // an empty or blank line, or the end of the block
  for (int field = 0;;) {
    // A field, ended by a whitespace byte before end.
    const field_spec *format = &specs[field++];
    if (format->kind == kind_skip) {
      at += nonwhitespace_at(at);
      if (at >= end)
        return nullptr;
    } else if (format->kind <= kind_scientific) {
      real_scan scan = {};
      int64_t precision;
      at = scan_plain_real(at, end, &scan);
      if (!at || test_real(format, &scan, &precision) != real_passes)
        return nullptr;
    } else {
      bool negative = false, digit_seen = false, nonzero = false;
      at = scan_plain_integer(at, end, &negative, &digit_seen, &nonzero);
      if (!at || !is_whitespace(*at) ||
          test_integer(format->kind, negative, digit_seen, nonzero) != integer_passes)
        return nullptr;
    }
    // The whitespace up to the next field or the newline.
    while (*at != '\n') {
      at++;
      if (at >= end)
        return nullptr;
      if (!is_whitespace(*at)) {
        if (field == count)
          return nullptr;  // a field more than the line has formats for
        break;
      }
    }
    if (*at == '\n')
      return field == count ? at + 1 : nullptr;
  }
}
