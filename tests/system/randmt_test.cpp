#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <iterator>

#include "system/randmt.h"

namespace {

// Outputs worked out apart from this code, from the generator's definition
// (seeding by 69069 x + 1, the twist with N = 246 and M = 120, the
// tempering): outputs 0 to 3, the last of the first block, and across the
// second and third regeneration.
struct Known {
  int at;
  uint32_t value;
};
constexpr Known kSeed4357[] = {{0, 0x3b0c6086},   {1, 0xb8c305ed},   {2, 0xef41ef98},   {3, 0x98c74c42},
                               {245, 0x7506d76f}, {246, 0x881fe4bd}, {247, 0xca5f90ea}, {491, 0x8043956a},
                               {492, 0xa9cbcb24}, {737, 0x03c6467a}};
constexpr Known kSeed1[] = {{0, 0x18933420},   {1, 0x9311950e},   {2, 0x83cd45c5},   {3, 0x14969ef9},
                            {245, 0xf093d87a}, {246, 0x7ac302cf}, {247, 0xe772672a}, {491, 0x8630384b},
                            {492, 0x18eb063b}, {737, 0xff1313ff}};

void expect_sequence(randMT& r, const Known* known, size_t n) {
  int at = 0;
  for (size_t k = 0; k < n; ++k) {
    uint32_t v = 0;
    while (at <= known[k].at) {
      v = r.rand();
      ++at;
    }
    EXPECT_EQ(v, known[k].value) << "output " << known[k].at;
  }
}

TEST(RandMT, StaticSeedGivesTheKnownSequenceAcrossBlocks) {
  randMT r;  // seeded with 4357 as it is built
  expect_sequence(r, kSeed4357, std::size(kSeed4357));
}

TEST(RandMT, ReseedingStartsTheKnownSequenceOfThatSeed) {
  randMT r;
  for (int k = 0; k < 100; ++k) r.rand();
  r.srand(1);
  EXPECT_EQ(r.seed, 1u);
  expect_sequence(r, kSeed1, std::size(kSeed1));
  // The float forms of a block are its outputs' low 31 bits.
  r.srand(1);
  EXPECT_EQ(r.randf(), static_cast<float>(kSeed1[0].value & 0x7fffffff));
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
