// value_samples.cpp - edge and random values for the number writer tests.
#include "value_samples.h"

#include <math.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include <random>

static double from_bits(uint64_t bits) {
  double x;
  memcpy(&x, &bits, sizeof x);
  return x;
}

// Returns a random integer of a random length of 0 to max_bits bits.
static uint64_t random_length(std::mt19937_64 &rng, int max_bits) {
  int bits = (int)(rng() % (uint64_t)(max_bits + 1));
  return bits == 0 ? 0 : rng() >> (64 - bits);
}

// Returns x moved by steps ulps (toward +inf when steps > 0).
static double step_ulps(double x, int steps) {
  for (; steps > 0; steps--)
    x = nextafter(x, INFINITY);
  for (; steps < 0; steps++)
    x = nextafter(x, -INFINITY);
  return x;
}

// Appends x and -x with their neighbours up to ulps ulps away on either side.
static void push_around(std::vector<double> &out, double x, int ulps) {
  for (int steps = -ulps; steps <= ulps; steps++) {
    out.push_back(step_ulps(x, steps));
    out.push_back(-step_ulps(x, steps));
  }
}

static double parse(const char *text) { return strtod(text, nullptr); }

void samples_double_edges(std::vector<double> &out) {
  push_around(out, 0.0, 2);
  push_around(out, INFINITY, 0);
  push_around(out, NAN, 0);
  for (uint64_t payload : {1ull, 0x8000000000001ull, 0xfffffffffffffull}) {
    out.push_back(from_bits(0x7ff0000000000000ull | payload));
    out.push_back(from_bits(0xfff0000000000000ull | payload));
  }
  push_around(out, 1.7976931348623157e308, 2);
  for (int k = -1074; k <= 1023; k++)
    push_around(out, ldexp(1.0, k), 2);
  char text[64];
  for (int k = -30; k <= 308; k++) {
    snprintf(text, sizeof text, "1e%d", k);
    push_around(out, parse(text), 2);
  }
  // 0.5e-14 itself, the double just below it, and the other boundaries j.5e-14.
  push_around(out, 4.9999999999999995e-15, 2);
  for (int j = 0; j <= 30; j++) {
    snprintf(text, sizeof text, "%d.5e-14", j);
    push_around(out, parse(text), 2);
  }
  // Every integer part from 0 to 100 (the formatter's table of short heads and
  // the step past it), alone, with a half, and beside a carry or a tie.
  for (int whole = 0; whole <= 100; whole++) {
    push_around(out, whole, 1);
    push_around(out, whole + 0.5, 1);
    snprintf(text, sizeof text, "%d.999999999999995", whole);
    push_around(out, parse(text), 1);
    snprintf(text, sizeof text, "%d.000000000000005", whole);
    push_around(out, parse(text), 1);
    // Just below, the last eight digits carry into the sixth.
    snprintf(text, sizeof text, "%d.123457", whole);
    push_around(out, parse(text), 1);
  }
  for (int nines = 0; nines <= 20; nines++) {
    snprintf(text, sizeof text, "%.*s.999999999999995", nines, "99999999999999999999");
    push_around(out, parse(text), 3);
  }
}

void samples_double_random(uint64_t seed, size_t per_kind, std::vector<double> &out) {
  std::mt19937_64 rng(seed);
  auto sign = [&rng](double x) { return rng() & 1 ? -x : x; };
  auto unit = [&rng]() { return (double)(rng() >> 11) * 0x1p-53; };
  char text[64];
  for (size_t i = 0; i < per_kind; i++) {
    out.push_back(from_bits(rng()));
    out.push_back(sign(pow(10.0, -20.0 + 320.0 * unit())));
    uint64_t odd = random_length(rng, 53) | 1;
    out.push_back(sign(step_ulps(ldexp((double)odd, -15), (int)(rng() % 3) - 1)));
    int n = (int)(rng() % 153) - 12;
    out.push_back(sign(ldexp((double)random_length(rng, 53), -n)));
    unsigned long long whole = random_length(rng, 52);
    unsigned long long digits = rng() & 1 ? rng() % 100000000000000ull : 99999999999999ull;
    snprintf(text, sizeof text, "%llu.%014llu5", whole, digits);
    out.push_back(sign(step_ulps(parse(text), (int)(rng() % 5) - 2)));
  }
}

void samples_int32(uint64_t seed, size_t count, std::vector<int32_t> &out) {
  int32_t edges[] = {INT32_MIN, INT32_MIN + 1, INT32_MAX, INT32_MAX - 1, 0, -1};
  out.insert(out.end(), edges, edges + sizeof edges / sizeof edges[0]);
  for (int64_t power = 1; power <= INT32_MAX; power *= 10)
    for (int64_t x : {power - 1, power, power + 1})
      if (x <= INT32_MAX) {
        out.push_back((int32_t)x);
        out.push_back((int32_t)-x);
      }
  std::mt19937_64 rng(seed);
  for (size_t i = 0; i < count; i++) {
    if (i % 2 == 0) {
      out.push_back((int32_t)(uint32_t)rng());
    } else {
      int32_t magnitude = (int32_t)random_length(rng, 31);
      out.push_back(rng() & 1 ? -magnitude : magnitude);
    }
  }
}
