// field_check.cpp - the input block, line record, error context and the field
// readers. Invariant: line_start <= input_next <= input_end <= data_end, all
// inside block; the current line is line_record followed by line_start up to
// input_next. input_end is data_end except where the line record's limit
// holds a long line back (refill then aborts as pushing the next byte would).
// The checkers' counts (decimals, significant digits, the exponent's value) are
// signed 32-bit and stop at 2^31 - 1 instead of overflowing.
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

// Eight bytes more than a block: the scans load eight bytes at a time from any
// place up to the end of the data, and mask off what lies beyond.
static unsigned char block[input_block_capacity + 8];
static size_t block_size = input_block_capacity;
const unsigned char *input_next = block;
const unsigned char *input_end = block;
static const unsigned char *line_start = block;  // the current line's first byte in the block
static const unsigned char *data_end = block;    // end of the bytes the last read gave
static bool input_ended = false;                 // a read gave end of input: no more reads

// The most bytes line_record holds: the vector's slot limit for 1-byte elements.
static const uint64_t line_record_limit = (uint64_t)1 << 30;

void input_start(void) {
  input_next = input_end = line_start = data_end = block;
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
static ssize_t read_block(FILE *in) {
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

bool input_refill(FILE *in) {
  keep_line_part();
  if (input_next != data_end) {  // held back by the limit: the next byte overflows the record
    if (vector_size(&line_record) >= line_record_limit)
      vector_push_back(&line_record, input_next);  // aborts
    set_input_end();
    return true;
  }
  const ssize_t n = read_block(in);
  if (n < 0) {
    // Not an end of input: stopping here as if it were would pass unread lines.
    perror("stdin");
    end_process(1);
  }
  input_next = line_start = block;
  data_end = block + n;
  set_input_end();
  return n > 0;
}

void flush_line(FILE *out) {
  const uint64_t kept = vector_size(&line_record);
  if (kept > 0) {
    fwrite_unlocked(vector_at(&line_record, 0), 1, kept, out);
    vector_clear(&line_record);
  }
  if (input_next != line_start)
    fwrite_unlocked(line_start, 1, (size_t)(input_next - line_start), out);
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
  line_start = input_next;
  set_input_end();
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

void skip_field(FILE *in) {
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

void check_integer_field(const field_spec *spec, unsigned long line, FILE *in) {
  const unsigned char *next = input_next;
  const unsigned char *end = input_end;
  bool negative = false;
  bool digit_seen = false;
  bool nonzero = false;
  // A sign is taken only as the field's first byte.
  if (input_at_byte(&next, &end, in) && (*next == '+' || *next == '-')) {
    negative = *next == '-';
    next++;
  }
  uint64_t nonzero_digits = 0;
  while (input_at_byte(&next, &end, in)) {
    const uint64_t word = load_word(next);
    const size_t run = digit_run(next, end, word);
    nonzero_digits |= (word ^ (each_byte * '0')) & first_bytes(run);
    digit_seen = digit_seen || run > 0;
    next += run;
    if (run < 8 && next != end)
      break;  // at the byte that ended the number, left unread
  }
  input_next = next;
  nonzero = nonzero_digits != 0;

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

// Returns count + more, stopping at the largest int32_t.
static int32_t count_more(int32_t count, ptrdiff_t more) {
  const int64_t sum = (int64_t)count + more;
  return sum < INT32_MAX ? (int32_t)sum : INT32_MAX;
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

  const unsigned char *next = input_next;
  const unsigned char *end = input_end;
  while (input_at_byte(&next, &end, in)) {
    const int c = *next;
    if (is_digit(c) && !exponent_seen) {
      // Up to eight mantissa digits at once: leading zeros do not count as
      // significant, every digit from the first non-zero one on does.
      part_has_digits = true;
      sign_allowed = false;
      const uint64_t word = load_word(next);
      const size_t run = digit_run(next, end, word);
      size_t counted = run;
      if (significant == 0) {
        const size_t leading_zeros = bytes_before((word ^ (each_byte * '0')) & first_bytes(run));
        counted = run - (leading_zeros < run ? leading_zeros : run);
        if (counted < run)
          zeros = only_zeros;
      }
      if (counted > 0) {
        zeros = nonzero;
        significant = count_more(significant, (ptrdiff_t)counted);
      }
      if (point_seen)
        decimals = count_more(decimals, (ptrdiff_t)run);
      next += run;
      continue;
    }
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
    } else if (is_digit(c)) {  // after the exponent mark
      part_has_digits = true;
      exponent_value = append_digit(exponent_value, c - '0');
    } else {
      break;  // left unread
    }
    next++;
  }
  input_next = next;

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
