// Stage 21 on the sample disc, played by the game's own steps: the boss
// arena's route, floor and rim, its placement and camera records, and the
// boss HUD with its plate in GS memory.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <vector>

#include "bosses/dvgbl.h"
#include "platform/console.h"
#include "platform/display/display.h"
#include "platform/gs/gs.h"
#include "system/gamework.h"
#include "system/hostfile.h"
#include "tests/common/console_capture.h"
#include "tests/system/game_fixture.h"
#include "tools/lib/gms_writer.h"
#include "tools/lib/hud_pictures.h"
#include "tools/lib/sample_stages.h"
#include "tools/lib/sample_world.h"
#include "world/camdata.h"
#include "world/raycrs.h"
#include "world/route.h"

namespace {

namespace s = tools::sample;
using gs::Psm;

constexpr float kNone = 65535.0f;

class BossArena : public testing::Test {
 protected:
  // Every test has a console of its own.
  void SetUp() override {
    testutil::begin_capture();
    testutil::boot_game(0x1500);
    testutil::load_stage();
    for (int i = 0; i < 30; ++i) testutil::play_frame();
    testutil::end_capture();
  }

  // The distance down from 100 units above (x, floor_y, z) to the first
  // surface, kNone when none lies within 200.
  static float down_to_floor(double x, double floor_y, double z, u32* attr = nullptr) {
    float a[4] = {static_cast<float>(x), static_cast<float>(floor_y) - 100, static_cast<float>(z), 1};
    float b[4] = {a[0], a[1] + 200, a[2], 1};
    float nor[4];
    u32 col = 0;
    const float d = RayCrsJudgzNLcol(a, b, &col, nor);
    if (attr) *attr = col;
    return d;
  }

  // Texels of a picture as GS memory holds them that differ from the
  // picture; the T4 sheets and CT32 palettes of the HUD.
  static int differences(const tools::GmsImage& im) {
    const gs::LocalMemory& mem = platform::console().gs->memory();
    int n = 0;
    for (int y = 0; y < im.h; ++y) {
      for (int x = 0; x < im.w; ++x) {
        const size_t i = static_cast<size_t>(y) * im.w + x;
        u32 want = 0, got = 0;
        if (im.psm == SCE_GS_PSMT4) {
          want = im.pixels[i / 2] >> (4 * (i % 2)) & 15;
          got = mem.read(Psm::T4, im.dbp, im.dbw, im.x + x, im.y + y);
        } else {
          want = im.pixels[4 * i] | im.pixels[4 * i + 1] << 8 | im.pixels[4 * i + 2] << 16 |
                 static_cast<u32>(im.pixels[4 * i + 3]) << 24;
          got = mem.read(Psm::CT32, im.dbp, im.dbw, im.x + x, im.y + y);
        }
        n += want != got;
      }
    }
    return n;
  }
};

TEST_F(BossArena, StageTwentyOnePlays) {
  EXPECT_EQ(GameGbl.vision, 0x1500);
  EXPECT_EQ(SysGbl.smode, 2);
  const OBJWORK* hero = GameGbl.pirwen;
  ASSERT_NE(hero, nullptr);
  RT_WRK rtw = hero->rtw;
  EXPECT_EQ(GetMichinori(&rtw) / 4096 / 100, s::kArenaStartCnt / 100) << "near the start point";
  EXPECT_NEAR(std::hypot(hero->posi[0], hero->posi[2]), s::kArenaRouteRadius, 5.0);
  EXPECT_NEAR(hero->posi[1], s::kArenaFloorY, 1.0);
  EXPECT_GE(camNorNum, s::kArenaCamRecords) << "boss camera records 0 to 15";
}

TEST_F(BossArena, SpawnersStandWherePlacedAndNothingWalksYet) {
  std::vector<const OBJWORK*> spawners;
  int others = 0;
  for (const OBJWORK& o : ObjWorkBuff) {
    if (o.stat0 != 3) continue;
    if (o.stat1 == 0x1000) {
      spawners.push_back(&o);
    } else if (o.stat1 < 0x1000) {
      ++others;  // an enemy
    }
  }
  ASSERT_EQ(spawners.size(), static_cast<size_t>(s::kArenaSpawners));
  for (int k = 0; k < s::kArenaSpawners; ++k) {
    const s::Vec3 p = s::arena_spawner_position(k);
    int found = 0;
    for (const OBJWORK* o : spawners) found += std::hypot(o->posi[0] - p[0], o->posi[2] - p[2]) < 1.0;
    EXPECT_EQ(found, 1) << "spawner " << k;
  }
  EXPECT_EQ(others, 0) << "the walkers wait for the hero far ahead";
}

TEST_F(BossArena, FloorAndRim) {
  const struct {
    const char* what;
    double r, deg;
    float want;
  } probes[] = {
      {"the centre", 0, 0, 100},
      {"the middle piece", 300, 100, 100},
      {"the route", s::kArenaRouteRadius, 37, 100},
      {"the outer ring", 1050, 200, 100},
      {"the rim's top", s::kArenaFloorRadius + s::kArenaRimThick / 2, 300, 100 - s::kArenaRimHeight},
      {"outside", s::kArenaFloorRadius + s::kArenaRimThick + 30, 10, kNone},
  };
  for (const auto& p : probes) {
    const double a = p.deg * 3.14159265358979 / 180;
    u32 attr = 0;
    EXPECT_NEAR(down_to_floor(p.r * std::cos(a), s::kArenaFloorY, p.r * std::sin(a), &attr), p.want, 0.05) << p.what;
    if (p.want == 100) {
      EXPECT_EQ(attr, s::kAttrPlain) << p.what;
    }
  }
  // The rim's inner face, met going outward along a radius.
  for (const double deg : {0.0, 77.0, 181.0, 290.0}) {
    const double c = std::cos(deg * 3.14159265358979 / 180), sn = std::sin(deg * 3.14159265358979 / 180);
    float a[4] = {static_cast<float>(1000 * c), -20, static_cast<float>(1000 * sn), 1};
    float b[4] = {static_cast<float>(1200 * c), -20, static_cast<float>(1200 * sn), 1};
    float nor[4];
    u32 attr = 0;
    const float d = RayCrsJudgzNLcol(a, b, &attr, nor);
    EXPECT_GT(d, 90.0f) << deg;  // the rim's flat faces lie inside its circle
    EXPECT_LE(d, 100.0f) << deg;
    EXPECT_EQ(attr, s::kAttrWall) << deg;
  }
}

TEST_F(BossArena, PlateAndHeartPanelShareTheirTexture) {
  for (const tools::GmsImage& im : tools::boss_plate_images()) EXPECT_EQ(differences(im), 0) << im.dbp;
  for (const tools::GmsImage& im : tools::hud_images()) EXPECT_EQ(differences(im), 0) << im.dbp;
  // The texture table stops below the HUD's pictures.
  ASSERT_GT(texinfocnt, 0);
  EXPECT_LE(texinfo[texinfocnt].pbp, 0x2300);
}

TEST_F(BossArena, HudOnTheFrameJustDrawn) {
  // Past the stage's fade-in.
  testutil::begin_capture();
  for (int i = 0; i < 90; ++i) testutil::play_frame();
  testutil::end_capture();
  const int page = ((GameGbl.fr - 1) & 1) ? 70 : 0;
  const gs::LocalMemory& vram = platform::console().gs->memory();
  const auto at = [&](int x, int y) { return vram.read(Psm::CT32, page * 32, 10, x, y); };
  // The plate's body at half height: texel (10, 187) on line 10 + 14, its
  // palette colour as it stands.
  const u32 body = at(dv_g_px + 10, dv_g_py + 14);
  EXPECT_NEAR(static_cast<int>(body & 0xff), 0x28, 1);
  EXPECT_NEAR(static_cast<int>(body >> 8 & 0xff), 0x2c, 1);
  EXPECT_NEAR(static_cast<int>(body >> 16 & 0xff), 0x40, 1);
  // The gauge in the plate's window: the inner prism's blue.
  const u32 gauge = at(dv_g_px + 150, dv_g_py + 16);
  EXPECT_GT(gauge >> 16 & 0xff, 0x60u);
  EXPECT_LT(gauge & 0xff, 0x20u);
}

}  // namespace
