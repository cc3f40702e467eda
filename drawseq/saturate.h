// saturate.h - conversions of a double toward zero that never overflow: a value
// beyond the target range becomes its nearest end, and NaN becomes 0. Shared by
// the writers' callers (the backends) and the variate routines; no state.
// The bounds are exact doubles: -2^31, 2^31, 2^32, -2^63 and 2^63.
#ifndef DRAWSEQ_SATURATE_H
#define DRAWSEQ_SATURATE_H

#include <math.h>
#include <stdint.h>

// Returns x truncated to an int32_t, INT32_MIN or INT32_MAX beyond them, 0 for NaN.
inline int32_t saturate_int32(double x) {
  if (isnan(x))
    return 0;
  if (x <= -2147483648.0)
    return INT32_MIN;
  if (x >= 2147483648.0)
    return INT32_MAX;
  return (int32_t)x;
}

// Returns x truncated to a uint32_t, 0 below it, UINT32_MAX above, 0 for NaN.
inline uint32_t saturate_uint32(double x) {
  if (isnan(x) || x <= 0.0)
    return 0;
  if (x >= 4294967296.0)
    return UINT32_MAX;
  return (uint32_t)x;
}

// Returns x truncated to an int64_t, INT64_MIN or INT64_MAX beyond them, 0 for NaN.
inline int64_t saturate_int64(double x) {
  if (isnan(x))
    return 0;
  if (x <= -9223372036854775808.0)
    return INT64_MIN;
  if (x >= 9223372036854775808.0)
    return INT64_MAX;
  return (int64_t)x;
}

#endif  // DRAWSEQ_SATURATE_H
