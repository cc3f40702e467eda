// variates.h - random variates on the current stream of rngs, one routine per
// distribution. Each routine draws its uniforms U (rngs_next(), strictly between
// 0 and 1) in a fixed order, as many as stated below: a trace for a seed depends
// on every one of them. The routines keep no state of their own.
#ifndef DRAWSEQ_VARIATES_H
#define DRAWSEQ_VARIATES_H

// Returns U * (b - a) + a, by uniform_value(), as the limits test it. One uniform.
double draw_uniform(double a, double b);

// Returns -m * log(1 - U), an exponential with mean m. One uniform.
double draw_exponential(double m);

// Returns the sum of n exponentials with mean b, 0.0 when n <= 0. n uniforms.
double draw_erlang(long n, double b);

// Returns the number of unit exponential gaps whose running sum stays below m.
// Draws result + 1 uniforms, so its time grows with m. A mean of 0 (or below, or
// NaN) gives 0 and draws nothing: the law of mean 0 is the point mass at 0. Requires m below 2^63,
// where the count fits a long.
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

// Returns mean + sd * z, where z is the standard normal quantile of U, found by
// inversion (a rational approximation). One uniform. |z| is at most
// 6.1207562859719404 for every U the generator gives.
double draw_normal(double mean, double sd);

// Returns exp(draw_normal(mean_log, sd_log)): a lognormal whose log has that
// mean and standard deviation. One uniform.
double draw_lognormal(double mean_log, double sd_log);

// Returns a gamma variate of that shape and scale (mean shape * scale), by an
// exact rejection method (see variates.cpp). Each trial draws one or two
// uniforms, a shape below 1 one more after the accepted trial: on average 2.094
// uniforms a value at shape 1, fewer above (tending to 2), at most 3.094 below;
// more than 30 (31 below shape 1) with a chance below 2^-64. Expects shape > 0.
double draw_gamma(double shape, double scale);

// Returns scale * (-log(1 - U))^(1 / shape), the Weibull law by inversion, with
// log(1 - U) taken as log1p(-U). One uniform.
double draw_weibull(double scale, double shape);

// Returns X / (X + Y) for independent gammas X of shape a and Y of shape b,
// formed from their logarithms, so that two gammas too small for a double still
// give a value in [0, 1]. Draws X's uniforms, then Y's, as draw_gamma() does:
// at most 6.19 on average. Expects a > 1.2e-307 and b > 1.2e-307.
double draw_beta(double a, double b);

// Returns the sum of the squares of k standard normals (draw_normal(0, 1)), 0.0
// when k <= 0. k uniforms.
double draw_chisquare(long k);

// Returns z / sqrt(draw_chisquare(k) / k), where the standard normal z is drawn
// first: Student's t with k degrees of freedom. k + 1 uniforms. Expects k >= 1.
double draw_student(long k);

// Returns scale * U^(-1 / shape), the Pareto law by inversion: never below
// scale for scale > 0. One uniform.
double draw_pareto(double shape, double scale);

// Returns the number of failures before the n-th success, each trial a success
// with chance p: the sum of n geometric counts log(1 - U) / log1p(-p), each
// truncated, beyond the range of a long its largest, as is the sum; 0 when
// n <= 0. n uniforms.
long draw_pascal(long n, double p);

#endif  // DRAWSEQ_VARIATES_H
