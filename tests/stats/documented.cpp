// documented.cpp - the laws of the two backends' values, and the comparison of a
// trace with its documented stream.
#include "documented.h"

#include <math.h>

documented_law documented_law_of(backend which, char letter, double first, double second) {
  if (letter == 'B')
    return {{'B', trunc(first), second}, 1, 0};
  if (letter == 'G' && first > 1) {
    // Q = log(1 - U) / log(first) is minus an exponential with P(-Q > y) = first^-y.
    // Rounded down, -floor(Q) - 1 = ceil(-Q) - 1 is at least j with probability
    // first^-j; truncated toward zero, -trunc(Q) = floor(-Q) is.
    return {{'G', 1 / first, 0}, -1, which == backend_gsl ? -1.0 : 0.0};
  }
  return {{letter, first, second}, 1, 0};
}

size_t first_difference(const std::vector<double> &a, const std::vector<double> &b) {
  size_t i = 0;
  while (i < a.size() && i < b.size() && a[i] == b[i])
    i++;
  return i;
}
