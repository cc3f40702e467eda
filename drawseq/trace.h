// trace.h - what the trace generator front end and its backends share: the
// letter table, the value writers with the four trace layouts, the value loop
// that both backends run, and the backend entries backend_combine_seed() and
// generate_trace() that each backend defines.
// Layouts: text writes "%.14lf\n" for doubles and "%d\n" for ints; binary writes
// the 8-byte double or the 4-byte int in host byte order. No header, no trailer.
#ifndef DRAWSEQ_TRACE_H
#define DRAWSEQ_TRACE_H

#include <stddef.h>
#include <stdint.h>
#include <stdio.h>

#include <array>
#include <utility>

// The kind of value a letter yields, and so the writers it takes.
enum trace_kind {
  trace_real,   // a double: write_text_double(), write_binary_double()
  trace_whole,  // a 32-bit int: write_text_int(), write_binary_int()
};

// One test of a letter's parameters a (the first) and b (the second, 0.0 for a
// letter that takes one): the condition that must hold, spelled as its check
// stop shows it, and the test itself.
struct trace_parameter_test {
  const char *condition;  // null in an unused slot
  bool (*holds)(double a, double b);
};

// The law a letter draws. Each backend finds its value loop for a letter by
// the letter's law (trace_law_loops()), so no table follows another's order.
enum trace_law {
  trace_uniform,      // u
  trace_exponential,  // e
  trace_poisson,      // p
  trace_erlang,       // r
  trace_equilikely,   // Q
  trace_geometric,    // G
  trace_binomial,     // B
  trace_normal,       // n
  trace_lognormal,    // l
  trace_gamma,        // g
  trace_weibull,      // w
  trace_beta,         // a
  trace_chisquare,    // c
  trace_student,      // t
  trace_pareto,       // h
  trace_pascal,       // P
  trace_law_count,    // the number of laws, not a law
};

// One distribution letter of the command line.
struct trace_letter {
  char letter;
  trace_law law;
  // The law's name, which a distribution word may spell out after the letter, in
  // part and in any case ("exp", "Normal"); null where the letter stands alone.
  const char *name;
  // Other names of the law, null where it has none; a refused word that begins
  // one of them, or the name, is told this letter.
  const char *other_names[2];
  const char *first_label;   // the first parameter's name in parse messages
  const char *second_label;  // the second's, null when the letter takes one parameter
  trace_kind kind;
  trace_parameter_test tests[2];  // made in this order once both parameters are read
};

// The letters, one for each law: u e p r Q G B n l g w a c t h P.
extern const trace_letter trace_letters[trace_law_count];

// Returns the entry for letter, or null when the letter names no distribution.
const trace_letter *trace_find_letter(char letter);

// Returns the entry that a distribution word names, or null. Its part before
// the first "/" (all of it without one) must be a letter of the table followed
// by the start, in any case and possibly empty, of that letter's name: "e",
// "exp/b" and "Exponential" name e; "erlang" and "pareto" name nothing.
const trace_letter *trace_find_word(const char *word);

// Returns the entry whose name or other name the part of word before its first
// "/", in any case, begins, when exactly one does ("erlang": r, "Gamma": g);
// null otherwise. For the refusal of a word that trace_find_word() refused.
const trace_letter *trace_word_hint(const char *word);

// Writes the refusal of a word that trace_find_word() refused on standard error,
// in program's name: "unknown distribution letter 'z'" when its first byte is no
// letter and no law fits, else "PROGRAM: distribution 'WORD' names no law", with
// "; its letter is X" where trace_word_hint() finds one. WORD stops at the "/".
void trace_refuse_word(const char *program, const char *word);

// Makes letter's parameter tests on a and b in their order; the first that
// fails is a check stop in main's name, its condition the message.
void trace_test_parameters(const trace_letter *letter, double a, double b);

// Writes one record for the value that value points at, of the kind its writer
// names. The result of the write is dropped: the stream's error state keeps it.
typedef void (*trace_writer)(FILE *out, const void *value);

void write_text_double(FILE *out, const void *value);
void write_text_int(FILE *out, const void *value);
void write_binary_double(FILE *out, const void *value);
void write_binary_int(FILE *out, const void *value);

// The backend's value slot: eight bytes, read by the writer as the letter's kind.
union trace_value {
  double real;    // trace_real
  int32_t whole;  // trace_whole
};

// Makes one value of the current run's letter in *slot.
typedef void (*trace_draw)(trace_value *slot);

// Draws count values with draw (0: 2^64 of them, output without end) and calls
// writer(out, &slot) after every draw. A stream in error takes no more values:
// output that is gone cannot make a count of 0 spin forever, and the front end
// reports the error. Never flushes or closes out.
// A template on the draw so that each letter's loop calls its draw directly:
// a backend instantiates it once per letter and picks the instance once per run.
template <trace_draw draw> void trace_loop(FILE *out, trace_writer writer, uint64_t count) {
  trace_value slot;
  do {
    draw(&slot);
    writer(out, &slot);
  } while (--count != 0 && !ferror_unlocked(out));
}

// A letter's instance of trace_loop.
typedef void (*trace_letter_loop)(FILE *out, trace_writer writer, uint64_t count);

// One value of law's distribution in *slot, from the backend's current run.
// Each backend defines it for every law, as an explicit specialization in its
// .cpp ahead of trace_law_loops(); a law left out fails the link, a law given
// twice the compile.
template <trace_law law> void trace_law_value(trace_value *slot);

// The value loops of a backend, law i's at index i, each made from that law's
// trace_law_value and no other: no table pairs a law with a draw by position.
// Call it only where the backend's specializations are declared, as
// trace_law_loops(std::make_index_sequence<trace_law_count>()).
template <size_t... law> constexpr std::array<trace_letter_loop, sizeof...(law)> trace_law_loops(
    std::index_sequence<law...>) {
  return {trace_loop<trace_law_value<(trace_law)law>>...};
}

// Returns the seed that the seed operand and the mix-in value (0 without -x)
// make for this backend; the front end refuses a result of 0. Each backend
// defines it: the GSL backend adds modulo 2^64, the stream backend keeps an
// operand of 2^63 or more (its clock) and adds modulo 2^63 below that.
uint64_t backend_combine_seed(uint64_t operand, uint64_t mixin);

// Returns the backend's own limits (letter_limits.h), which the front end tests
// after the shared ones. Each backend defines it.
struct limit_table;
const limit_table *backend_limits(void);

// Draws count values (0: 2^64 of them, output without end) of the distribution
// of letter, an entry of trace_letters, with parameters first and second (0.0
// for a letter of one parameter), seeded from seed (never 0), and writes each with writer,
// which must take the letter's kind. Never flushes or closes out. Requires that
// the letter's parameter tests and limits have passed.
void generate_trace(FILE *out, trace_writer writer, uint64_t count, const trace_letter *letter,
                    double first, double second, uint64_t seed);

// The largest draw budget (-d DRAWS) the backend takes; the smallest is 1. Each
// backend defines it: 2^64 - 1 for the GSL backend, the Lehmer cycle of
// 2147483646 draws for the stream backend.
uint64_t backend_largest_budget(void);

// generate_trace() within a budget of budget uniform draws (1 up to
// backend_largest_budget()), for -d. Returns 0 when the trace is written as
// generate_trace() writes it; otherwise writes one line on standard error, with
// program as its first word, and returns 1. The stream backend refuses a letter
// whose draws per value are fixed, before anything is drawn or asked, when
// count values (0: without end) would take more than budget draws; a letter
// whose draws vary from value to value is drawn, and the trace ends before the
// first value whose draws pass budget, that value not written. The GSL backend
// takes any budget and writes the whole trace: its seeds are unrelated points of
// a cycle near 2^88, and no budget keeps its traces apart. Never flushes or
// closes out.
int generate_trace_within(const char *program, FILE *out, trace_writer writer, uint64_t count,
                          const trace_letter *letter, double first, double second, uint64_t seed,
                          uint64_t budget);

#endif  // DRAWSEQ_TRACE_H
