// value_samples.h - values to hold the number writers against printf: the edges
// where fixed-point and integer text is easy to get wrong, and seeded random
// samples of the kinds that reach each branch of a formatter. All of it is a pure
// function of its arguments (std::mt19937_64 and raw bit arithmetic only).
#ifndef TESTS_VALUE_SAMPLES_H
#define TESTS_VALUE_SAMPLES_H

#include <stddef.h>
#include <stdint.h>

#include <vector>

// Appends the edge doubles, each with both signs: zero, the infinities, NaNs with
// and without payload, DBL_MAX, every power of two from the least subnormal up and
// every power of ten from 1e-30 up, each with its two nearest neighbours on either
// side, the doubles nearest to the rounding boundaries j.5e-14 and to
// 9...9.999999999999995 (which carries into the integer part), with neighbours,
// and for each integer part I from 0 to 100: I, I.5, I.999999999999995,
// I.000000000000005 and I.123457 with their nearest neighbours.
void samples_double_edges(std::vector<double> &out);

// Appends 5 * per_kind doubles drawn from seed, per_kind of each kind, both signs:
// random bit patterns (all exponents, NaNs and infinities included); random
// magnitudes from 1e-20 to 1e300; exact ties at the 15th decimal (odd multiples of
// 2^-15 below 2^38) and their neighbours; m * 2^-n with m of random length and n
// from -12 to 140; the doubles nearest to I.jjjjjjjjjjjjjj5 with random I and
// random or all-nine digits j, with neighbours.
void samples_double_random(uint64_t seed, size_t per_kind, std::vector<double> &out);

// Appends the int edges (INT32_MIN, INT32_MAX, 0, -1, the powers of ten and their
// neighbours, both signs), then count ints drawn from seed: half random bit
// patterns, half random lengths.
void samples_int32(uint64_t seed, size_t count, std::vector<int32_t> &out);

#endif  // TESTS_VALUE_SAMPLES_H
