// The HUD: what it shows by area, its catch-up counters and timers, the
// digits, and a frame of it drawn from the tools' pictures and models.
#include "render/hud.h"

#include <gtest/gtest.h>

#include <cstring>
#include <map>
#include <string>

#include "events/tspall.h"
#include "render/light.h"
#include "render/packet.h"
#include "stage/ugzako.h"
#include "system/debugtext.h"
#include "system/pad.h"
#include "tests/common/globals_guard.h"
#include "tests/platform/gs_test_util.h"
#include "tests/render/model_picture.h"
#include "tools/lib/gms_writer.h"
#include "tools/lib/hud_pictures.h"

namespace {

// Debug screen 1 from a cell to the end of its row.
std::string screen1_at(int x, int y) {
  const char* row = reinterpret_cast<const char*>(scr_p[1]) + y * PDbuf[1].cols + x;
  return std::string(row, strnlen(row, static_cast<size_t>(PDbuf[1].cols - x)));
}

class Hud : public sfxtest::ModelPicture {
 protected:
  void SetUp() override {
    ModelPicture::SetUp();
    tspt_flag = 0;
    UgDefaultSysInit(640, 224, 12, 6);
    GameGbl.vision = 0x0100;
    GameGbl.pirLife[0] = 3;
    GameGbl.pirZanki[0] = 3;
    GameGbl.pause_flag = 0;
    GameGbl.kpd[0] = {};
    GameGbl.pirwen = nullptr;
    UgDebDPcnt = 0;
    SfxDataPtr = nullptr;
    InitGScreen();  // without model data: the panels and counters only
  }
  void TearDown() override {
    for (PsfxMODEL* m : {&PsfxHeart[0], &PsfxHeart[1], &PsfxHeart[2], &PsfxYumekake, &PsfxZanki}) *m = {};
    SfxDataPtr = nullptr;
  }
  // Frames until `done`, at most `limit`.
  template <class F>
  int frames_until(F done, int limit = 400) {
    for (int f = 1; f <= limit; ++f) {
      DrawGameScreen();
      if (done()) return f;
    }
    return -1;
  }
  testutil::GlobalsGuard guard_{GameGbl, rvDG, UgDebDPcnt, rvGSI, SfxDataPtr};
};

TEST_F(Hud, WhatEachAreaShows) {
  const struct {
    int vision;
    bool hearts, lives;
  } cases[] = {
      {0x0100, true, false},  {0x0502, true, false}, {0x01ee, false, false}, {0x1e00, false, false},
      {0x1e04, false, false}, {0x1e05, false, true}, {0x2201, false, true},  {0x22ee, false, false},
  };
  for (const auto& c : cases) {
    GameGbl.vision = c.vision;
    rvGSI.R1time = 0.0f;
    DrawGameScreen();
    EXPECT_EQ(rvGSShown.hearts, c.hearts) << std::hex << c.vision;
    EXPECT_EQ(rvGSShown.lives, c.lives) << std::hex << c.vision;
  }
}

TEST_F(Hud, ThreeDreamPiecesAtOnceClimbOver24Frames) {
  UgDebDPcnt = 3;
  int last = 0;
  const int n = frames_until([&] {
    EXPECT_GE(rvGSShown.yume_ones, last) << "never down";
    last = rvGSShown.yume_ones;
    return rvGSShown.yume_ones == 3;
  });
  EXPECT_EQ(n, 24);
  UgDebDPcnt = 1;  // a count that falls is not followed down
  DrawGameScreen();
  EXPECT_EQ(rvGSShown.yume_ones, 3);
}

TEST_F(Hud, DreamPieceDigitsAreTensAndOnesOfTheCount) {
  const struct { int count, tens, ones; } cases[] = {{0, 0, 0}, {7, 0, 7}, {42, 4, 2}, {99, 9, 9}, {123, 2, 3}};
  for (const auto& c : cases) {
    UgDebDPcnt = c.count;
    rvGSI.ytime = static_cast<float>(c.count);
    DrawGameScreen();
    EXPECT_EQ(rvGSShown.yume_tens, c.tens) << c.count;
    EXPECT_EQ(rvGSShown.yume_ones, c.ones) << c.count;
  }
}

TEST_F(Hud, ALostLifeShrinksTheLastHeartOver30Frames) {
  GameGbl.pirLife[0] = 2;
  // 1/30 a frame: the 30th frame ends within a float's rounding of 2.
  const int n = frames_until([] { return rvGSI.htime < 2.0f + 1e-5f; });
  EXPECT_EQ(n, 30);
  DrawGameScreen();
  EXPECT_EQ(rvGSI.htime, 2.0f);
  GameGbl.pirLife[0] = 3;
  GameGbl.pause_flag = 1;  // paused: the hearts keep still
  DrawGameScreen();
  EXPECT_EQ(rvGSI.htime, 2.0f);
}

TEST_F(Hud, AChangeOfLivesShowsTheCounterFor60Frames) {
  GameGbl.pirZanki[0] = 2;
  int shown = 0;
  for (int f = 0; f < 100; ++f) {
    DrawGameScreen();
    shown += rvGSShown.lives;
    if (f == 0) {
      EXPECT_EQ(screen1_at(1, 18), "Zanki TEST");
    }
  }
  EXPECT_EQ(shown, 60);
  EXPECT_EQ(rvGSShown.zanki_ones, 2);
}

TEST_F(Hud, HoldingR1KeepsTheLivesUpWhileHeldAndAbout60FramesMore) {
  GameGbl.kpd[0].lvl = PAD_R1;
  for (int f = 0; f < 100; ++f) {
    DrawGameScreen();
    ASSERT_TRUE(rvGSShown.lives) << "held, frame " << f;
  }
  GameGbl.kpd[0].lvl = 0;
  int after = 0;
  while (after < 200) {
    DrawGameScreen();
    if (!rvGSShown.lives) break;
    ++after;
  }
  // The count is 60 from the last held frame on, that frame included.
  EXPECT_EQ(after, 58);
}

TEST_F(Hud, LivesDigitsStopAt99) {
  const struct {
    int lives, tens, ones;
  } cases[] = {{105, 9, 5}, {3, 0, 3}, {10, 1, 0}, {99, 9, 9}, {0, 0, 0}, {-1, 0, 0}};
  for (const auto& c : cases) {
    GameGbl.pirZanki[0] = c.lives;
    DrawGameScreen();
    ASSERT_TRUE(rvGSShown.lives) << c.lives;
    EXPECT_EQ(rvGSShown.zanki_tens, c.tens) << c.lives;
    EXPECT_EQ(rvGSShown.zanki_ones, c.ones) << c.lives;
  }
}

TEST_F(Hud, DrawPrimGT42IsAsWideAsItsTextureAndHalfAsTall) {
  alignas(16) u64 pkt[32] = {};
  const u64* end = DrawPrimGT4_2(pkt, 0x180, 0xc0, 0xc80, 0, 0xa40, 0x300);
  ASSERT_EQ(end - pkt, 26);
  const auto word = [&](int qw, int w) { return reinterpret_cast<const u32*>(pkt + 2 * qw)[w]; };
  const struct {
    u32 u, v, x, y;
  } want[4] = {{0xc88, 8, 0x6d80, 0x79c0},
               {0xc88 + 0xa40, 8, 0x6d80 + 0xa40, 0x79c0},
               {0xc88, 0x308, 0x6d80, 0x79c0 - 8 + 0x30 * 8},
               {0xc88 + 0xa40, 0x308, 0x6d80 + 0xa40, 0x79c0 - 8 + 0x30 * 8}};
  for (int i = 0; i < 4; ++i) {
    EXPECT_EQ(word(1 + 3 * i, 0), want[i].u) << i;
    EXPECT_EQ(word(1 + 3 * i, 1), want[i].v) << i;
    EXPECT_EQ(word(2 + 3 * i, 3), 128u) << i;
    EXPECT_EQ(word(3 + 3 * i, 0), want[i].x) << i;
    EXPECT_EQ(word(3 + 3 * i, 1), want[i].y) << i;
  }
}

// The HUD drawn with the tools' pictures in GS memory and its models from a
// pack of the tools' HUD models, over a cleared frame.
TEST_F(Hud, GoldenFrame) {
  GmsLoad(place<u_long128>(tools::build_gms(tools::hud_images())));
  std::map<int, tools::PackModel> models;
  tools::add_hud_models(models);
  SfxDataPtr = place<u32>(tools::build_model_pack(models));
  GameGbl.pirZanki[0] = 4;
  UgDebDPcnt = 12;
  // The default lights of the area, as an area without light data has.
  rvDG.flag |= 0x10;
  _rvLightInit();
  InitGScreen();
  for (const PsfxMODEL* m : {&PsfxHeart[0], &PsfxYumekake, &PsfxZanki}) ASSERT_NE(m->pObj.get(), nullptr);
  GameGbl.pirZanki[0] = 5;  // the lives counter comes up
  gs::Gs& g = *platform::console().gs;
  for (int y = 0; y < 224; ++y)
    for (int x = 0; x < 640; ++x) g.memory().write(gs::Psm::CT32, 0, 10, x, y, 0x80402010u);
  DrawGameScreen();
  EXPECT_TRUE(rvGSShown.hearts);
  EXPECT_TRUE(rvGSShown.lives);
  EXPECT_EQ(rvGSShown.yume_ones, 2);
  const display::Image img = frame_piece(0, 0, 640, 64);
  EXPECT_NE(img.at(100, 24), img.at(300, 60)) << "the heart panel is drawn";
  // The corners of each heart's square lie outside its shape: the panel
  // shows there, never a black square round the heart.
  for (int i = 0; i < 3; ++i) {
    EXPECT_NE(img.at(44 + 48 * i, 14) & 0xffffffu, 0u) << "heart " << i;
    EXPECT_EQ(img.at(44 + 48 * i, 14), img.at(44 + 48 * i, 13)) << "heart " << i;
  }
  gstest::expect_golden(img, "render/hud");
}

}  // namespace
