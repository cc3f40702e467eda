// trace.cpp - the letter table and the value writers.
// The writers store into the stream's buffer where it has room (glibc), and go
// through fwrite_unlocked() otherwise; the program has one thread.
#include "trace.h"

#include <math.h>
#include <stddef.h>
#include <stdio.h>
#include <string.h>

#include <charconv>

#include "check.h"
#include "fixed_format.h"

// A parameter test whose condition is the text of its own code, as a CHECK's is.
// Keep formatters off the table: the spelling is the check stop's message.
// clang-format off
#define PARAMETER_TEST(cond) \
  { #cond, []([[maybe_unused]] double a, [[maybe_unused]] double b) -> bool { return cond; } }

// The labels are the parse messages' words, typos included. e and p take any
// mean, G any p above 0. Defined constexpr so that the letters' laws are checked
// below at compile time.
constexpr trace_letter trace_letters[trace_law_count] = {
    {'u', trace_uniform, "lhs non-inclusive endpoint", "rhs non-inclusive endpoint", trace_real,
     {PARAMETER_TEST(b>a)}},
    {'e', trace_exponential, "mean", nullptr, trace_real, {}},
    {'p', trace_poisson, "mean", nullptr, trace_real, {}},
    {'r', trace_erlang, "n summed iid Exponentials", "mean of the iid Exponentials", trace_real,
     {PARAMETER_TEST(a>0 && fmod(a,1)==0)}},
    {'Q', trace_equilikely, "lhs inclusive endpoint", "rhs inclusive endpoint", trace_whole,
     {PARAMETER_TEST(a==floor(a) && b==floor(b) && b>a)}},
    {'G', trace_geometric, "probaility of heads", nullptr, trace_whole, {PARAMETER_TEST(a>0)}},
    {'B', trace_binomial, "n coin flips (Bernouli)", "p bias towards success", trace_whole,
     {PARAMETER_TEST(a>0), PARAMETER_TEST(0<b && b<1)}},
};
// clang-format on

// Returns whether every law is drawn by exactly one letter of trace_letters
// (a row left empty draws law 0 a second time).
static constexpr bool one_letter_per_law() {
  for (int law = 0; law < trace_law_count; law++) {
    int letters = 0;
    for (const trace_letter &entry : trace_letters)
      letters += entry.law == law;
    if (letters != 1)
      return false;
  }
  return true;
}
static_assert(one_letter_per_law());

const trace_letter *trace_find_letter(char letter) {
  for (const trace_letter &entry : trace_letters)
    if (entry.letter == letter)
      return &entry;
  return nullptr;
}

void trace_test_parameters(const trace_letter *letter, double a, double b) {
  for (const trace_parameter_test &test : letter->tests)
    if (test.condition && !test.holds(a, b))
      check_stop(test.condition, "main");
}

// Returns where n bytes can be stored straight into the buffer of out, or null
// when it has no such room. The program has one thread, so the stream is taken
// without its lock; the bytes are stored as glibc's own putc_unlocked() macro
// stores one, and then counted with used_room(). A line-buffered or unbuffered
// stream never shows room, so its records keep their flushing rules.
static char *room_for(FILE *out, size_t n) {
#ifdef __GLIBC__
  if (out->_IO_write_end - out->_IO_write_ptr >= (ptrdiff_t)n)
    return out->_IO_write_ptr;
#else
  (void)out;
  (void)n;
#endif
  return nullptr;
}

// Counts n bytes stored at the pointer room_for() returned.
static void used_room(FILE *out, size_t n) {
#ifdef __GLIBC__
  out->_IO_write_ptr += n;
#else
  (void)out;
  (void)n;
#endif
}

// Appends the n bytes at bytes to out: into the buffer where they fit, otherwise
// through fwrite_unlocked(), which sets the stream's error state if it fails.
static void put_bytes(FILE *out, const void *bytes, size_t n) {
  if (char *room = room_for(out, n)) {
    memcpy(room, bytes, n);
    used_room(out, n);
    return;
  }
  fwrite_unlocked(bytes, 1, n, out);
}

// Writes the record of write_text_double() when the longest text may not fit in
// the buffer: formatted aside and copied.
__attribute__((noinline)) static void put_text_double_aside(FILE *out, double x) {
  char text[fixed_format_14_max + 1];
  size_t length = fixed_format_14(text, x);
  text[length++] = '\n';
  put_bytes(out, text, length);
}

void write_text_double(FILE *out, const void *value) {
  // Formatted in place when the longest text fits; the rare copy kept apart, so
  // that this path needs no frame of its own.
  char *room = room_for(out, fixed_format_14_max + 1);
  if (!room) {
    put_text_double_aside(out, *(const double *)value);
    return;
  }
  size_t length = fixed_format_14(room, *(const double *)value);
  room[length++] = '\n';
  used_room(out, length);
}

void write_text_int(FILE *out, const void *value) {
  // Formatted in place when the longest text ("-2147483648\n") fits, copied
  // otherwise.
  const int32_t whole = *(const int32_t *)value;
  if (char *room = room_for(out, 12)) {
    if ((uint32_t)whole < 100) {
      // The usual counts, one or two digits, without a branch on which.
      const uint32_t tens = (uint32_t)whole / 10, ones = (uint32_t)whole % 10;
      const bool two = tens > 0;
      room[0] = (char)('0' + (two ? tens : ones));
      room[1] = two ? (char)('0' + ones) : '\n';
      room[2] = '\n';
      used_room(out, two ? 3 : 2);
      return;
    }
    char *end = std::to_chars(room, room + 11, whole).ptr;
    *end++ = '\n';
    used_room(out, (size_t)(end - room));
    return;
  }
  char text[12];
  char *end = std::to_chars(text, text + 11, whole).ptr;
  *end++ = '\n';
  put_bytes(out, text, (size_t)(end - text));
}

void write_binary_double(FILE *out, const void *value) { put_bytes(out, value, sizeof(double)); }

void write_binary_int(FILE *out, const void *value) { put_bytes(out, value, sizeof(int32_t)); }
