// The full-screen filters: the control object's strengths, the colour
// interpolation, and the black overlay and soft focus drawn over a picture.
#include "render/filter.h"

#include <gtest/gtest.h>

#include <vector>

#include "platform/console.h"
#include "platform/display/image.h"
#include "platform/gs/gs.h"
#include "render/gsenv.h"
#include "render/packet.h"
#include "system/gamework.h"
#include "tests/common/frame_picture.h"
#include "tests/common/globals_guard.h"
#include "tests/platform/gs_test_util.h"

namespace {

// For n = 30 the values drawn are 0.99, 1, 29/30 and so on down to 2/30, then 0 from index 30 on.
// For n = 1 the 0.99 is followed at once by 0, and the loop over the falling values has nothing to
// check.
TEST(Filter, AFadeOfNFramesDraws099Then1ThenFallsAndEndsInFrameNPlus1) {
  testutil::GlobalsGuard guard{GameGbl};
  for (const int n : {30, 60, 1}) {
    OBJWORK o{};
    o.stat0 = 1;
    o.stat1 = OBJR_FILTER;
    o.reg0 = n;
    o.reg1 = 2;
    std::vector<float> drawn;
    for (int f = 0; f < n + 3; ++f) {
      // The object clears its own stat0 when it ends. From then on it is not run, and the last
      // entries show that the count it left stays 0.
      if (o.stat0 != 0) rvFilterCtrlObj(&o);
      drawn.push_back(GameGbl.filter_cnt);
    }
    ASSERT_EQ(drawn[0], 0.99f) << n;
    EXPECT_EQ(GameGbl.filter_type, 0) << n;
    for (int k = 1; k < n; ++k) EXPECT_FLOAT_EQ(drawn[k], static_cast<float>(n - k + 1) / n) << n << " frame " << k;
    for (int k = n; k < n + 3; ++k) EXPECT_EQ(drawn[k], 0.0f) << n << ": nothing from frame " << k + 1;
    EXPECT_EQ(o.stat0, 0) << "the control object is freed";
  }
}

TEST(Filter, TheTypeHoldsWhileTheFilterRuns) {
  testutil::GlobalsGuard guard{GameGbl};
  OBJWORK o{};
  o.stat0 = 1;
  o.reg0 = 10;
  o.reg1 = 3;
  rvFilterCtrlObj(&o);
  // The second of ten frames: the fade is still running, so the type from reg1 must not be back at
  // 0 yet.
  rvFilterCtrlObj(&o);
  EXPECT_EQ(GameGbl.filter_type, 3);
  EXPECT_EQ(o.bun0, 1);
}

TEST(Filter, ColoursInterpolateBytewiseTruncatedAndClamped) {
  const struct {
    u32 a, b;
    float t;
    u32 want;
  } cases[] = {
      {0x00000000u, 0xff804020u, 0.5f, 0x7f402010u},  {0x00808080u, 0x40c0c0c0u, 1.0f, 0x40c0c0c0u},
      {0x00808080u, 0x40c0c0c0u, 0.0f, 0x00808080u},  {0x00808080u, 0x40c0c0c0u, 0.5f, 0x20a0a0a0u},
      {0x10f00010u, 0xf010f010u, 2.0f, 0xff00ff10u},  // beyond the ends: each byte clamped
      {0x10f00010u, 0xf010f010u, -1.0f, 0x00ff0010u},
  };
  // Each byte is worked out alone, without carry into its neighbour: 0x00 to 0xff at 0.5 is 127.5,
  // cut to 0x7f, and 0x10 to 0xf0 at 2.0 is 464, clamped to 0xff.
  for (const auto& c : cases) EXPECT_EQ(rvCalIntplCol(c.a, c.b, c.t), c.want) << std::hex << c.a << " " << c.b;
  EXPECT_EQ(rvCalIntpl8bit(0, 255, 0.999f), 254);
}

TEST(Filter, TheBlackOverlayAlphaIsTheKeptShare) {
  const struct {
    float f;
    int alpha;
  } cases[] = {{1.0f, 0}, {0.0f, 128}, {0.5f, 64}, {0.99f, 1}, {-1.5f, 255}};
  // The values fit (1 - f) * 128 with the fraction cut: 0.99 gives 1.28, so 1, and -1.5 gives 320,
  // held at 255.
  for (const auto& c : cases) EXPECT_EQ(rvBlackInAlpha(c.f), c.alpha) << c.f;
}

// The frame being drawn filled with a picture, the filter drawn over it.
class FilterPicture : public testutil::FramePicture {
 protected:
  // Bars of colour a little apart, with a white square: edges for the glow.
  static u32 bars(int x, int y) {
    // The square starts at x 280, inside the dark bar that runs from 240 to 319, so its left edge
    // has the strongest contrast.
    if (x >= 280 && x < 360 && y >= 72 && y < 152) return 0x80ffffffu;
    static const u32 c[4] = {0x80202080u, 0x8020c020u, 0x80c04020u, 0x80101010u};
    return c[(x / 80) & 3];
  }
};

TEST_F(FilterPicture, BlackInAtHalfHalvesThePicture) {
  fill([](int, int) { return 0x80c86432u; });
  rvDrawBlackIn(env0, env1, 0.5f);
  // Two opposite corners and a point inside, so an overlay that misses part of the 640 by 224
  // frame is noticed.
  for (const auto& p : {std::pair{0, 0}, {639, 223}, {320, 100}}) {
    const u32 c = pixel(p.first, p.second);
    EXPECT_EQ(c & 0xff, 0x19u) << p.first;
    EXPECT_EQ((c >> 8) & 0xff, 0x32u);
    EXPECT_EQ((c >> 16) & 0xff, 0x64u);
  }
}

TEST_F(FilterPicture, BlackInOfOneIsBlackAndOfZeroLeavesThePicture) {
  fill([](int, int) { return 0x80c86432u; });
  // Zero goes first because it must leave the picture whole; after the black-in of 1.0 there would
  // be nothing left to compare.
  rvDrawBlackIn(env0, env1, 0.0f);
  EXPECT_EQ(pixel(100, 100) & 0xffffff, 0x00c86432u);
  rvDrawBlackIn(env0, env1, 1.0f);
  EXPECT_EQ(pixel(100, 100) & 0xffffff, 0u);
}

TEST_F(FilterPicture, SoftFocusAtZeroDrawsNothing) {
  fill(bars);
  rvDrawFilterShadeOff(env0, env1, 0.0f);
  EXPECT_EQ(pixel(320, 100), bars(320, 100));
  EXPECT_EQ(pixel(10, 10), bars(10, 10));
}

TEST_F(FilterPicture, SoftFocusGoldens) {
  for (const auto& [f, name] : {std::pair{0.5f, "render/soft_focus_half"}, {1.0f, "render/soft_focus_full"}}) {
    // The filter draws over its own source, so each strength needs a fresh picture.
    fill(bars);
    rvDrawFilterShadeOff(env0, env1, f);
    const display::Image img = picture();
    // The glow brightens the flat bars and spreads the square's edge.
    EXPECT_GT(img.at(40, 10) & 0xff, bars(40, 10) & 0xff) << f;
    // Four pixels left of the square, still in the dark bar: a change here can only have spread
    // from outside the pixel.
    EXPECT_NE(img.at(276, 100), bars(276, 100) | 0xff000000u) << f;
    gstest::expect_golden(img, name);
  }
}

TEST_F(FilterPicture, SoftFocusPutsTheDrawingEnvironmentBack) {
  fill(bars);
  rvDrawFilterShadeOff(env0, env1, 1.0f);
  // A black-in drawn after it lands on the same frame at the same place.
  rvDrawBlackIn(env0, env1, 1.0f);
  // Both corners must be black: a frame, offset or clipping left over from the soft focus would
  // move or cut the overlay.
  EXPECT_EQ(pixel(0, 0) & 0xffffff, 0u);
  EXPECT_EQ(pixel(639, 223) & 0xffffff, 0u);
}

}  // namespace
