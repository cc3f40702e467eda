// documented_trace.h - the value stream each trace generator documents for a
// letter, its parameters and a seed, computed outside the programs: from GSL's
// taus2 and variate routines for gsl-drawseq and from std::minstd_rand
// (multiplier 48271, modulus 2^31 - 1: the stream generator's own) for
// korvel-drawseq. The oracle of the backend unit tests and the statistics suite.
#ifndef TESTS_DOCUMENTED_TRACE_H
#define TESTS_DOCUMENTED_TRACE_H

#include <stddef.h>
#include <stdint.h>

#include <vector>

enum backend { backend_gsl, backend_korvel };

// Returns the first count values of the trace that backend documents for letter,
// first, second and seed, each converted to double (exact for the 32-bit ints of
// B, G and Q). Parameters must be those the front end lets through, and for gsl
// Q's bounds and B's n must fit 32 bits. For korvel, seed must lie in
// 1..2^31 - 2 or be such a seed plus a multiple of 2^31 - 1: a seed whose
// remainder is 0 prompts for another, which is not modelled here.
// The relative difference a value of that backend and letter may have from the
// documented one: 0 (the same double) but for korvel-drawseq's letters built on
// its normal quantile (n l g a c t), whose own approximation and GSL's
// gsl_cdf_ugaussian_Pinv, the documented stream's, differ by about 1e-15.
double documented_tolerance(backend which, char letter);

// Returns whether x and documented agree within documented_tolerance(which, letter).
bool documented_agrees(backend which, char letter, double x, double documented);

std::vector<double> documented_trace(backend which, char letter, double first, double second,
                                     uint64_t seed, size_t count);

#endif  // TESTS_DOCUMENTED_TRACE_H
