#include "system/endscreen.h"

#include <gtest/gtest.h>

#include <vector>

#include "system/gamework.h"
#include "system/se.h"
#include "system/sndrpc.h"
#include "system/sound.h"

namespace {

// Runs the end-screen object frame by frame, pressing `buttons` on the
// frame numbered `press` (-1 never).
struct EndRun {
  std::vector<int> alpha;  // the picture's alpha after each frame's step
  int sound_frame = -1;    // the frame the sound was keyed on
  int end_frame = -1;      // the frame the title was requested on
};

EndRun run(int press, int frames) {
  // The sound groups and an empty packet for the key-on.
  ySeInitGrp();
  SndData.Pk = SndPacket + 2;
  SndData.PkNum = 0;
  OBJWORK o{};
  o.stat0 = 1;
  o.stat1 = 17;
  o.reg0 = 30;
  o.reg1 = 4;
  GameGbl.init_vision = 0;
  EndRun r;
  for (int f = 0; f < frames && r.end_frame < 0; ++f) {
    GameGbl.kpd[0].trg = f == press ? 0x800 : 0;
    const bool sounded = o.bun0 == 1 && o.reg1 == 1;
    rvTaiEndObj(&o);
    r.alpha.push_back(rvTaiEndAlpha(GameGbl.filter_cnt));
    if (!sounded && o.bun0 >= 1 && o.reg1 == 1 && r.sound_frame < 0) r.sound_frame = f;
    if (GameGbl.init_vision != 0) {
      r.end_frame = f;
      EXPECT_EQ(o.stat0, 0) << "the slot is cleared";
    }
  }
  GameGbl.kpd[0].trg = 0;
  return r;
}

TEST(EndScreen, AlphaFollowsTheCount) {
  EXPECT_EQ(rvTaiEndAlpha(1.0f), 0);
  EXPECT_EQ(rvTaiEndAlpha(0.5f), 64);
  EXPECT_EQ(rvTaiEndAlpha(0.1f / 30.0f), 127);
  EXPECT_EQ(rvTaiEndAlpha(-1.0f), 255);
}

TEST(EndScreen, FadesInSoundsOnceAndFadesOutToTheTitle) {
  const EndRun r = run(100, 400);
  ASSERT_GE(r.alpha.size(), 40u);
  EXPECT_EQ(GameGbl.filter_type, 4);
  EXPECT_EQ(r.alpha[0], 0) << "the first step only sets up";
  for (size_t i = 1; i < 31; ++i) EXPECT_GE(r.alpha[i], r.alpha[i - 1]) << i;
  EXPECT_EQ(r.sound_frame, 30) << "keyed when the count-down ends";
  EXPECT_EQ(r.alpha[50], 127) << "0.1 of 30 left";
  // START at frame 100: 30 frames of fade-out, then the title.
  EXPECT_EQ(r.end_frame, 101 + 29);
  EXPECT_LT(r.alpha[r.end_frame], r.alpha[100]);
}

TEST(EndScreen, AButtonDuringTheFadeInFadesOutFromThereWithNoSound) {
  const EndRun r = run(10, 400);
  EXPECT_EQ(r.sound_frame, -1);
  ASSERT_GT(r.end_frame, 0);
  // Pressed on frame 10 (20 frames of count left): the fade-out starts there.
  EXPECT_EQ(r.alpha[11], rvTaiEndAlpha(20.0f / 30.0f));
  EXPECT_EQ(r.end_frame, 11 + (30 - 21));
  for (int f = 12; f <= r.end_frame; ++f) EXPECT_LE(r.alpha[f], r.alpha[f - 1]) << f;
}

}  // namespace
