// The first boss on stage 21 of the sample disc, played by the game's own
// steps: its models and surface picture from the stage's data, and the hit
// script of tests/data.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "bosses/dvboss01.h"
#include "bosses/dvgbl.h"
#include "platform/console.h"
#include "platform/gs/gs.h"
#include "platform/pad/pads.h"
#include "system/debugtext.h"
#include "system/gamework.h"
#include "system/hostfile.h"
#include "system/steptrace.h"
#include "tests/bosses/arena_game.h"
#include "tests/common/console_capture.h"
#include "tests/system/game_fixture.h"
#include "tools/lib/sample_boss1.h"

namespace {

class Boss1Arena : public bosstest::ArenaGame {
 protected:
  Boss1Arena() : ArenaGame(0x1500, dvBOSS_01) {}
};

TEST_F(Boss1Arena, TheBossStandsWithItsModelsAndSurfacePicture) {
  start();
  play(30);
  ASSERT_NE(boss, nullptr);
  const dvBoss01Data* w = dvBoss01Work(boss);
  EXPECT_NE(w->sfx_head.get(), nullptr);
  EXPECT_NE(w->sfx_weak.get(), nullptr);
  for (const auto& n : w->sfx_nail) EXPECT_NE(n.get(), nullptr);
  EXPECT_GT(w->meta_n_strip_ok, 100);
  // Row 13 of the texture table: the surface picture, as GS memory holds it.
  const int row = tools::kBoss1SurfaceRow;
  ASSERT_GT(texinfocnt, row);
  EXPECT_EQ(texdeb[row].pw, 64);
  EXPECT_EQ(texdeb[row].ph, 64);
  const std::vector<uint8_t> pic = tools::boss1_surface_picture().pixels;
  const u64 tex0 = texinfo[row].tex0;
  const int tbp = static_cast<int>(tex0 & 0x3fff), tbw = static_cast<int>(tex0 >> 14 & 0x3f);
  const gs::LocalMemory& mem = platform::console().gs->memory();
  int differ = 0;
  for (int y = 0; y < 64; ++y) {
    for (int x = 0; x < 64; ++x) {
      u32 want = 0;
      std::memcpy(&want, &pic[static_cast<size_t>(y * 64 + x) * 4], 4);
      differ += mem.read(gs::Psm::CT32, tbp, tbw, texinfo[row].px + x, texinfo[row].py + y) != want;
    }
  }
  EXPECT_EQ(differ, 0);
}

// The hit script: what the boss counts each frame, and screen 6 as the
// frame flushes it.
class Boss1Hit : public Boss1Arena {
 protected:
  struct Frame {
    int hit, strips, bun1;
    float spacing;
  };
  void on_frame() override {
    const dvBoss01Data* w = dvBoss01Work(boss);
    seen.push_back({w->hit_damage, w->meta_n_strip_ok, boss->bun1, w->meta_div_x});
  }
  static std::vector<std::string>& shown() {
    static std::vector<std::string> s;
    return s;
  }
  static void watch(const char* call) {
    if (std::string(call).rfind("UgPFontFlush", 0) != 0) return;
    shown().clear();
    for (int y : {1, 2}) {
      const char* row = reinterpret_cast<const char*>(scr_p[6]) + y * PDbuf[6].cols + 30;
      shown().emplace_back(row, strnlen(row, static_cast<size_t>(PDbuf[6].cols - 30)));
    }
  }
  std::vector<Frame> seen;
};

TEST_F(Boss1Hit, AThrownWalkerHitsTheWeakPointAndCoarsensTheSurface) {
  start("boss1-hit.input");
  play(1000);
  rvStepTrace = watch;
  play(1);
  rvStepTrace = nullptr;
  ASSERT_EQ(shown().size(), 2u);
  EXPECT_EQ(shown()[0].rfind("St : ", 0), 0u) << shown()[0];
  EXPECT_EQ(shown()[1].rfind("Poly  : ", 0), 0u) << shown()[1];
  play(400);
  ASSERT_FALSE(seen.empty());
  EXPECT_EQ(seen.back().hit, 1) << "one hit";
  size_t at = 0;
  while (at < seen.size() && seen[at].hit == 0) ++at;
  ASSERT_LT(at, seen.size());
  ASSERT_GT(at, 200u);
  EXPECT_EQ(seen[at].bun1, dvMSUB_HIT) << "the damage is counted as the hit begins";
  // The coarser grid while the body bursts and gathers again (72 steps,
  // 288 frames), then the fine one; the first coarse rebuild shown has fewer
  // strips than any fine one before it.
  for (size_t f = at; f < at + 280 && f < seen.size(); ++f) EXPECT_FLOAT_EQ(seen[f].spacing, 50.0f) << f - at;
  ASSERT_GT(seen.size(), at + 340);
  EXPECT_FLOAT_EQ(seen[at + 340].spacing, 40.0f);
  int before = 1 << 30;
  for (size_t f = at - 200; f < at; ++f) before = std::min(before, seen[f].strips);
  EXPECT_LT(seen[at + 8].strips, before * 0.8) << before << " " << seen[at + 8].strips;
}

}  // namespace
