// seeds.h - the seeds of both trace generators, as a run will use them, and
// seeds for replications that give independent traces.
// No state. korvel-drawseq's generator: state <- 48271 * state mod 2147483647;
// gsl-drawseq's: GSL's taus2, whose seeding reads only the low 32 bits of the seed.
#ifndef TOOLS_SEEDS_H
#define TOOLS_SEEDS_H

#include <stdint.h>

// The program a seed is meant for.
enum seed_program { program_gsl, program_korvel };

// What a run makes of its seed operand.
enum seed_outcome {
  seed_used,     // the generator starts from the seed below
  seed_clock,    // korvel-drawseq: stream 0 starts from the clock; no seed repeats it
  seed_prompt,   // korvel-drawseq: the seed reduces to 0 and the run asks for one
  seed_refused,  // the seed after the mix-in is 0: the check stop "seed > 0", no trace
};

// A run's seed: the outcome and, for seed_used, the seed the generator gets.
struct seed_effect {
  seed_outcome outcome;
  uint64_t seed;   // seed_used: the seed after the mix-in, which repeats the
                   // trace when given without -x; 0 otherwise
  uint64_t state;  // korvel-drawseq and seed_used: the first state of stream 0
                   // (seed mod 2147483647); 0 otherwise
};

// Returns what program makes of the seed operand, with the mix-in value mixin
// added when mixin_wanted (the value seed_mixin() gives for the trace file name).
// gsl-drawseq adds the mix-in modulo 2^64. korvel-drawseq takes the clock for an
// operand of 2^63 or more, with -x or without, and adds the mix-in to a smaller
// operand modulo 2^63; a seed that is a multiple of 2147483647 is then the prompt.
// Both stop at a seed of 0.
seed_effect seed_effect_of(seed_program program, uint64_t operand, bool mixin_wanted,
                           uint64_t mixin);

// korvel-drawseq's replication seeds: seed index starts a stretch of the
// Lehmer sequence korvel_seed_spacing draws after the start of seed index - 1,
// seed 0 being base mod 2147483647. They are the starts of the generator's
// streams 0 to 255 after seeding with base mod 2147483647, and at most
// korvel_seed_limit of them start disjoint stretches of korvel_seed_spacing
// draws (256 * 8367782 is below the period 2147483646). Requires base mod
// 2147483647 != 0 and index < korvel_seed_limit. The result lies in 1..2147483646.
uint64_t korvel_replication_seed(uint64_t base, uint64_t index);
static const uint64_t korvel_seed_spacing = 8367782;  // 22925 = 48271^8367782 mod 2^31 - 1
static const uint64_t korvel_seed_limit = 256;

// gsl-drawseq's replication seeds: a 32-bit mixing bijection of (low 32 bits of
// splitmix64(base)) + index, taken in 1..2^32 - 1. Distinct for distinct index
// below gsl_seed_limit, never 0, and below 2^32: the part of a seed that the
// taus2 seeding reads. Requires index < gsl_seed_limit.
uint64_t gsl_replication_seed(uint64_t base, uint64_t index);
static const uint64_t gsl_seed_limit = 4294967295;

// The state n draws after state x of korvel-drawseq's generator (x in
// 1..2147483646): x * 48271^n mod 2147483647.
uint64_t lehmer_jump(uint64_t x, uint64_t n);

#endif  // TOOLS_SEEDS_H
