// uniform_value.cpp - u * width + a, out of line (uniform_value.h says why).
#include "uniform_value.h"

// noinline keeps link-time optimisation from copying the body into each caller,
// where each copy could be contracted to a fused multiply-add or not.
__attribute__((noinline)) double uniform_value(double u, double a, double width) {
  return u * width + a;
}
