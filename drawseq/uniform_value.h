// uniform_value.h - the value of the uniform letter u for one uniform draw,
// written once: both backends draw u through it, and the limits test u's
// endpoints through it, on the smallest and the largest draw a generator gives.
// No state.
#ifndef DRAWSEQ_UNIFORM_VALUE_H
#define DRAWSEQ_UNIFORM_VALUE_H

// Returns u * width + a. Compiled once and never inlined, so that no caller
// rounds it otherwise (a fused multiply-add at one call site and not at
// another would let the endpoint test pass a value the draw then rounds onto
// an endpoint). The result never decreases as u grows.
double uniform_value(double u, double a, double width);

#endif  // DRAWSEQ_UNIFORM_VALUE_H
