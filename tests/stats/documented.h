// documented.h - what each trace generator documents for a letter, its parameters
// and a seed, computed outside the programs: the value stream, from GSL's taus2
// and variate routines for gsl-drawseq and from std::minstd_rand (multiplier
// 48271, modulus 2^31 - 1: the stream generator's own) for korvel-drawseq; and
// the exact law that its values follow.
#ifndef TESTS_DOCUMENTED_H
#define TESTS_DOCUMENTED_H

#include <stddef.h>
#include <stdint.h>

#include <vector>

#include "stats.h"

enum backend { backend_gsl, backend_korvel };

// Returns the first count values of the trace that backend documents for letter,
// first, second and seed, each converted to double. For korvel, seed must lie in
// 1..2^31 - 2: larger seeds are reduced or prompt for another, which is not
// modelled here.
std::vector<double> documented_trace(backend which, char letter, double first, double second,
                                     uint64_t seed, size_t count);

// The law of the values x of that trace, as scale * x + shift following law:
// most letters have scale 1 and shift 0. B takes its first parameter truncated;
// G with first above 1 has negative values (gsl rounds the quotient down, korvel
// toward zero), whose negation, less 1 for gsl, follows G on 1 / first. Not for p
// with a mean of 0 or less, which is no law of its own.
struct documented_law {
  law exact;  // the law of the transformed values
  double scale;
  double shift;
};

documented_law documented_law_of(backend which, char letter, double first, double second);

// Returns the index of the first value where a and b differ, or their common size.
size_t first_difference(const std::vector<double> &a, const std::vector<double> &b);

#endif  // TESTS_DOCUMENTED_H
