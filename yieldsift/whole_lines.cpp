// whole_lines.cpp - whole lines from byte masks (the rule is in whole_lines.h).
//
// The words of a group are the bytes other than blank, tab and newline (w); a
// word starts where w follows a delimiter and ends at the delimiter after it. What
// a word holds is gathered by sums: adding to w a set x of the word's bytes
// carries out of every run of w that holds a bit of x, so (w + x) & ~w marks the
// delimiter after each word that has one. The bits of the sum inside a run are x
// less its lowest possible bit, so (w + x) & x is not empty in a word that holds
// two bits of x or more, and w & (w + x) is the part of the word before its first
// bit of x. Sums carry from group to group, and so do the bits that look back one
// byte, so a word may cross any number of groups. Nothing is carried into the
// first byte after a delimiter: the masks may start afresh at any such byte.
//
// Each word sets its bits of wrong (word_checks(), number_checks()) between its
// first byte and its end when it is not a value, and none when it is: the lines
// whose words hold no such bit and stand one delimiter apart are copied whole,
// with each delimiter made the separator; on other lines each run of values one
// delimiter apart is copied whole, and the words that are no value are skipped or,
// when they would draw a message, leave the line to the exact path. A window keeps
// running counts of its bad bytes (wrong, or a gap) and of its word ends, so that a
// line that lies in it is decided and counted without a loop over its groups, and
// one with skipped words is walked from bad byte to bad byte.
#include "whole_lines.h"

#include <limits.h>
#include <stdint.h>
#include <string.h>

#include "output_words.h"

#if defined(__x86_64__)
#include <immintrin.h>
#endif

// The bytes of a group of the masks, and the bit of its last byte.
static const size_t group_size = 64;
static const size_t last_bit = group_size - 1;

// Returns a + b + *carry, and leaves in *carry the carry out of it (0 or 1).
[[gnu::always_inline]] static inline uint64_t add_carried(uint64_t a, uint64_t b, uint64_t *carry) {
#if defined(__x86_64__)
  unsigned long long sum;
  *carry = _addcarry_u64((unsigned char)*carry, a, b, &sum);
  return sum;
#else
  uint64_t sum = a + b;
  uint64_t out = sum < a;
  sum += *carry;
  *carry = out | (sum < *carry);
  return sum;
#endif
}

// What one group passes to the next in word_checks(): the bits that look back
// one byte (byte 63 of the group, as bit 0) and the carry of the sum.
struct word_carry {
  uint64_t word;         // byte 63 is in a word
  uint64_t colon;        // byte 63 is a colon
  uint64_t colon_word;   // byte 63 is in a word that starts with a colon
  uint64_t inner_colon;  // byte 63 is a colon after such a word's first byte
  uint64_t lone_colon;   // byte 63 is a colon that starts a word
  uint64_t sum;          // the carry of the sum of the colon words
};

// What one group passes to the next in number_checks(), as word_carry does.
struct number_carry {
  uint64_t exponent;      // byte 63 is an exponent letter in a number candidate
  uint64_t tail;          // byte 63 is an exponent letter or a sign
  uint64_t signed_start;  // byte 63 is a sign that starts a word
  uint64_t first_point;   // byte 63 is a point that starts a word's mantissa
  uint64_t sums[2];       // the carries of the sums of exponent letters and of points
};

// Both, after the last group of a window.
struct check_carry {
  word_carry words;
  number_carry numbers;
};

// The words of one group, bit i for byte i.
struct group_check {
  uint64_t start;  // a word's first byte
  uint64_t end;    // the delimiter after a word
  uint64_t wrong;  // where a word is seen to be no value: in the word or at its end
  uint64_t gap;    // a delimiter right after another one, or a NUL
  uint64_t bad;    // wrong or gap
};

// What word_checks() leaves to number_checks() of one group.
struct number_words {
  uint64_t number;  // the bytes of the words that do not start with a colon
  uint64_t end;     // the delimiter after such a word
};

// A word is a value when it holds no bit of wrong from its first byte to the
// delimiter after it, its end; the bits of wrong a word sets lie there too. The
// checks are made in two passes over a window's groups, each with few enough
// carries to keep them in registers: word_checks() finds the words and checks
// those that start with a colon as colon-quoted words (a colon after its first
// byte only as its last byte, at least two bytes); number_checks() checks every
// other word as a number: no byte outside the four classes of numbers, no second
// exponent letter or point, no point after the exponent letter, a sign only first
// or right after the exponent letter, a digit first after the sign or after a
// point there, no exponent letter or sign last, and no exponent letter without a
// point.

// The words of the group of classes m, carried on from the group before by
// *carry: sets *c but for the checks of numbers, and *n for them.
[[gnu::always_inline]] static inline void word_checks(const byte_masks &m, word_carry *carry,
                                                      group_check *c, number_words *n) {
  uint64_t delimiter = m.newline | m.blank;
  uint64_t word = ~delimiter;
  uint64_t before = word << 1 | carry->word;
  uint64_t start = word & ~before;
  uint64_t end = delimiter & before;

  uint64_t opening = start & m.colon;
  uint64_t colon_word = word & ~add_carried(word, opening, &carry->sum);
  uint64_t inner = m.colon & colon_word & ~start;
  uint64_t colon_before = colon_word << 1 | carry->colon_word;
  uint64_t colon_wrong = ((inner << 1 | carry->inner_colon) & word) |
                         (end & colon_before & ~(m.colon << 1 | carry->colon)) |
                         (end & (opening << 1 | carry->lone_colon));

  carry->word = word >> last_bit;
  carry->colon = m.colon >> last_bit;
  carry->colon_word = colon_word >> last_bit;
  carry->inner_colon = inner >> last_bit;
  carry->lone_colon = opening >> last_bit;
  *c = {start, end, colon_wrong, (delimiter & ~before) | m.nul, 0};
  *n = {word & ~colon_word, end & ~colon_before};
}

// Adds to c->wrong the checks of the numbers n of the group of classes m, carried
// on from the group before by *carry.
[[gnu::always_inline]] static inline void number_checks(const byte_masks &m, const number_words &n,
                                                        number_carry *carry, group_check *c) {
  uint64_t number = n.number;
  uint64_t start = c->start;
  uint64_t exponent = m.exponent & number;
  uint64_t exponent_sum = add_carried(number, exponent, &carry->sums[0]);
  uint64_t has_exponent = exponent_sum & ~number;
  uint64_t after = number & ~exponent_sum;
  uint64_t points = m.point & number;
  uint64_t point_sum = add_carried(number, points, &carry->sums[1]);
  uint64_t has_point = point_sum & ~number;
  uint64_t signed_start = start & m.sign;
  uint64_t first = (start & ~m.sign) | (signed_start << 1 | carry->signed_start);
  uint64_t first_point = first & points;
  uint64_t tail = m.exponent | m.sign;
  c->wrong |= (number & ~(m.digit | m.point | m.sign | m.exponent)) | (exponent_sum & exponent) |
              (point_sum & points) | (points & after) |
              (m.sign & number & ~start & ~(exponent << 1 | carry->exponent)) |
              (first & number & ~m.digit & ~m.point) |
              ((first_point << 1 | carry->first_point) & ~m.digit) |
              (n.end & ((tail << 1 | carry->tail) | (has_exponent & ~has_point)));

  carry->exponent = exponent >> last_bit;
  carry->tail = tail >> last_bit;
  carry->signed_start = signed_start >> last_bit;
  carry->first_point = first_point >> last_bit;
}

// Groups classified at a time at most; a run of OUTPUT lines takes this many.
static const size_t class_groups = 64;

// One call's scan: the data, the classes and checks of a window of 64-byte groups
// that starts at any byte, and the values written so far.
struct scan {
  whole_lines_run *run;
  const char *data;
  size_t available;                    // bytes of the data
  size_t groups;                       // its groups, the last one partial
  byte_masks classes[class_groups];    // of the groups from origin on
  group_check checks[class_groups];    // of the same groups
  size_t bad_before[class_groups];     // 1 + the window's last bad byte before group i; 0: none
  unsigned ends_before[class_groups];  // the window's ends before group i
  size_t origin;                       // the window's first byte
  size_t window_count;                 // its groups
  check_carry carry;                   // after the window's last group
  bool streak;                         // the line before was an OUTPUT line
  size_t after_output;                 // the byte after the last OUTPUT line taken
  char *written;                       // the end of the values written
  bool any_value;                      // value_count is not 0, or a value was written
  long long values;                    // values written in this call
};

// make_window_in() and take_output_line_in() in one copy of the scan, which hands
// them down to where they are called, so that they are called directly.
typedef void (*window_function)(scan *sc, size_t origin, size_t last);
typedef bool (*output_line_function)(scan *sc, size_t words, size_t newline);

// The number of bits set in x, as sums of bit fields: the compiler makes them the
// processor's one instruction in the scan built for the bit instructions, while
// the baseline, which lacks it, keeps them.
[[gnu::always_inline]] static inline unsigned bit_count(uint64_t x) {
  x -= (x >> 1) & 0x5555555555555555;
  x = (x & 0x3333333333333333) + ((x >> 2) & 0x3333333333333333);
  x = (x + (x >> 4)) & 0x0f0f0f0f0f0f0f0f;
  return (unsigned)((x * 0x0101010101010101) >> 56);
}

// Makes the window of the groups from byte origin on that the line whose last byte
// is at last needs (in a run of OUTPUT lines, as many as the window holds): carried
// on from the window before when origin follows it, afresh otherwise (origin must
// then be the first byte after a delimiter, from which on the words are all that
// count).
[[gnu::always_inline]] static inline void make_window_in(scan *sc, size_t origin, size_t last) {
  size_t count = sc->streak ? class_groups : (last - origin) / group_size + 1;
  if (count > class_groups)
    count = class_groups;
  size_t most = (sc->available - origin + last_bit) / group_size;
  if (count > most)
    count = most;
  if (origin != sc->origin + group_size * sc->window_count)
    sc->carry = {};
  sc->run->masks->classify(sc->data + origin, count, sc->classes);
  number_words numbers[class_groups];
  word_carry words = sc->carry.words;  // in registers, apart from what is stored
  for (size_t i = 0; i < count; i++)
    word_checks(sc->classes[i], &words, &sc->checks[i], &numbers[i]);
  sc->carry.words = words;
  number_carry number = sc->carry.numbers;
  size_t last_bad = 0;
  unsigned ends = 0;
  for (size_t i = 0; i < count; i++) {
    group_check &c = sc->checks[i];
    number_checks(sc->classes[i], numbers[i], &number, &c);
    sc->bad_before[i] = last_bad;
    sc->ends_before[i] = ends;
    uint64_t bad = c.wrong | c.gap;
    c.bad = bad;
    if (bad)
      last_bad = origin + group_size * i + group_size - (size_t)__builtin_clzll(bad);
    ends += bit_count(c.end);
  }
  sc->carry.numbers = number;
  sc->origin = origin;
  sc->window_count = count;
}

// Whether the line whose words start at words and whose last byte is at last fits in
// one window.
[[gnu::always_inline]] static inline bool fits_window(size_t words, size_t last) {
  return (last - words) / group_size + 1 < class_groups;
}

// Returns the place in the window of the group that holds byte at of the line
// whose words start at words and whose last byte is at last, making the window
// first when it lacks that group: from the group after the window when at lies
// there and the line does not fit in a window, otherwise from words, so that a
// line that fits in one finds all its groups there.
[[gnu::always_inline]] static inline size_t window_place(scan *sc, size_t at, size_t words,
                                                         size_t last, window_function make_window) {
  size_t place = (at - sc->origin) / group_size;
  if (at < sc->origin || place >= sc->window_count) {
    size_t next = sc->origin + group_size * sc->window_count;
    bool follows = at >= next && at - next < group_size;
    make_window(sc, follows && (at == words || !fits_window(words, last)) ? next : words, last);
    place = (at - sc->origin) / group_size;
  }
  return place;
}

// Returns whether the byte begins a word that draws the quoting warning.
[[gnu::always_inline]] static inline bool is_quoting(char c) {
  return c == '"' || c == '\'' || c == '\\' || c == '`';
}

// The bits of the group whose first byte is at base that lie in data[first, newline]
// (first may lie inside the group, where a window that starts afresh puts the bytes
// already looked at).
[[gnu::always_inline]] static inline uint64_t line_range(size_t base, size_t first,
                                                         size_t newline) {
  uint64_t range = ~(uint64_t)0;
  if (first > base)
    range <<= first - base;
  if (newline - base < last_bit)
    range &= ~(uint64_t)0 >> (last_bit - (newline - base));
  return range;
}

// Ends the values of a line written up to at, line_values of them.
[[gnu::always_inline]] static inline void end_line(scan *sc, char *at, long long line_values) {
  sc->values += line_values;
  if (line_values > 0)
    sc->any_value = true;
  if (sc->any_value)
    *at++ = sc->run->terminator;
  sc->written = at;
}

// Copies the run of values data[start, end), values one delimiter apart, to at,
// each delimiter made the separator; returns the end of the copy. Writes and reads
// up to 63 bytes more, which must be free and readable. Without vector registers,
// a run in the window is copied with memcpy() and its delimiters, found from the
// window's masks, are then made the separator one by one.
[[gnu::always_inline]] static inline char *copy_run(const scan *sc, char *at, size_t start,
                                                    size_t end) {
  const size_t origin = sc->origin;
  if (sc->run->masks->wide || start < origin || end > origin + group_size * sc->window_count) {
    sc->run->masks->copy_blanks_made(at, sc->data + start, end - start, sc->run->separator);
    return at + (end - start);
  }
  memcpy(at, sc->data + start, end - start);
  for (size_t place = (start - origin) / group_size; origin + group_size * place < end; place++) {
    size_t base = origin + group_size * place;
    for (uint64_t blanks = sc->classes[place].blank & line_range(base, start, end - 1); blanks;
         blanks &= blanks - 1)
      at[base + (size_t)__builtin_ctzll(blanks) - start] = sc->run->separator;
  }
  return at + (end - start);
}

// The common OUTPUT line, whose every word is a value and whose words stand one
// delimiter apart, with none before the first or after the last: its values are
// its bytes with each delimiter made the separator. Writes them for the line whose
// words lie in data[words, newline) and returns true, or returns false, having
// written and counted nothing, for any other line.
[[gnu::always_inline]] static inline bool copy_values_line(scan *sc, size_t words, size_t newline,
                                                           window_function make_window) {
  long long line_values = 0;
  const bool wide = sc->run->masks->wide;
  char *at = sc->written;
  for (size_t low = words;;) {
    size_t place = window_place(sc, low, words, newline, make_window);
    size_t base = sc->origin + group_size * place;
    const group_check &c = sc->checks[place];
    uint64_t range = line_range(base, low, newline);
    if ((c.wrong | c.gap) & range)
      return false;
    line_values += bit_count(c.end & range);
    // Without vector registers, each group's part while its masks are at hand
    // (what is written counts only once the line is taken).
    size_t high = newline - base < group_size ? newline : base + group_size;
    if (!wide && high > low)
      at = copy_run(sc, at, low, high);
    if (newline - base < group_size)
      break;
    low = base + group_size;
  }
  // 64 bytes are readable behind the data and free behind the values.
  if (wide)
    at = copy_run(sc, at, words, newline);
  end_line(sc, at, line_values);
  return true;
}

// The ends of the window in [origin, at] (at in the window).
[[gnu::always_inline]] static inline unsigned ends_through(const scan *sc, size_t at) {
  size_t place = (at - sc->origin) / group_size;
  uint64_t through = ~(uint64_t)0 >> (last_bit - (at - sc->origin) % group_size);
  return sc->ends_before[place] + bit_count(sc->checks[place].end & through);
}

// copy_values_line() for a line whose groups all lie in the window: its bad bytes
// and its ends are found from the window's running counts, with no loop over its
// groups.
[[gnu::always_inline]] static inline bool copy_values_in_window(scan *sc, size_t words,
                                                                size_t newline) {
  const size_t origin = sc->origin;
  size_t last = (newline - origin) / group_size;
  uint64_t through =
      ~(uint64_t)0 >> (last_bit - (newline - origin) % group_size);  // up to the newline
  unsigned line_values;
  if ((words - origin) / group_size == last) {  // a line in one group
    uint64_t range = through & (~(uint64_t)0 << (words - origin) % group_size);
    if (sc->checks[last].bad & range)
      return false;
    line_values = bit_count(sc->checks[last].end & range);
  } else {
    uint64_t bad = sc->checks[last].bad & through;
    size_t last_bad = bad ? origin + group_size * last + group_size - (size_t)__builtin_clzll(bad)
                          : sc->bad_before[last];
    if (last_bad > words)
      return false;
    line_values = ends_through(sc, newline) - (words > origin ? ends_through(sc, words - 1) : 0);
  }
  char *at = copy_run(sc, sc->written, words, newline);
  end_line(sc, at, line_values);
  return true;
}

// The first byte at or after at and up to last (both in the window) whose bit is set
// in the masks of field of the window's groups; last + 1 when none is.
[[gnu::always_inline]] static inline size_t next_bit(const scan *sc, uint64_t group_check::*field,
                                                     size_t at, size_t last) {
  size_t place = (at - sc->origin) / group_size;
  uint64_t bits = sc->checks[place].*field & (~(uint64_t)0 << (at - sc->origin) % group_size);
  size_t end_place = (last - sc->origin) / group_size;
  while (!bits) {
    if (++place > end_place)
      return last + 1;
    bits = sc->checks[place].*field;
  }
  size_t found = sc->origin + group_size * place + (size_t)__builtin_ctzll(bits);
  return found <= last ? found : last + 1;
}

// The last word start at or before at, one that lies at or after low (both in the
// window).
[[gnu::always_inline]] static inline size_t start_before(const scan *sc, size_t at, size_t low) {
  size_t place = (at - sc->origin) / group_size;
  uint64_t bits =
      sc->checks[place].start & (~(uint64_t)0 >> (last_bit - (at - sc->origin) % group_size));
  while (!bits && place > (low - sc->origin) / group_size)
    bits = sc->checks[--place].start;
  return sc->origin + group_size * place + last_bit - (size_t)__builtin_clzll(bits);
}

// The line whose groups all lie in the window and whose words that are no value
// are skipped silently: its runs of values are copied whole, found from the bits of
// wrong and gap alone, which few of its bytes hold. Returns false, having written
// and counted nothing, for a line that holds a NUL or a word that draws a message.
[[gnu::always_inline]] static inline bool skip_words_in_window(scan *sc, size_t words,
                                                               size_t newline) {
  const size_t origin = sc->origin;
  for (size_t place = (words - origin) / group_size; place <= (newline - origin) / group_size;
       place++)
    if (sc->classes[place].nul & line_range(origin + group_size * place, words, newline))
      return false;  // the words would end at the NUL
  char *at = sc->written;
  bool any = false;  // a run of values was copied
  unsigned skipped = 0;
  // Each turn starts at a word's first byte or at a delimiter that follows another.
  for (size_t low = words; low <= newline;) {
    size_t bad = next_bit(sc, &group_check::bad, low, newline);
    size_t run_end, next;  // the delimiter after the run of values, where to go on
    if (bad > newline) {
      run_end = newline;
      next = newline + 1;
    } else if (sc->checks[(bad - origin) / group_size].gap >> (bad - origin) % group_size & 1) {
      run_end = bad - 1;
      next = next_bit(sc, &group_check::start, bad, newline);
    } else {
      size_t wrong = bad;
      size_t word = start_before(sc, wrong, low);  // the word that holds wrong or ends there
      char first = sc->data[word];
      if (first == ':' || is_quoting(first))
        return false;  // the error or the warning
      skipped++;
      run_end = word - 1;
      next = next_bit(sc, &group_check::end, word + 1, newline) + 1;
    }
    if (run_end > low) {
      if (any)
        *at++ = sc->run->separator;
      at = copy_run(sc, at, low, run_end);
      any = true;
    }
    low = next;
  }
  unsigned line_values =
      ends_through(sc, newline) - (words > origin ? ends_through(sc, words - 1) : 0) - skipped;
  end_line(sc, at, line_values);
  return true;
}

// The values of one line as they are gathered: runs of values one delimiter
// apart, each copied whole once the next value does not follow it.
struct value_runs {
  char *at;      // the end of the values copied
  size_t start;  // the run not copied yet: data[start, end)
  size_t end;
  bool in_run;       // whether there is one
  long long values;  // values of the line so far
};

// Adds count values that stand one delimiter apart in data[start, end).
[[gnu::always_inline]] static inline void add_values(const scan *sc, value_runs *r, size_t start,
                                                     size_t end, long long count) {
  r->values += count;
  if (r->in_run && start == r->end + 1) {
    r->end = end;
    return;
  }
  if (r->in_run) {
    r->at = copy_run(sc, r->at, r->start, r->end);
    *r->at++ = sc->run->separator;
  }
  r->in_run = true;
  r->start = start;
  r->end = end;
}

// A word that runs on into the next group, as the walk over a line's groups
// carries it.
struct open_word {
  bool any;      // whether there is one
  size_t start;  // its first byte
  bool wrong;    // whether it was seen to be no value
};

// The walk over the groups of one line: the values gathered, and the word that
// runs on into the next group.
struct word_walk {
  value_runs runs;
  open_word open;
};

// Ends the word whose first byte is at start, seen to be no value or not (wrong),
// at the delimiter end: adds its value, or skips it. Returns false for a word that
// draws a message.
[[gnu::always_inline]] static inline bool end_word(const scan *sc, value_runs *runs, size_t start,
                                                   size_t end, bool wrong) {
  if (!wrong) {
    add_values(sc, runs, start, end, 1);
    return true;
  }
  char first = sc->data[start];
  return first != ':' && !is_quoting(first);  // otherwise the error or the warning
}

// Takes at once the words of the group whose first byte is at base from its next
// start on, words that are all values one delimiter apart (starts and ends: their
// bits in the line); the last one may run on into the next group.
[[gnu::always_inline]] static inline void take_clean_words(const scan *sc, word_walk *walk,
                                                           size_t base, uint64_t starts,
                                                           uint64_t ends) {
  uint64_t last_start = (uint64_t)1 << (last_bit - __builtin_clzll(starts));
  uint64_t whole = ends & (last_start - 1);  // the ends of the words before the last
  uint64_t last_end = ends & ~(last_start - 1);
  size_t first = base + (size_t)__builtin_ctzll(starts);
  if (last_end)
    add_values(sc, &walk->runs, first, base + (size_t)__builtin_ctzll(last_end),
               bit_count(whole) + 1);
  else if (whole)
    add_values(sc, &walk->runs, first, base + last_bit - (size_t)__builtin_clzll(whole),
               bit_count(whole));
  if (!last_end)
    walk->open = {true, base + (size_t)__builtin_ctzll(last_start), false};
}

// Takes the words of the group at place in the window whose bits lie in range (the
// line's): the word carried from the group before first, then each word in turn,
// or all the rest at once when they are values one delimiter apart. Returns false
// for a line that is the exact path's.
[[gnu::always_inline]] static inline bool take_group_words(const scan *sc, word_walk *walk,
                                                           size_t place, uint64_t range) {
  const group_check &c = sc->checks[place];
  const size_t base = sc->origin + group_size * place;
  uint64_t starts = c.start & range, ends = c.end & range;
  if (walk->open.any) {
    // A window made afresh may hold earlier bytes of the group: range, not the
    // group, is the word's.
    uint64_t span = ends ? range & ((ends & -ends) | ((ends & -ends) - 1)) : range;
    bool wrong = walk->open.wrong || (c.wrong & span);
    if (!ends) {
      walk->open.wrong = wrong;
      return true;
    }
    walk->open.any = false;
    if (!end_word(sc, &walk->runs, walk->open.start, base + (size_t)__builtin_ctzll(ends), wrong))
      return false;
    ends &= ends - 1;
  }
  while (starts) {
    if (!((c.wrong | c.gap) & range & -(starts & -starts))) {
      take_clean_words(sc, walk, base, starts, ends);
      return true;
    }
    uint64_t start_bit = starts & -starts;
    starts ^= start_bit;
    size_t start = base + (size_t)__builtin_ctzll(start_bit);
    uint64_t span = -start_bit;  // the word's bits in the group, from its first byte on
    if (!ends) {
      walk->open = {true, start, (c.wrong & span) != 0};
      return true;
    }
    uint64_t end_bit = ends & -ends;
    ends ^= end_bit;
    span &= end_bit | (end_bit - 1);
    if (!end_word(sc, &walk->runs, start, base + (size_t)__builtin_ctzll(end_bit),
                  (c.wrong & span) != 0))
      return false;
  }
  return true;
}

// Writes the values of the OUTPUT line whose words lie in data[words, newline),
// walked group by group, and returns true; returns false, having written and
// counted nothing, for a line that is the exact path's. Values that stand one
// delimiter apart are copied as one run.
[[gnu::always_inline]] static inline bool walk_output_line(scan *sc, size_t words, size_t newline,
                                                           window_function make_window) {
  word_walk walk = {{sc->written, 0, 0, false, 0}, {false, 0, false}};
  for (size_t low = words;;) {
    size_t place = window_place(sc, low, words, newline, make_window);
    size_t base = sc->origin + group_size * place;
    uint64_t range = line_range(base, low, newline);
    if (sc->classes[place].nul & range)
      return false;  // the words would end at the NUL
    if (!take_group_words(sc, &walk, place, range))
      return false;
    // Without vector registers, the run so far while the masks of its groups are at
    // hand: the rest of it follows on at runs.at.
    value_runs &runs = walk.runs;
    if (!sc->run->masks->wide && runs.in_run && runs.start < runs.end) {
      runs.at = copy_run(sc, runs.at, runs.start, runs.end);
      runs.start = runs.end;
    }
    if (newline - base < group_size)
      break;
    low = base + group_size;
  }
  if (walk.runs.in_run)
    walk.runs.at = copy_run(sc, walk.runs.at, walk.runs.start, walk.runs.end);
  end_line(sc, walk.runs.at, walk.runs.values);
  return true;
}

// The OUTPUT line whose words lie in data[words, newline) when it fits in one
// window and is common: its values written from the window's masks without a walk
// over its words (true), or nothing done (false).
[[gnu::always_inline]] static inline bool take_common_line(scan *sc, size_t words, size_t newline,
                                                           window_function make_window) {
  // A longer line would be classified again from its start when it is not common.
  if (!fits_window(words, newline))
    return false;
  window_place(sc, words, words, newline, make_window);
  if (newline - sc->origin < group_size * sc->window_count)
    return copy_values_in_window(sc, words, newline) || skip_words_in_window(sc, words, newline);
  return copy_values_line(sc, words, newline, make_window);
}

// Writes the values of the OUTPUT line whose words lie in data[words, newline),
// newline being its newline, and returns true; returns false, having written and
// counted nothing, when the line is the exact path's.
[[gnu::always_inline]] static inline bool take_output_line_in(scan *sc, size_t words,
                                                              size_t newline,
                                                              window_function make_window) {
  if (__builtin_expect(take_common_line(sc, words, newline, make_window), true))
    return true;
  return walk_output_line(sc, words, newline, make_window);
}

// What take_line() did with a line.
enum line_taken { line_left, line_ignored, line_output };

// Handles the line data[line_start, newline]: ignored when its first word is not
// OUTPUT, the exact path's when the keyword is followed by a NUL. The keyword's
// test stops at the newline, as at any byte that differs from the keyword.
[[gnu::always_inline]] static inline line_taken take_line(scan *sc, size_t line_start,
                                                          size_t newline,
                                                          output_line_function take_output_line) {
  const char *keyword_end;
  switch (test_output_keyword(sc->data + line_start, &keyword_end)) {
  case keyword_other:
    return line_ignored;
  case keyword_then_nul:
    return line_left;  // OUTPUT, then a NUL: no words, which the exact path decides
  case keyword_then_delimiter:
    break;
  }
  sc->streak = line_start == sc->after_output;
  if (!take_output_line(sc, (size_t)(keyword_end + 1 - sc->data), newline))
    return line_left;
  sc->after_output = newline + 1;
  return line_output;
}

// Why a scan stopped at a line that does not end in the data: more input is
// needed, unless the line has its most bytes already (too long for the exact path
// to report).
[[gnu::always_inline]] static inline whole_lines_stop unended(const scan *sc, size_t line_start,
                                                              size_t available) {
  return available - line_start >= sc->run->most ? whole_lines_refused : whole_lines_open;
}

// One memchr() a line: the portable path.
[[gnu::always_inline]] static inline size_t lines_by_memchr(scan *sc, size_t available,
                                                            whole_lines_stop *stop,
                                                            output_line_function take_output_line) {
  const size_t most = sc->run->most;
  unsigned long lines = 0;
  size_t line_start = 0;
  for (;;) {
    size_t limit = available - line_start < most ? available - line_start : most;
    const char *found = (const char *)memchr(sc->data + line_start, '\n', limit);
    if (!found) {
      *stop = unended(sc, line_start, available);
      break;
    }
    size_t newline = (size_t)(found - sc->data);
    if (take_line(sc, line_start, newline, take_output_line) == line_left) {
      *stop = whole_lines_refused;
      break;
    }
    lines++;
    line_start = newline + 1;
  }
  sc->run->line_number += lines;
  return line_start;
}

// Groups whose newline masks are made at a time.
static const size_t newline_batch = 32;

// The newlines from masks made 32 groups (2 KiB) at a time, each line a bit search.
[[gnu::always_inline]] static inline size_t lines_by_masks(scan *sc, size_t available,
                                                           whole_lines_stop *stop,
                                                           output_line_function take_output_line) {
  const size_t most = sc->run->most;
  const size_t groups = sc->groups;
  unsigned long lines = 0;
  uint64_t masks[newline_batch];
  size_t batch = 0, count = 0;  // masks[0, count) are of the groups from batch on
  size_t group = 0;             // the group of current
  uint64_t current = 0;         // its newlines not taken yet
  size_t line_start = 0;
  for (;;) {
    while (current == 0) {
      if (count > 0)
        group++;  // past the group of the newlines taken, unless no batch is made yet
      if (group >= groups) {
        *stop = unended(sc, line_start, available);
        sc->run->line_number += lines;
        return line_start;
      }
      if (group >= batch + count) {
        batch = group;
        count = groups - batch < newline_batch ? groups - batch : newline_batch;
        sc->run->masks->newlines(sc->data + group_size * batch, count, masks);
        if (batch + count == groups && available % group_size != 0)
          masks[count - 1] &= ((uint64_t)1 << (available % group_size)) - 1;
      }
      current = masks[group - batch];
    }
    size_t newline = group_size * group + (size_t)__builtin_ctzll(current);
    current &= current - 1;
    // Too long: the exact loop reports it.
    if (newline - line_start >= most ||
        take_line(sc, line_start, newline, take_output_line) == line_left) {
      *stop = whole_lines_refused;
      sc->run->line_number += lines;
      return line_start;
    }
    lines++;
    line_start = newline + 1;
  }
}

// One call's scan, on the instructions of the entry that inlines it.
[[gnu::always_inline]] static inline size_t scan_lines(whole_lines_run *run, const char *data,
                                                       size_t available, whole_lines_stop *stop,
                                                       output_line_function take_output_line) {
  scan sc;
  sc.run = run;
  sc.data = data;
  sc.groups = (available + last_bit) / group_size;
  sc.available = available;
  sc.origin = 0;
  sc.window_count = 0;
  sc.carry = {};
  sc.streak = false;
  sc.after_output = SIZE_MAX;
  sc.written = run->written;
  sc.any_value = value_count != 0;
  sc.values = 0;
  size_t taken = run->masks->wide ? lines_by_masks(&sc, available, stop, take_output_line)
                                  : lines_by_memchr(&sc, available, stop, take_output_line);
  long long count = value_count + sc.values;
  value_count = count > INT_MAX ? INT_MAX : (int)count;
  if (sc.written > run->written) {
    fwrite_unlocked(run->written, 1, (size_t)(sc.written - run->written), run->out);
    if (ferror_unlocked(run->out))
      *stop = whole_lines_lost_output;
  }
  return taken;
}

// One copy of the scan, named for its instructions: its entry, and apart from the
// line loop the window's masks and checks and the values of an OUTPUT line, which
// would make the loop large; each inlines all else it reaches (every other
// function here is always_inline), so that the whole copy is compiled for the
// instructions of attributes.
#define SCAN_COPY(copy, attributes)                                                              \
  [[gnu::noinline]] attributes static void make_window_##copy(scan *sc, size_t origin,           \
                                                              size_t last) {                     \
    make_window_in(sc, origin, last);                                                            \
  }                                                                                              \
  [[gnu::noinline]] attributes static bool take_output_line_##copy(scan *sc, size_t words,       \
                                                                   size_t newline) {             \
    return take_output_line_in(sc, words, newline, make_window_##copy);                          \
  }                                                                                              \
  attributes static size_t scan_##copy(whole_lines_run *run, const char *data, size_t available, \
                                       whole_lines_stop *stop) {                                 \
    return scan_lines(run, data, available, stop, take_output_line_##copy);                      \
  }

SCAN_COPY(baseline, )
#if defined(BYTE_MASK_BIT_INSTRUCTIONS)
SCAN_COPY(bits, BYTE_MASK_BIT_INSTRUCTIONS)
#endif

size_t whole_lines_room(size_t available) {
  // The values of a line never outgrow it: the keyword and its delimiter make up
  // for the terminator, each value's delimiter for its separator. The copies of
  // short words may write 64 bytes past the last value.
  return available + group_size;
}

size_t whole_lines_take(whole_lines_run *run, const char *data, size_t available,
                        whole_lines_stop *stop) {
#if defined(BYTE_MASK_BIT_INSTRUCTIONS)
  if (run->masks->bit_instructions)
    return scan_bits(run, data, available, stop);
#endif
  return scan_baseline(run, data, available, stop);
}
