/*
 * Checks the boss random generator: known seeds must give known draws, and the state must come
 * back to its start after 32767 draws.
 */
#include <gtest/gtest.h>

#include <set>

#include "bosses/dvgbl.h"

namespace {

TEST(BossRandom, BootSeedSequence) {
  dvInitRand(921);
  const int expect[] = {16715, 8357, 4178, 18600, 25811};
  for (int e : expect) EXPECT_EQ(dvGetRand(), e);
}

TEST(BossRandom, SeedZeroBecomesOne) {
  dvInitRand(0);
  EXPECT_EQ(dv_g_rand, 1u);
  // The draw is the new state less one: 0x4080 is 16512.
  EXPECT_EQ(dvGetRand(), 16511);
  EXPECT_EQ(dv_g_rand, 0x4080u);
}

TEST(BossRandom, RunsThroughEveryNonZeroState) {
  dvInitRand(1);
  std::set<int> seen;
  for (int i = 0; i < 32767; ++i) {
    const int r = dvGetRand();
    ASSERT_GE(r, 0);
    ASSERT_LE(r, 32766);
    seen.insert(r);
  }
  EXPECT_EQ(seen.size(), 32767u);
  EXPECT_EQ(dv_g_rand, 1u);
}

}  // namespace
