#include <gtest/gtest.h>

#include <cmath>

#include "system/randmt.h"

namespace {

// The same generator written out plainly, for the reference sequence.
struct Reference {
  static constexpr int N = 246, M = 120;
  uint32_t mt[N];
  int i = N;
  explicit Reference(uint32_t s) {
    uint32_t x = s;
    for (auto& w : mt) {
      x = 69069u * x + 1;
      const uint32_t hi = x & 0xffff0000u;
      x = 69069u * x + 1;
      w = hi | (x >> 16);
    }
  }
  uint32_t next() {
    if (i >= N) {
      for (int k = 0; k < N; ++k) {
        const uint32_t y = (mt[k] & 0x80000000u) | (mt[(k + 1) % N] & 0x7fffffffu);
        mt[k] = mt[(k + M) % N] ^ (y >> 1) ^ ((y & 1) ? 0x9908b0dfu : 0);
      }
      i = 0;
    }
    uint32_t y = mt[i++];
    y ^= y >> 11;
    y ^= (y << 7) & 0x9d2c5680u;
    y ^= (y << 15) & 0xefc60000u;
    y ^= y >> 18;
    return y;
  }
};

TEST(RandMT, MatchesTheTwisterRecurrenceAcrossBlocks) {
  randMT r;
  Reference ref(4357);
  for (int k = 0; k < 1000; ++k) ASSERT_EQ(r.rand(), ref.next()) << k;
}

TEST(RandMT, BlockOf246ThenANewBlock) {
  randMT r;
  r.srand(4357);
  const uint32_t first = r.mtr[0];
  for (int k = 0; k < 246; ++k) r.rand();
  EXPECT_EQ(r.index, 246u);
  EXPECT_EQ(r.mtr[0], first);  // no new block yet
  r.rand();
  EXPECT_NE(r.mtr[0], first);
  EXPECT_EQ(r.index, 1u);
}

TEST(RandMT, RandfWrapsInsideTheSameBlock) {
  randMT r;
  r.srand(99);
  const float f0 = r.randf();
  EXPECT_EQ(f0, static_cast<float>(r.mtr[0] & 0x7fffffff));
  for (int k = 1; k < 246; ++k) r.randf();
  EXPECT_EQ(r.randf(), f0);
}

TEST(RandMT, ScaledFloatIsAtMostAQuarter) {
  randMT r;
  r.srand(1);
  for (int k = 0; k < 500; ++k) {
    const float v = r.randf(4.0f);
    EXPECT_GE(v, 0.0f);
    EXPECT_LE(v, 1.0f);
  }
}

TEST(RandMT, NormalDeviates) {
  randMT r;
  // u1 = 1 gives a zero radius; u2 = 0.25 a quarter turn.
  EXPECT_FLOAT_EQ(r.GetNormalDistribution(0xffffff, 0), 0.0f);
  const unsigned quarter = 16777215u / 4;
  const float expect =
      static_cast<float>(std::sqrt(-2.0 * std::log(0.5)) * std::sin(6.283184 * (quarter / 16777215.0)));
  EXPECT_FLOAT_EQ(r.GetNormalDistribution(16777215u / 2, quarter), expect);
  EXPECT_NEAR(r.GetNormalDistributionf(0.5f, 0.25f), 1.1774100f, 1e-5f);
}

}  // namespace
