#include "platform/kernel/kernel.h"

#include <gtest/gtest.h>

#include "platform/console.h"
#include "platform/ee/io.h"
#include "platform/vblank.h"

namespace {

// INTC_STAT: a unit raises its bit, a write of 1 clears it and a write of 0
// leaves it. INTC_MASK: a write of 1 toggles a bit, a write of 0 leaves it.
TEST(Intc, StatusBitsClearOnOnesAndMaskBitsToggleOnOnes) {
  auto& k = *platform::console().kernel;
  EXPECT_EQ(*I_STAT, 0u);
  EXPECT_EQ(*I_MASK, 0u);
  k.raise(2);
  k.raise(5);
  k.raise(9);
  struct Case {
    const char* name;
    uint32_t stat_write, stat, mask_write, mask;
  } cases[] = {
      {"zeros change nothing", 0, 0x224, 0, 0},
      {"a one clears only its bit", 0x004, 0x220, 0x004, 0x004},
      {"clearing a clear bit keeps it clear", 0x005, 0x220, 0x00c, 0x008},
      {"a one toggles the mask back", 0x200, 0x020, 0x008, 0x000},
      {"all ones", 0xffffffff, 0x000, 0x00007fff, 0x7fff},
      {"all ones again", 0xffffffff, 0x000, 0x00007fff, 0x0000},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    *I_STAT = c.stat_write;
    *I_MASK = c.mask_write;
    EXPECT_EQ(*I_STAT, c.stat);
    EXPECT_EQ(*I_MASK, c.mask);
  }
  // The mask does not hide what the status reads.
  *I_MASK = 0x4;
  k.raise(2);
  EXPECT_EQ(*I_STAT, 0x4u);
  EXPECT_EQ(*I_MASK, 0x4u);
}

TEST(Intc, AVerticalBlankRaisesItsBit) {
  platform::vertical_blank();
  EXPECT_EQ(*I_STAT & 0x4, 0x4u);
  *I_STAT = 0x4;
  EXPECT_EQ(*I_STAT & 0x4, 0u);
}

}  // namespace
