// variates.h - random variates on the current stream of rngs, one routine per
// distribution. Each routine draws a fixed number of uniforms U (rngs_next(),
// strictly between 0 and 1) in a fixed order, stated below: a trace for a seed
// depends on every one of them. The routines keep no state of their own.
#ifndef DRAWSEQ_VARIATES_H
#define DRAWSEQ_VARIATES_H

// Returns U * (b - a) + a. One uniform.
double draw_uniform(double a, double b);

// Returns -m * log(1 - U), an exponential with mean m. One uniform.
double draw_exponential(double m);

// Returns the sum of n exponentials with mean b, 0.0 when n <= 0. n uniforms.
double draw_erlang(long n, double b);

// Returns the number of unit exponential gaps whose running sum stays below m:
// -1 when m <= 0 or m is NaN. Draws result + 1 uniforms (none when m <= 0), so
// its time grows with m. Requires m below 2^63, where the count fits a long.
long draw_poisson(double m);

// Returns a + (U * (b - a + 1) truncated): every whole number of a..b equally
// likely when a <= b. One uniform. b - a + 1 is formed without overflow, so
// every range of longs is served, the whole range included.
long draw_equilikely(long a, long b);

// Returns log(1 - U) / log(p) truncated toward zero, beyond the range of a long
// its nearest end, NaN 0 (p of 1 gives the lowest long). One uniform.
long draw_geometric(double p);

// Returns 0 when 1 - p > U, else 1. One uniform.
long draw_bernoulli(double p);

// Returns the sum of n values of draw_bernoulli(p), 0 when n <= 0. n uniforms.
long draw_binomial(long n, double p);

#endif  // DRAWSEQ_VARIATES_H
