#include <gtest/gtest.h>

#include "platform/console.h"
#include "platform/ee/io.h"
#include "platform/graph/libgraph.h"
#include "platform/timer/timers.h"

namespace {

TEST(Timer, HorizontalBlankCounterCountsLinesOfVirtualTime) {
  *T0_MODE = 0x83;
  *T0_COUNT = 0;
  EXPECT_EQ(static_cast<uint32_t>(*T0_COUNT), 0u);
  for (int i = 0; i < 4; ++i) sceGsSyncV(0);
  EXPECT_EQ(static_cast<uint32_t>(*T0_COUNT), 1050u);  // 4 fields of 262.5 lines
  EXPECT_EQ(static_cast<uint32_t>(*T0_MODE), 0x83u);
}

TEST(Timer, StoppedCounterHoldsItsCount) {
  *T0_MODE = 0x83;
  *T0_COUNT = 100;
  *T0_MODE = 0x03;  // counting off
  sceGsSyncV(0);
  EXPECT_EQ(static_cast<uint32_t>(*T0_COUNT), 100u);
}

TEST(Timer, FieldParityAlternates) {
  EXPECT_EQ(sceGsSyncV(0), 1);
  EXPECT_EQ(sceGsSyncV(0), 0);
  EXPECT_EQ(sceGsSyncV(0), 1);
  EXPECT_EQ(platform::console().timers->field(), 3u);
}

}  // namespace
