// trace.cpp - the letter table and the value writers.
// The writers store into the stream's buffer where it has room (glibc), and go
// through fwrite_unlocked() otherwise; the program has one thread.
#include "trace.h"

#include <math.h>
#include <stddef.h>
#include <stdio.h>
#include <string.h>
#include <strings.h>

#include <charconv>

#include "check.h"
#include "fixed_format.h"

// A parameter test whose condition is the text of its own code, as a CHECK's is.
// Keep formatters off the table: the spelling is the check stop's message.
// clang-format off
#define PARAMETER_TEST(cond) \
  { #cond, []([[maybe_unused]] double a, [[maybe_unused]] double b) -> bool { return cond; } }

// The labels are the parse messages' words, typos included. e and p take any
// mean, G any p above 0 (the limits of letter_limits.h come after the tests).
// Real laws have lower-case letters and int laws upper-case ones, and no two laws
// of as many parameters differ by case alone: a slip of the shift key is refused.
// Defined constexpr so that the letters' laws are checked below at compile time.
constexpr trace_letter trace_letters[trace_law_count] = {
    {'u', trace_uniform, "uniform", {}, "lhs non-inclusive endpoint", "rhs non-inclusive endpoint",
     trace_real, {PARAMETER_TEST(b>a)}},
    {'e', trace_exponential, "exponential", {}, "mean", nullptr, trace_real, {}},
    {'p', trace_poisson, "poisson", {}, "mean", nullptr, trace_real, {}},
    {'r', trace_erlang, nullptr, {"erlang"}, "n summed iid Exponentials",
     "mean of the iid Exponentials", trace_real, {PARAMETER_TEST(a>0 && fmod(a,1)==0)}},
    {'Q', trace_equilikely, nullptr, {"equilikely"}, "lhs inclusive endpoint",
     "rhs inclusive endpoint", trace_whole,
     {PARAMETER_TEST(a==floor(a) && b==floor(b) && b>a)}},
    {'G', trace_geometric, "geometric", {}, "probaility of heads", nullptr, trace_whole,
     {PARAMETER_TEST(a>0)}},
    {'B', trace_binomial, "binomial", {}, "n coin flips (Bernouli)", "p bias towards success",
     trace_whole, {PARAMETER_TEST(a>0), PARAMETER_TEST(0<b && b<1)}},

    {'n', trace_normal, "normal", {"gaussian"}, "mean", "standard deviation", trace_real,
     {PARAMETER_TEST(b>0)}},
    {'l', trace_lognormal, "lognormal", {}, "mean of the log", "standard deviation of the log",
     trace_real, {PARAMETER_TEST(b>0)}},
    {'g', trace_gamma, "gamma", {}, "shape", "scale", trace_real,
     {PARAMETER_TEST(a>0), PARAMETER_TEST(b>0)}},
    {'w', trace_weibull, "weibull", {}, "scale", "shape", trace_real,
     {PARAMETER_TEST(a>0), PARAMETER_TEST(b>0)}},
    {'a', trace_beta, nullptr, {"beta"}, "alpha", "beta", trace_real,
     {PARAMETER_TEST(a>0), PARAMETER_TEST(b>0)}},
    {'c', trace_chisquare, "chi-square", {"chisquare", "chi-squared"}, "degrees of freedom",
     nullptr, trace_real, {PARAMETER_TEST(a>0 && fmod(a,1)==0)}},
    {'t', trace_student, nullptr, {"student"}, "degrees of freedom", nullptr, trace_real,
     {PARAMETER_TEST(a>0 && fmod(a,1)==0)}},
    {'h', trace_pareto, nullptr, {"pareto"}, "shape", "scale", trace_real,
     {PARAMETER_TEST(a>0), PARAMETER_TEST(b>0)}},
    {'P', trace_pascal, "pascal", {"negative-binomial"}, "n successes",
     "p probability of success", trace_whole,
     {PARAMETER_TEST(a>0 && fmod(a,1)==0), PARAMETER_TEST(0<b && b<1)}},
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

// Returns whether no two letters that take as many parameters differ by case
// alone.
static constexpr bool no_case_twins() {
  for (const trace_letter &x : trace_letters)
    for (const trace_letter &y : trace_letters)
      if (x.letter != y.letter && (x.letter | 0x20) == (y.letter | 0x20) &&
          !x.second_label == !y.second_label)
        return false;
  return true;
}
static_assert(no_case_twins());

const trace_letter *trace_find_letter(char letter) {
  for (const trace_letter &entry : trace_letters)
    if (entry.letter == letter)
      return &entry;
  return nullptr;
}

// Returns the length of word's part before its first "/".
static size_t word_length(const char *word) { return strcspn(word, "/"); }

// Returns whether the n bytes at part begin name, in any case (C locale).
static bool begins(const char *part, size_t n, const char *name) {
  return name && strlen(name) >= n && strncasecmp(part, name, n) == 0;
}

const trace_letter *trace_find_word(const char *word) {
  const size_t n = word_length(word);
  const trace_letter *entry = n > 0 ? trace_find_letter(word[0]) : nullptr;
  if (!entry || n == 1)
    return entry;
  return entry->name && begins(word + 1, n - 1, entry->name + 1) ? entry : nullptr;
}

const trace_letter *trace_word_hint(const char *word) {
  const size_t n = word_length(word);
  const trace_letter *found = nullptr;
  for (const trace_letter &entry : trace_letters) {
    if (n == 0 || !(begins(word, n, entry.name) || begins(word, n, entry.other_names[0]) ||
                    begins(word, n, entry.other_names[1])))
      continue;
    if (found)
      return nullptr;
    found = &entry;
  }
  return found;
}

void trace_refuse_word(const char *program, const char *word) {
  const int n = (int)word_length(word);
  const trace_letter *hint = trace_word_hint(word);
  if (hint)
    fprintf(stderr, "%s: distribution '%.*s' names no law; its letter is %c\n", program, n, word,
            hint->letter);
  else if (!trace_find_letter(word[0]))
    fprintf(stderr, "unknown distribution letter '%.1s'\n", word);
  else
    fprintf(stderr, "%s: distribution '%.*s' names no law\n", program, n, word);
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
