// trace.h - what the trace generator front end and its backends share: the value
// writers with the four trace layouts, the seed mix-in, saturating conversions,
// and the backend entry generate_trace().
// Layouts: text writes "%.14lf\n" for doubles and "%d\n" for ints; binary writes
// the 8-byte double or the 4-byte int in host byte order. No header, no trailer.
#ifndef DRAWSEQ_TRACE_H
#define DRAWSEQ_TRACE_H

#include <stdint.h>
#include <stdio.h>

// Writes one record for the value that value points at: a double for the letters
// u, e, p and r, a 32-bit int for B, G and Q. The result of the write is dropped.
typedef void (*trace_writer)(FILE *out, const void *value);

void write_text_double(FILE *out, const void *value);
void write_text_int(FILE *out, const void *value);
void write_binary_double(FILE *out, const void *value);
void write_binary_int(FILE *out, const void *value);

// The backend's value slot: eight bytes, read by the writer as the letter's kind.
union trace_value {
  double real;    // u, e, p, r
  int32_t whole;  // B, G, Q
};

// Returns three times the first eight bytes (least significant first) of the
// SHA-1 digest of name's bytes, modulo 2^64.
uint64_t seed_mixin(const char *name);

// Returns the seed that the seed operand and the mix-in value (0 without -x)
// make for this backend; the front end refuses a result of 0. Each backend
// defines it: the GSL backend adds modulo 2^64, the stream backend keeps an
// operand of 2^63 or more (its clock) and adds modulo 2^63 below that.
uint64_t combine_seed(uint64_t operand, uint64_t mixin);

// Conversions toward zero that never overflow: a value beyond the target range
// becomes its nearest end, and NaN becomes 0.
int32_t saturate_int32(double x);
uint32_t saturate_uint32(double x);
int64_t saturate_int64(double x);

// Draws count values (0: 2^64 of them, output without end) of the distribution
// named by letter with parameters first and second (0.0 for e, p and G), seeded
// from seed (never 0), and calls writer(out, &slot) after every draw. Never
// flushes or closes out. Requires the front end's parameter tests to have passed.
void generate_trace(FILE *out, trace_writer writer, uint64_t count, char letter, double first,
                    double second, uint64_t seed);

#endif  // DRAWSEQ_TRACE_H
