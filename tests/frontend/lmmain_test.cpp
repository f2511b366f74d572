/*
 * Checks the hooks through which the game reaches the front end: opening the pause and caption
 * screens, asking for another area, and drawing the loading text, the cloud backdrop and the fade.
 * The tests set inputs such as GameGbl.vision, zezora_mode or the job slots, call a hook, and read
 * back globals or the graphics registers recorded by a GsTrace. The high byte of vision is the
 * stage and the low byte the area, and much of what the hooks allow depends on that stage. A new
 * GsTrace is opened before a draw that is to be measured by itself.
 */
#include "frontend/lmmain.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "render/hud.h"
#include "tests/frontend/frontend_fixture.h"
#include "tests/platform/gs_test_util.h"
#include "tools/lib/stagedata_writer.h"

namespace {

using testutil::GsTrace;

using Hooks = testutil::FrontEnd;

TEST_F(Hooks, PauseOpensOverPlayOnlyOverNoScreenOrTheCaption) {
  struct Case {
    const char* what;
    int vision, house_mode, td_before, interval;
    int next0, td_after, flag2, pause_ret;  // next0 after the change, if any
  };
  // A pause that opens leaves the queue empty (next0 is -1) and keeps the job it covered in
  // pause_return. Over the file screen it is only queued: next0 stays 58 while slot 25 goes on
  // running. The last three cases queue nothing.
  const Case cases[] = {
      {"stage 1", 0x0100, 0, 0, 0, -1, 58, 1, 0},
      {"boss stage", 0x1502, 0, 0, 0, -1, 58, 1, 0},
      {"boss stage in a rematch", 0x1502, 1, 0, 0, -1, 73, 1, 0},
      {"stage 19, theater mode", 0x1300, 2, 0, 0, -1, 58, 1, 0},
      {"over the caption", 0x0100, 0, 61, 0, -1, 58, 1, 61},
      {"over the file screen", 0x0100, 0, 25, 0, 58, 25, 0, -1},
      {"boot stage", 0x1E00, 0, 0, 0, -1, 0, 0, -1},
      {"stage 20", 0x1400, 0, 0, 0, -1, 0, 0, -1},
      {"within the interval", 0x0100, 0, 0, 1, -1, 0, 0, -1},
  };
  for (const Case& c : cases) {
    // SetUp is called again by hand so that a case doesn't start from the pause the one before it
    // opened.
    SetUp();
    GameGbl.vision = c.vision;
    zezora_mode = c.house_mode;
    td_jobcnt = td_jobcnt_current = c.td_before;
    pause_interval = c.interval;
    // The -1 tells an untouched pause_return from job 0, the idle slot.
    pause_return = -1;
    lmPauseOn();
    EXPECT_EQ(td_jobcnt_next0, c.next0) << c.what;
    EXPECT_EQ(td_jobcnt, c.td_after) << c.what;
    EXPECT_EQ(GameGbl.pause_flag2, c.flag2) << c.what;
    EXPECT_EQ(pause_return, c.pause_ret) << c.what;
  }
}

TEST_F(Hooks, TheVisionStartCaptionOpensOncePerArea) {
  lmVisionStartOn();
  EXPECT_EQ(td_jobcnt, TD_JOB_GAM_VISIONSTART);
  // A mark to watch: opening the caption a second time would not leave the 12 in place.
  vision_count = 12;
  lmVisionStartOn();
  EXPECT_EQ(vision_count, 12) << "the second call does nothing";
  SetUp();
  GameGbl.vision = 0x2201;
  lmVisionStartOn();
  EXPECT_EQ(td_jobcnt, TD_JOB_IDLE) << "none on the front-end stages";
}

TEST_F(Hooks, ReturnsAskForTheirAreas) {
  struct Case {
    const char* what;
    // The two title cases wrap lmReturnTitle in a lambda to fit this signature, and their result
    // is a fixed 1.
    int (*call)();
    int house_mode, first;
    int result, vision;
  };
  const Case cases[] = {
      {"title after power-on",
       [] {
         lmReturnTitle();
         return 1;
       },
       0, 1, 1, 0x1E00},
      {"title after the boot logo",
       [] {
         lmReturnTitle();
         return 1;
       },
       0, 0, 1, 0x1E02},
      {"rematch", lmReturnVediv, 1, 0, 1, 0x2301},
      {"rematch, normal mode", lmReturnVediv, 0, 0, 0, 0},
      {"theater", lmReturnTheater, 2, 0, 1, 0x2301},
      {"theater, rematch mode", lmReturnTheater, 1, 0, 0, 0},
  };
  for (const Case& c : cases) {
    // Cleared for each case, so 0 afterwards means that no area was asked for.
    GameGbl.init_vision = 0;
    GameGbl.st_flag = 0;
    zezora_mode = c.house_mode;
    first_enter = c.first;
    EXPECT_EQ(c.call(), c.result) << c.what;
    EXPECT_EQ(GameGbl.init_vision, c.vision) << c.what;
    EXPECT_EQ(GameGbl.st_flag != 0, c.vision != 0) << c.what << ": requested, not performed";
  }
  EXPECT_EQ(lmGetScene(), 0);
}

TEST_F(Hooks, StagesAreClassifiedByTheirNumber) {
  struct Case {
    int vision, stage_no, mode;
  };
  // The cases sit on the borders: stages 1 and 19 are game stages, 21 and 28 boss stages, and 0,
  // 20 and 29 neither. A stage number comes back for 30, 31, 32, 34 and 35, but 33 (0x2100) gives
  // -1 like the rest.
  const Case cases[] = {
      {0x0000, -1, STG_MODE_ETC},  {0x0105, -1, STG_MODE_GAME}, {0x1300, -1, STG_MODE_GAME}, {0x1400, -1, STG_MODE_ETC},
      {0x1500, -1, STG_MODE_BOSS}, {0x1C00, -1, STG_MODE_BOSS}, {0x1D00, -1, STG_MODE_ETC},  {0x1E02, 30, STG_MODE_ETC},
      {0x1F00, 31, STG_MODE_ETC},  {0x2000, 32, STG_MODE_ETC},  {0x2100, -1, STG_MODE_ETC},  {0x2206, 34, STG_MODE_ETC},
      {0x2301, 35, STG_MODE_ETC},  {0x2400, -1, STG_MODE_ETC},  {-0x100, -1, STG_MODE_ETC},
  };
  for (const Case& c : cases) {
    GameGbl.vision = c.vision;
    EXPECT_EQ(lm_Get_StageNo(), c.stage_no) << std::hex << c.vision;
    EXPECT_EQ(lm_Get_StageMode(), c.mode) << std::hex << c.vision;
  }
  GameGbl.vision = 0x2206;
  EXPECT_EQ(lm_Get_AreaNo(), 6);
}

// The alpha of the now-loading text's sprites, one draw per entry.
std::vector<int> loading_alphas(int frames) {
  std::vector<int> out;
  for (int i = 0; i < frames; ++i) {
    // A fresh trace for each frame makes colours[0] that frame's first colour; -1 stands for a
    // frame that drew none.
    GsTrace t;
    lmDrawNowload();
    const auto colours = t.values_of(SCE_GS_RGBAQ);
    out.push_back(colours.empty() ? -1 : static_cast<int>(colours[0] >> 24 & 0xff));
  }
  return out;
}

TEST_F(Hooks, TheLoadingTextFadesInAndPulsesEvery121Frames) {
  lmInitNowload();
  GsTrace t;
  // The first draw comes at count 41, so entry i belongs to count 41 + i until 120 is followed by
  // 0: entry 80 is count 0 and entry 120 is count 40.
  const auto alphas = loading_alphas(121);
  auto expected = [](int count) {
    if (count >= 80) return 128;
    // One cosine wave lasts 80 counts. Count 50 gives 64 + 64 * cos(3.927) = 18.7, cut to 18.
    const float a = static_cast<float>(64.0 + 64.0 * std::cos(count * 6.283184 / 80.0));
    return a < 0 ? 0 : static_cast<int>(a);
  };
  EXPECT_EQ(alphas[0], 0) << "count 41: dark";
  EXPECT_EQ(alphas[9], expected(50));
  EXPECT_GT(alphas[9], 0);
  EXPECT_EQ(alphas[39], 128) << "count 80 on";
  EXPECT_EQ(alphas[79], 128) << "count 120";
  EXPECT_EQ(alphas[80], 128) << "count 0: the pulse starts at full";
  EXPECT_EQ(alphas[120], expected(40)) << "count 40, the dark middle";
  EXPECT_EQ(nowload_count, 40);

  GsTrace first;
  lmDrawNowload();
  const auto xyz = first.values_of(SCE_GS_XYZ2);
  ASSERT_FALSE(xyz.empty());
  // Sixteen units make a pixel across and eight a line down, counted from an origin of 1728 and
  // 1936. The text therefore starts at (260, 200), less 4 units both ways.
  EXPECT_EQ(xyz[0], gstest::xyz((1728 + 260) * 16 - 4, 1936 * 16 + 200 * 8 - 4, 0xFFFF));
  EXPECT_EQ(first.values_of(SCE_GS_ALPHA_2)[0], 0x8000000044u) << "the standard environment first";
}

TEST_F(Hooks, TheCloudRequestLastsOneFrame) {
  lm_Draw_Cloud(CLOUD_LIGHT);
  GsTrace t;
  lmGameMainCL();
  // The draw clears the request, so a screen has to ask again for each frame in which it wants the
  // clouds.
  EXPECT_EQ(cloud_flag, CLOUD_NONE);
  EXPECT_FALSE(t.values_of(SCE_GS_PRIM).empty()) << "the light backdrop drew";
  GsTrace t2;
  lmGameMainCL();
  EXPECT_TRUE(t2.values_of(SCE_GS_PRIM).empty());
  lm_Draw_Cloud(CLOUD_NORMAL);
  lmGameMainCL();
  EXPECT_EQ(cloud_flag, CLOUD_NONE);
}

TEST_F(Hooks, TheLightBackdropScrollsItsStripAcrossTheScreen) {
  struct Case {
    int move_before;
    std::vector<int> left_x;  // of each strip, in sub-pixels
    int move_after;
  };
  // cloud_move grows by 6 a frame and wraps at the strip's width of 14320: 14316 + 6 - 14320 = 2.
  // The screen is 640 * 16 = 10240 wide, so once the strip's end comes onto it a second copy has
  // to follow: at 7006 the end is at 14320 - 7006 = 7314.
  const Case cases[] = {
      {0, {-6}, 6},
      {7000, {-7006, 7314}, 7006},
      {14316, {-2}, 2},
      {10218, {-10224, 4096}, 10224},
  };
  for (const Case& c : cases) {
    cloud_move = c.move_before;
    GsTrace t;
    lm_Draw_Cloud_Core();
    EXPECT_EQ(cloud_move, c.move_after) << c.move_before;
    const auto prims = t.values_of(SCE_GS_PRIM);
    // One primitive for the gradient, then two for each strip, one per cloud layer.
    ASSERT_EQ(prims.size(), 1 + 2 * c.left_x.size()) << c.move_before;
    EXPECT_EQ(prims[0], 0x24Cu) << "the sky gradient";
    const auto xyz = t.values_of(SCE_GS_XYZ2);
    const auto tex0 = t.values_of(SCE_GS_TEX0_2);
    for (size_t i = 0; i < c.left_x.size(); ++i) {
      for (int layer = 0; layer < 2; ++layer) {
        // The gradient's four vertices come first, then four for each layer; the first and fourth
        // of them are opposite corners.
        const size_t at = 4 + (2 * i + layer) * 4;
        EXPECT_EQ(xyz[at], gstest::xyz((c.left_x[i] + 0x6c00) & 0xffff, 0x7900, 1)) << c.move_before;
        EXPECT_EQ(xyz[at + 3], gstest::xyz((c.left_x[i] + 14320 + 0x6c00) & 0xffff, 0x7900 + 3576, 1));
        EXPECT_EQ(tex0[2 * i + layer], GimForms[layer ? GIM_KUMO2 : GIM_KUMO1]->tex0);
      }
    }
  }
  GsTrace t;
  lm_Draw_Cloud_Core();
  // The strip shows rows 64 to 192 of the picture, pulled in by 4 sixteenths of a texel at the
  // edges.
  EXPECT_EQ(t.values_of(SCE_GS_UV)[0], gstest::uv(4, 64 * 16 + 4));
  EXPECT_EQ(t.values_of(SCE_GS_UV)[3], gstest::uv(256 * 16 - 4, 192 * 16 - 4));
  EXPECT_EQ(t.values_of(SCE_GS_TEST_2).back(), 0x50003u) << "depth greater or equal";
  EXPECT_EQ(t.values_of(SCE_GS_TEX1_2).back(), 0x60u) << "bilinear";
}

TEST_F(Hooks, TheScreenJobRunsThenTheFadeIsDrawn) {
  pause_interval = 2;
  lmTD_Init_Fade(1);
  lmTD_Set_Fade(FD_MODE_IN);
  GsTrace t;
  lmGameMainTD();
  EXPECT_EQ(pause_interval, 1);
  EXPECT_EQ(fade_count, 29);
  // With 29 of 30 frames left, the white cover's alpha is 29 * 128 / 30 = 123.
  EXPECT_EQ(t.values_of(SCE_GS_RGBAQ).back() & 0xffffffff, 0xffffffu | (29u * 128 / 30) << 24);
  for (int i = 0; i < 29; ++i) lmGameMainTD();
  EXPECT_EQ(fade_count, 0);
  // The interval had 29 more calls in which to count, and it stops at 0.
  EXPECT_EQ(pause_interval, 0);
  GsTrace clear;
  lmGameMainTD();
  EXPECT_TRUE(clear.writes.empty()) << "a clear screen draws no fade";
  EXPECT_EQ(lmTD_Set_Fade(FD_MODE_OUT), FD_STATUS_IN_END);
  lmGameMainTD();
  // After one frame of fading out the screen is neither clear nor covered, hence the half-way
  // status.
  EXPECT_EQ(lmTD_Set_Fade(FD_MODE_OUT), FD_STATUS_HALF);
  lmTD_Init_Fade(0);
  EXPECT_EQ(fade_count, 1) << "mode 0 keeps the count";
  EXPECT_EQ(fade_mode, FD_MODE_STOP);
}

TEST_F(Hooks, TheCommonUploadSendsTheResidentPicturesWhenThereAreAny) {
  GsTrace none;
  // Before the system data is placed, the call must return without sending anything.
  lmLoadCommonGms();
  EXPECT_TRUE(none.writes.empty());

  const auto sys = tools::sys_data_file();
  SysDataTop = place(sys, 0x00600000);
  SysDataSize = static_cast<u32>(sys.size());
  GsTrace t;
  lmLoadCommonGms();
  std::vector<int> bases;
  // Bits 32 to 45 of the transfer register are the destination, so the list shows both what is
  // uploaded and in which order.
  for (uint64_t b : t.values_of(SCE_GS_BITBLTBUF)) bases.push_back(static_cast<int>(b >> 32 & 0x3fff));
  EXPECT_EQ(bases,
            (std::vector<int>{
                lmPalettes[PAL_FONT].cbp, lmPalettes[PAL_PLATE].cbp, lmPalettes[PAL_PLATE_SEL].cbp,
                lmPalettes[PAL_WIN0].cbp, lmPalettes[PAL_WIN1].cbp, lmPalettes[PAL_WIN2].cbp, lmPalettes[PAL_WIN3].cbp,
                lmPalettes[PAL_WIN4].cbp, lmPalettes[PAL_MARK].cbp, lmPalettes[PAL_CAPTION].cbp,
                lmPalettes[PAL_SEL].cbp, lmSheets[SHEET_CMN_A].tbp, lmSheets[SHEET_CMN_B].tbp,
                // then the HUD's palettes and pictures
                HUD_CBP_PANELS, HUD_TBP_PANELS, HUD_CBP_DIGITS, HUD_TBP_PANELS, HUD_CBP_HEART, HUD_TBP_HEART}));
}

TEST_F(Hooks, TheStandardEnvironmentPutsContext2OnTheFrameWithBlendingAndNoTests) {
  GsTrace t;
  lmTD_Set_GsEnv_Std();
  // The whole list is compared, so an added, dropped or reordered register write fails as well.
  const std::vector<testutil::GsWrite> want = {
      {SCE_GS_FRAME_2, 0x000a0000},  // page 0 while the frame count is even
      {SCE_GS_XYOFFSET_2, 0x6c00 | uint64_t{0x7900} << 32},
      {SCE_GS_ZBUF_2, 0x3a00008c},
      {SCE_GS_ALPHA_2, 0x44 | uint64_t{128} << 32},
      {SCE_GS_CLAMP_2, 0x5},
      {SCE_GS_FBA_2, 0},
      {SCE_GS_PABE, 0},
      {SCE_GS_TEST_2, 0x30003},
      {SCE_GS_TEX1_2, 0},
      {SCE_GS_TEXA, uint64_t{128} << 32},
  };
  EXPECT_EQ(t.writes, want);
}

}  // namespace
