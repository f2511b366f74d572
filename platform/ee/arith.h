// Arithmetic as the console does it: nothing traps.
#pragma once

#include <cfloat>
#include <climits>
#include <cmath>
#include <cstdint>

// Integer division: a divisor of 0 gives -1 for a dividend >= 0 and 1 for a
// negative one (remainder: the dividend); INT_MIN / -1 gives INT_MIN, remainder 0.
inline int32_t ee_div(int32_t a, int32_t b) {
  if (b == 0) return a >= 0 ? -1 : 1;
  if (a == INT32_MIN && b == -1) return INT32_MIN;
  return a / b;
}
inline int32_t ee_rem(int32_t a, int32_t b) {
  if (b == 0) return a;
  if (a == INT32_MIN && b == -1) return 0;
  return a % b;
}
inline uint32_t ee_divu(uint32_t a, uint32_t b) { return b == 0 ? 0xffffffffu : a / b; }
inline uint32_t ee_remu(uint32_t a, uint32_t b) { return b == 0 ? a : a % b; }

// Float division: the console's floats have no infinities; a division by zero
// gives the largest float with the sign of the operands.
inline float ee_fdiv(float a, float b) {
  if (b == 0.0f) {
    const bool neg = std::signbit(a) != std::signbit(b);
    return neg ? -FLT_MAX : FLT_MAX;
  }
  return a / b;
}

// Float to integer as the EE converts: truncation toward 0, saturating at the
// integer range; NaN gives 0.
inline int32_t ee_ftoi(float f) {
  if (std::isnan(f)) return 0;
  if (f >= 2147483648.0f) return INT32_MAX;
  if (f <= -2147483648.0f) return INT32_MIN;
  return static_cast<int32_t>(f);
}
