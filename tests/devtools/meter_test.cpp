// The work meter: checkpoints from timer 0's count, and the bars, the
// second bar and the scale drawn near the bottom of the frame.
#include "devtools/meter/meter.h"

#include <gtest/gtest.h>

#include "platform/ee/io.h"
#include "tests/common/frame_picture.h"
#include "tests/platform/gs_test_util.h"

namespace {

// The guard member covers rvDG alone; rvMeterWork and the timer count are outside it, so a test
// begins with a restart of the meter, directly or through record.
class WorkMeter : public testutil::FramePicture {
 protected:
  // Checkpoints at the given timer counts after a restart.
  static void record(std::initializer_list<u32> counts) {
    rvResetMeter();
    for (const u32 c : counts) {
      *T0_COUNT = c;
      rvSetMeter();
    }
  }
  // Screen line 210 (GS y 2146) holds the bars; x 32 is GS x 1760.
  static constexpr int kBarLine = 210, kLeft = 32;
  static constexpr u32 kGrey = 0x80404040u;
  // Red goes in the lowest byte and the top byte stays zero, so comparisons mask the frame's pixel
  // to 24 bits.
  static u32 rgb(const s32 c[4]) { return static_cast<u32>(c[0] | c[1] << 8 | c[2] << 16); }
  testutil::GlobalsGuard dg_{rvDG};
};

TEST_F(WorkMeter, CheckpointsAreTheTimerDeltasAndTheirBarsLieEndToEnd) {
  record({30, 75, 75, 76});
  ASSERT_EQ(rvDG.meter_num, 4);
  // Each count less the one before: 30 - 0, 75 - 30, 75 - 75 and 76 - 75. meter_cnt keeps the last
  // raw count, 76.
  const s32 want[] = {30, 45, 0, 1};
  for (int i = 0; i < 4; ++i) EXPECT_EQ(rvMeterWork[i].cnt, want[i]) << i;
  EXPECT_EQ(rvDG.meter_cnt, 76);
  EXPECT_EQ(rvMeterWork[0].b, 255) << "rvSetMeter's colour is blue";

  fill(kGrey);
  rvDrawWorkMeter();
  const struct {
    int x;
    u32 colour;
  } along[] = {{0, rgb(wm_col[0])},  {29, rgb(wm_col[0])}, {30, rgb(wm_col[1])},
               {74, rgb(wm_col[1])}, {75, rgb(wm_col[3])},  // the third bar has no width; the fourth one pixel
               {76, kGrey}};
  for (const auto& a : along) EXPECT_EQ(pixel(kLeft + a.x, kBarLine) & 0xffffff, a.colour & 0xffffff) << a.x;
  EXPECT_EQ(pixel(kLeft - 1, kBarLine) & 0xffffff, kGrey & 0xffffff);
}

TEST_F(WorkMeter, AnEleventhCheckpointIsRefusedAndTheNinthAndTenthTakeTheLastColour) {
  rvResetMeter();
  // Counts 10 to 100 in steps of ten give ten bars of ten pixels, so bar i covers x 10i to 10i + 9
  // and x 65 falls in the seventh.
  for (int i = 0; i < 10; ++i) {
    *T0_COUNT = 10 * (i + 1);
    EXPECT_EQ(rvMeter(i, 2 * i, 3 * i), &rvMeterWork[i]) << i;
  }
  EXPECT_EQ(rvMeterWork[9].r, 9);
  EXPECT_EQ(rvMeterWork[9].g, 18);
  EXPECT_EQ(rvMeterWork[9].b, 27);
  *T0_COUNT = 200;
  // The timer has moved on to 200 here, so meter_cnt would show it if a refused call still took a
  // reading.
  EXPECT_EQ(rvSetMeter(), nullptr);
  EXPECT_EQ(rvMeter(1, 1, 1), nullptr);
  EXPECT_EQ(rvDG.meter_num, 10);
  EXPECT_EQ(rvDG.meter_cnt, 100) << "a refused checkpoint reads nothing";

  fill(kGrey);
  rvDrawWorkMeter();
  EXPECT_EQ(pixel(kLeft + 65, kBarLine) & 0xffffff, rgb(wm_col[6])) << "the seventh";
  EXPECT_EQ(pixel(kLeft + 75, kBarLine) & 0xffffff, rgb(wm_col[7])) << "the eighth";
  EXPECT_EQ(pixel(kLeft + 85, kBarLine) & 0xffffff, rgb(wm_col[7])) << "the ninth";
  EXPECT_EQ(pixel(kLeft + 99, kBarLine) & 0xffffff, rgb(wm_col[7])) << "the tenth";
  EXPECT_EQ(pixel(kLeft + 101, kBarLine) & 0xffffff, kGrey & 0xffffff);  // 100 holds a tick
}

TEST_F(WorkMeter, ARestartClearsTheCheckpointsAndTheExtraCounters) {
  record({12, 20});
  for (int i = 0; i < 8; ++i) rvDG.work_path[i] = i + 1;
  *T0_COUNT = 99;
  rvResetMeter();
  EXPECT_EQ(static_cast<u32>(*T0_COUNT), 0u);
  EXPECT_EQ(rvDG.meter_num, 0);
  EXPECT_EQ(rvDG.meter_cnt, 0);
  for (int i = 0; i < 8; ++i) EXPECT_EQ(rvDG.work_path[i], 0) << i;
}

TEST_F(WorkMeter, WithoutACheckpointNothingIsDrawnNotEvenTheScale) {
  rvResetMeter();
  // A non-zero extra counter gives the second bar something to show, so the untouched frame comes
  // from the missing checkpoints and not from empty counters.
  rvDG.work_path[0] = 50;
  fill(kGrey);
  rvDrawWorkMeter();
  EXPECT_EQ(differing(0, 200, 640, 24, kGrey), 0);
}

TEST_F(WorkMeter, ThreeCheckpointsTheSecondBarAndTheScale) {
  // The deltas are 40, 25 and 60, so the bars end 125 pixels from kLeft, well inside the piece
  // compared below.
  record({40, 65, 125});
  rvDG.work_path[0] = 50;
  rvDrawWorkMeter();
  gstest::expect_golden(piece(24, 204, 256, 16), "devtools/work_meter");
}

}  // namespace
