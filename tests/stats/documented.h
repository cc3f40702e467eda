// documented.h - the exact law that each trace generator's values follow for a
// letter and its parameters, as it documents them (its value stream is
// documented_trace() of tests/support).
#ifndef TESTS_DOCUMENTED_H
#define TESTS_DOCUMENTED_H

#include <stddef.h>

#include <vector>

#include "documented_trace.h"
#include "stats.h"

// The law of the values x of that trace, as scale * x + shift following law:
// most letters have scale 1 and shift 0. B takes its first parameter truncated;
// G with first above 1 has negative values (gsl rounds the quotient down, korvel
// toward zero), whose negation, less 1 for gsl, follows G on 1 / first. Not for p
// with a mean of 0, the point mass at 0.
struct documented_law {
  law exact;  // the law of the transformed values
  double scale;
  double shift;
};

documented_law documented_law_of(backend which, char letter, double first, double second);

// Returns the index of the first value where a and b differ, or their common size.
size_t first_difference(const std::vector<double> &a, const std::vector<double> &b);

#endif  // TESTS_DOCUMENTED_H
