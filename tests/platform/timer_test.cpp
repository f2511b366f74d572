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

// Under real load timer 0's H-blank count follows the host clock from its
// last write, one field at most; the other counters stay on virtual time.
double host_seconds = 0;
double host_clock() { return host_seconds; }

TEST(Timer, RealLoadCountsHostTimeSinceTheWriteCappedAtAField) {
  timer::Timers& t = *platform::console().timers;
  host_seconds = 100.0;
  t.set_real_load(true, host_clock);
  *T0_MODE = 0x83;
  *T0_COUNT = 0;
  const struct {
    double spent;  // seconds since the write
    uint32_t count;
  } cases[] = {{0.0, 0}, {0.001, 15}, {0.005, 78}, {0.0166, 261}, {0.02, 262}, {3.0, 262}};
  for (const auto& c : cases) {
    host_seconds = 100.0 + c.spent;
    EXPECT_EQ(static_cast<uint32_t>(*T0_COUNT), c.count) << c.spent << " s";
  }
  sceGsSyncV(0);  // a field of virtual time adds nothing
  EXPECT_EQ(static_cast<uint32_t>(*T0_COUNT), 262u);

  *T0_COUNT = 40;  // a write restarts the host span from its value
  EXPECT_EQ(static_cast<uint32_t>(*T0_COUNT), 40u);
  host_seconds += 0.002;
  EXPECT_EQ(static_cast<uint32_t>(*T0_COUNT), 71u);

  *T1_MODE = 0x83;
  *T1_COUNT = 0;
  host_seconds += 1.0;
  EXPECT_EQ(static_cast<uint32_t>(*T1_COUNT), 0u) << "timer 1 keeps virtual time";
  sceGsSyncV(0);
  EXPECT_EQ(static_cast<uint32_t>(*T1_COUNT), 262u);
  t.set_real_load(false);
}

TEST(Timer, FieldParityAlternates) {
  EXPECT_EQ(sceGsSyncV(0), 1);
  EXPECT_EQ(sceGsSyncV(0), 0);
  EXPECT_EQ(sceGsSyncV(0), 1);
  EXPECT_EQ(platform::console().timers->field(), 3u);
}

}  // namespace
