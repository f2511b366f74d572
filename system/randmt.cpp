/*
 * Generates random numbers in batches of N. srand fills the state and generateMT turns it into
 * integers and floats, which rand and randf hand out through one shared index.
 */
#include "system/randmt.h"

#include <cmath>

namespace {
constexpr u32 kMatrixA = 0x9908b0df;
constexpr u32 kUpper = 0x80000000;
constexpr u32 kLower = 0x7fffffff;

inline u32 twist(u32 a, u32 b, u32 far) {
  const u32 y = (a & kUpper) | (b & kLower);
  // Joins the top bit of a with the low 31 bits of b.
  return far ^ (y >> 1) ^ ((y & 1) ? kMatrixA : 0);
}
}  // namespace

void randMT::srand(unsigned int s) {
  seed = s;
  u32 x = s;
  for (int i = 0; i < N; ++i) {
    x = 69069 * x + 1;
    const u32 hi = x & 0xffff0000;
    x = 69069 * x + 1;
    mt[i] = hi | (x >> 16);
  }
  generateMT();
}

void randMT::generateMT() {
  int i = 0;
  for (; i < N - M; ++i) mt[i] = twist(mt[i], mt[i + 1], mt[i + M]);
  // Copies the already updated first word past the end, so that step 245 can read mt[i + 1]
  // without wrapping.
  mt[N] = mt[0];
  for (; i < N; ++i) mt[i] = twist(mt[i], mt[i + 1], mt[i - (N - M)]);
  for (i = 0; i < N; ++i) {
    u32 y = mt[i];
    y ^= y >> 11;
    y ^= (y << 7) & 0x9d2c5680;
    y ^= (y << 15) & 0xefc60000;
    y ^= y >> 18;
    mtr[i] = y;
    mtrf[i] = static_cast<float>(static_cast<int>(y & 0x7fffffff));
  }
  index = 0;
}

u32 randMT::rand() {
  if (index >= static_cast<u32>(N)) generateMT();
  return mtr[index++];
}

float randMT::randf() {
  // Starts the same batch again; a new one comes only from rand or srand.
  if (index >= static_cast<u32>(N)) index = 0;
  return mtrf[index++];
}

// Values reach 2^31 and the divisor is 2^33, so the result runs from 0 to f / 4.
float randMT::randf(float f) { return randf() * f * (1.0f / 8589934592.0f); }

float randMT::GetNormalDistribution(unsigned int a, unsigned int b) {
  // Box-Muller transform on the low 24 bits of a and b, scaled to 0..1.
  const double u1 = static_cast<double>(a & 0xffffff) / 16777215.0;
  const double u2 = static_cast<double>(b & 0xffffff) / 16777215.0;
  return static_cast<float>(std::sqrt(-2.0 * std::log(u1)) * std::sin(6.283184 * u2));
}

float randMT::GetNormalDistributionf(float u1, float u2) {
  return std::sqrt(-2.0f * std::log(u1)) * std::sin(6.283184f * u2);
}
