/*
 * Checks how menu plates wipe in and out, rise, sway and cast a shadow, and how page arrows blink.
 * Most tests set the counters of a selector or plate by hand, call one drawing or movement
 * function, then read back the status, the corners or the values sent to the GS. Plate parameters
 * live in globals that lmTD_Set_PlateParam fills, so it has to run for the right form before
 * corners are computed. The last test draws whole selectors and compares the screen with golden
 * pictures.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "frontend/lmmenu.h"
#include "frontend/lmstage.h"
#include "tests/frontend/frontend_fixture.h"
#include "tests/platform/gs_test_util.h"
#include "world/k_math.h"

namespace {

using testutil::GsTrace;

class Plate : public testutil::FrontEnd {
 protected:
  void SetUp() override {
    FrontEnd::SetUp();
    kpd0 = &GameGbl.kpd[0];
  }
  // Corners 0 to 3 belong to the plate and 4 to 7 to its shadow, in matching order, with 0 and 1
  // the ends of the top edge. X is in sixteenths of a pixel; y is halved first, so one screen
  // pixel counts 8.
  struct Corners {
    IVECTOR c[8];
  };
  static Corners move(SELECT_INFO* s, PLATE_INFO* p, DVECTOR at) {
    Corners k{};
    lmTD_Move_Plate_Crd(s, p, &at, 0xFFFF, &k.c[0], &k.c[1], &k.c[2], &k.c[3], &k.c[4], &k.c[5], &k.c[6], &k.c[7]);
    return k;
  }
  // Where the plate's top-left corner lies unlifted and unrotated.
  static int rest_x(DVECTOR at) { return at.vx * 16; }
};

// The clear quadrilateral of the entry wipe starts at (move, 0) and its
// bottom edge at (move - slant, y1): the slant is read from the polygon sent.
TEST_F(Plate, TheEntryWipeCrossesThePlateAtTwentyPixelsAFrameAfterItsDelay) {
  // slant and mask_w are in sixteenths of a pixel. mask_w is (w - 1) x 16 + slant + 1600: for a
  // width of 288, 4592 + 751 + 1600 = 6943.
  struct Case {
    int sel;
    int w, h;
    int slant, mask_w;
  };
  const Case cases[] = {
      {SELECT_OPT_TOP, 288, 48, 751, 4592 + 751 + 1600},      // FORM_LONG
      {SELECT_TRI_TTLMENU, 240, 30, 463, 3824 + 463 + 1600},  // FORM_NARROW
      {SELECT_MOM_TOP, 320, 48, 751, 5104 + 751 + 1600},      // FORM_VERYLONG
  };
  for (const Case& c : cases) {
    PLATE_INFO* p = Selectors[c.sel].plates[0].get();
    p->sel_flag = 0;
    ASSERT_EQ(lmTD_Get_PlateForm(p)->wh.vx, c.w);
    ASSERT_EQ(lmTD_Get_PlateForm(p)->wh.vy, c.h);
    // In float, the sine over the cosine of 45 degrees falls just short of 1, so truncation loses
    // a unit: a height of 48 gives 751, not 752.
    EXPECT_EQ(static_cast<int>(_sin(0.785398f) / _cos(0.785398f) * static_cast<float>((c.h - 1) * 16)),
              (c.h - 1) * 16 - 1);
    for (const int delay : {0, 9}) {
      {
        GsTrace t;
        // One frame past the delay the wipe has moved 20 pixels, or 320 units.
        lmTD_Draw_AlphaMask(p, static_cast<s16>(delay + 1), static_cast<s16>(delay));
        const auto xyz = t.values_of(SCE_GS_XYZ2);
        ASSERT_EQ(xyz.size(), 8u);
        // The third vertex is the bottom left of the clear quadrilateral. The low 16 bits of XYZ2
        // are its x, from which the drawing offset is taken; 320 less the result is the slant.
        const int bottom_left = static_cast<int>(xyz[2] & 0xffff) - 0x6c00 + 4;
        EXPECT_EQ(320 - bottom_left, c.slant) << c.w << " x " << c.h;
      }
      if (delay > 0) {
        lmTD_Draw_AlphaMask(p, static_cast<s16>(delay), static_cast<s16>(delay));
        EXPECT_EQ(p->status, PL_STATUS_IN) << "nothing moves before the delay";
      }
      // The first frame whose travel exceeds mask_w: 6943 / 320 + 1 = 22, as 21 frames cover 6720
      // and 22 cover 7040. The frame before must still report the wipe as running.
      const int frames = c.mask_w / 320 + 1;
      lmTD_Draw_AlphaMask(p, static_cast<s16>(delay + frames - 1), static_cast<s16>(delay));
      EXPECT_EQ(p->status, PL_STATUS_IN) << c.w << " x " << c.h << " delay " << delay;
      lmTD_Draw_AlphaMask(p, static_cast<s16>(delay + frames), static_cast<s16>(delay));
      EXPECT_EQ(p->status, PL_STATUS_IN_END) << c.w << " x " << c.h << " delay " << delay;
      // Leaving: the same sweep, counted down.
      lmTD_Draw_AlphaMask(p, static_cast<s16>(-(delay + frames - 1)), static_cast<s16>(delay));
      EXPECT_EQ(p->status, PL_STATUS_OUT);
      lmTD_Draw_AlphaMask(p, static_cast<s16>(-(delay + frames)), static_cast<s16>(delay));
      EXPECT_EQ(p->status, PL_STATUS_OUT_END);
    }
  }
}

TEST_F(Plate, TheCurrentPlateRisesToItsPeakAndSettles) {
  SELECT_INFO* s = &Selectors[SELECT_GAM_PAUSE];  // FORM_NORMAL: 17 pixels, frame 12
  PLATE_INFO* p = s->plates[0].get();
  p->pop_flag = 1;
  // Loads the rise and sway values for this plate's form into the globals that the movement reads.
  lmTD_Set_PlateParam(p);
  const DVECTOR at = {260, 170};
  std::vector<int> lifts;
  for (int f = 1; f <= 14; ++f) {
    s->pop_count = static_cast<s16>(f);
    // Cleared on each pass so that a sway begun in one frame does not carry into the next; on
    // frames 13 and 14 a single call takes it from 0 to 2.
    s->sway_count = 0;
    const Corners k = move(s, p, at);
    EXPECT_EQ(p->status, f <= 12 ? PL_STATUS_UP : PL_STATUS_UP_END) << "frame " << f;
    EXPECT_EQ(s->sway_count, f <= 12 ? 0 : 2) << "the sway starts after the rise";
    // From frame 13 the plate sways, so its corner no longer shows the lift alone.
    if (f > 12) continue;
    // The lift moves the plate to the left as well as up, so it can be read from x.
    lifts.push_back((rest_x(at) - k.c[0][0]) / 16);
    // The shadow stays a quarter of the lift behind.
    const int lift = lifts.back();
    EXPECT_EQ(k.c[4][0], rest_x(at) - lift * 16 / 4);
    EXPECT_EQ(k.c[4][1], at.vy * 8 - lift * 8 / 4);
  }
  // The lift is sin(f x pi / 14) x 17, truncated. Frame 7 is the top of the sine and gives 17;
  // frame 12 gives 0.434 x 17 = 7, the height at which the plate settles.
  EXPECT_EQ(lifts[6], 17);
  EXPECT_EQ(lifts[11], 7);
  for (int f = 1; f <= 12; ++f) EXPECT_EQ(lifts[f - 1], static_cast<int>(_sin(f * 3.141592f / 14) * 17)) << f;

  // After a cursor move: the settled lift, no sway.
  s->pop_count = 0;
  s->sway_count = 0;
  const Corners k = move(s, p, at);
  EXPECT_EQ((rest_x(at) - k.c[0][0]) / 16, 7);
  EXPECT_EQ(k.c[0][1], k.c[1][1]) << "not rotated";
  EXPECT_EQ(p->status, PL_STATUS_UP_END);

  // pop_flag 0: unlifted, the shadow right under.
  p->pop_flag = 0;
  // Frame 7 would be the peak of the rise, so a flat result shows that pop_flag alone decides
  // whether the plate lifts.
  s->pop_count = 7;
  const Corners flat = move(s, p, at);
  for (int i = 0; i < 4; ++i) {
    EXPECT_EQ(flat.c[i][0], flat.c[4 + i][0]);
    EXPECT_EQ(flat.c[i][1], flat.c[4 + i][1]);
  }
  EXPECT_EQ(flat.c[0][0], at.vx * 16);
  EXPECT_EQ(flat.c[0][1], at.vy * 8);
  p->pop_flag = 1;
}

TEST_F(Plate, ANormalPlateSwaysInSevenHalfSwingsOfFifteenFrames) {
  SELECT_INFO* s = &Selectors[SELECT_GAM_PAUSE];
  PLATE_INFO* p = s->plates[0].get();
  p->pop_flag = 1;
  lmTD_Set_PlateParam(p);
  s->pop_count = 0;
  // A count of 1 starts the sway directly, while pop_count 0 holds the lift at its settled value.
  // The movement sets the count back to 0 when the sway ends, which stops the loop below.
  s->sway_count = 1;
  std::vector<int> tilt;  // top edge's rise across the plate, per frame
  for (int f = 0; f < 200 && s->sway_count != 0; ++f) {
    const Corners k = move(s, p, {260, 170});
    tilt.push_back(k.c[1][1] - k.c[0][1]);
  }
  ASSERT_EQ(tilt.size(), 7u * 15 + 1) << "seven half-swings, then the frame that ends it";
  EXPECT_EQ(tilt.back(), 0);
  for (int n = 1; n <= 7; ++n) {
    // The middle frame of half-swing n: index 7 for the first, 22 for the second. Odd half-swings
    // are negative, meaning the right end is higher, as y grows downwards.
    const int mid = tilt[(n - 1) * 15 + 7];
    EXPECT_NE(mid, 0) << "half-swing " << n;
    EXPECT_EQ(mid < 0, n % 2 == 1) << "half-swing " << n << " swings the other way";
    if (n > 1) {
      // Equality is allowed because the corners are whole numbers, so two weak swings can round to
      // the same tilt.
      EXPECT_LE(std::abs(mid), std::abs(tilt[(n - 2) * 15 + 7])) << "half-swing " << n << " is weaker";
    }
  }
}

TEST_F(Plate, FormsWithoutParametersKeepTheLastPlatesValues) {
  lmTD_Set_PlateParam(Selectors[SELECT_MOM_TOP].plates[0].get());  // FORM_VERYLONG
  EXPECT_EQ(PUP_H, 24);
  // This form has no values of its own, so the globals keep those of the plate set before it. The
  // order of these calls is therefore part of the test.
  lmTD_Set_PlateParam(Selectors[SELECT_ETC_PADEXP0].plates[0].get());  // FORM_PADEXP
  EXPECT_EQ(PUP_H, 24);
  EXPECT_FLOAT_EQ(PROT_INIT, 0.1047197f);
  // A form with its own values replaces them again.
  lmTD_Set_PlateParam(Selectors[SELECT_TRI_TTLMENU].plates[0].get());
  EXPECT_EQ(PUP_H, 16);
}

TEST_F(Plate, PageArrowsBlinkThirtyOneFramesOnFifteenOff) {
  load_common_pictures();
  SELECT_INFO* s = &Selectors[SELECT_PUP_TOP];
  lmTD_Init_Selector(SELECT_PUP_TOP, 2, 10);
  std::vector<size_t> drawn;
  for (int f = 0; f < 92; ++f) {
    GsTrace t;
    lmTD_Draw_Mark_Std(s);
    // Each arrow is a sprite of two vertices, so half the XYZ2 writes is the number of arrows.
    drawn.push_back(t.values_of(SCE_GS_XYZ2).size() / 2);
  }
  for (int f = 0; f < 92; ++f) {
    // The counter advances before it is tested and wraps at 46: arrows show for 0 to 30 and hide
    // for 31 to 45. Starting at 1, the first run is 30 frames, and frame 45 wraps to 0 and lights
    // them again. The 92 frames are two full cycles.
    const int count = (f + 1) % 46;
    EXPECT_EQ(drawn[f], count < 31 ? 2u : 0u) << "frame " << f;
  }
  s->idx_page = 0;
  GsTrace t;
  // After two full cycles this call is at count 1, in the lit part, so the missing left arrow is
  // due to the page and not to the blink.
  lmTD_Draw_Mark_Std(s);
  EXPECT_EQ(t.values_of(SCE_GS_XYZ2).size(), 2u) << "on the first page only the right arrow";
}

// The title menu's plates as the screen shows them: mid-wipe, and raised
// with its shadow.
TEST_F(Plate, PlatesOnScreen) {
  load_common_pictures();
  clear_screen(40, 70, 140);
  lmTD_Init_Selector(SELECT_TRI_TTLMENU, 0, 0);
  // Nine frames stop the entry wipe partway, since this narrow form needs 19 even without a delay.
  for (int f = 0; f < 9; ++f) lmTD_Draw_Selector(SELECT_TRI_TTLMENU);
  gstest::expect_golden(frame(40, 130, 560, 40), "frontend/plates_wipe");
  for (int f = 0; f < 200 && lmTD_Draw_Selector(SELECT_TRI_TTLMENU) != SL_STATUS_WAIT; ++f) {
  }
  // The frames before have drawn over one another, so the background is cleared and the settled
  // selector drawn once for the picture.
  clear_screen(40, 70, 140);
  lmTD_Draw_Selector(SELECT_TRI_TTLMENU);
  gstest::expect_golden(frame(40, 130, 560, 40), "frontend/plates_raised");
}

}  // namespace
