#include <gtest/gtest.h>

#include <algorithm>

#include "system/sound.h"
#include "tests/common/globals_guard.h"
#include "tests/effects/environment/water_helpers.h"
#include "tests/system/game_fixture.h"
#include "tools/lib/sample_world.h"

namespace {

using water::live;

// Stage 1 area 1 played from its start: its pool patches lie on the two
// basins, and the drops that fall around the hero splash, leave puddles
// that fade and ripple the pool.
TEST(WaterArea, StageOneAreaOneDripsAroundTheHero) {
  // The stage's sound bank is not left to the tests that count sounds.
  testutil::GlobalsGuard bank{SndData.stageBank};
  testutil::start_stage_area(0x101);
  ASSERT_NE(CObjPoolA::m_instance, nullptr);
  ASSERT_NE(CObjShizukuA::m_instance, nullptr);
  const auto fixed = live<CParticlePoolA>(CObjPoolA::m_instance);
  ASSERT_EQ(fixed.size(), 5u);
  for (int i : {0, 1}) {
    const CParticlePoolA* p = fixed[i == 0 ? 0 : 3];
    const tools::sample::A1Basin& b = tools::sample::kA1Basins[i];
    EXPECT_NEAR(p->m_center.x, b.x, 1.0) << i;
    EXPECT_NEAR(p->m_center.z, b.z, 1.0) << i;
    for (const CFVector& c : p->m_param.m_point) {
      EXPECT_NEAR(c.y, b.top_y - 1.0, 8.0) << i << ": the water just over the basin's top";
      EXPECT_LT(std::abs(c.x - b.x), tools::sample::kA1BasinHalf) << i;
      EXPECT_LT(std::abs(c.z - b.z), tools::sample::kA1BasinHalf) << i;
    }
  }

  int watchers = 0;
  CObjwork<CParticlePoolA::CMonitor>& w = CObjPoolA::m_instance->m_command.m_monitor;
  for (CParticlePoolA::CMonitor* m = w.Begin(); m; m = w.Next(m)) watchers += m->m_type == 0;
  EXPECT_EQ(watchers, 2) << "the hero's two parts";

  size_t most_drops = 0, most_droplets = 0, most_patches = 0;
  for (int f = 0; f < 600; ++f) {
    testutil::play_frame();
    most_drops = std::max(most_drops, live<CParticleShizukuA>(CObjShizukuA::m_instance).size());
    most_droplets = std::max(most_droplets, live<CParticleShibukiC>(CObjShibukiC::m_instance).size());
    most_patches = std::max(most_patches, live<CParticlePoolA>(CObjPoolA::m_instance).size());
  }
  EXPECT_GT(most_drops, 0u);
  EXPECT_GT(most_droplets, 0u) << "the drops splash";
  EXPECT_GT(most_patches, 5u) << "and leave puddles";
  // Puddles fade within 160 frames of their fall; the fixed patches stay.
  EXPECT_LE(live<CParticlePoolA>(CObjPoolA::m_instance).size(), 5u + 4u);
}

}  // namespace
