/*
 * Tests the lightning storm: when bolts come, how one grows, ages and sounds, how it is drawn, and
 * how an event scene holds it. The controller spends its first frame on setup, then counts m_count
 * down to the next bolt. A bolt takes a slot in a fixed pool and frees it when its life runs out.
 * Cases that need exact timing step the controller or a bolt by hand, and rndnum fixes the random
 * values where they matter.
 */
#include <gtest/gtest.h>

#include <vector>

#include "effects/environment/cvlightninga.h"
#include "events/tspall.h"
#include "platform/graph/gstypes.h"
#include "tests/effects/environment/water_helpers.h"
#include "tests/effects/fire/fire_fixture.h"
#include "tests/platform/gs_trace.h"

namespace {

using water::live;
using water::point;
using water::sounds;

class Storm : public testutil::FireWorld {
 protected:
  void TearDown() override {
    tspt_flag = 0;
    FireWorld::TearDown();
  }
  static _objwork* start() {
    cvSetLightningA();
    const auto r = records(CObjLightningA::STAT1);
    return r.empty() ? nullptr : r.back();
  }
  static std::vector<CParticleLightningA*> bolts() { return live<CParticleLightningA>(CObjLightningA::m_instance); }
  // rndnum set so that the next draw's low byte is b.
  static void next_byte(int b) {
    // The next seed is s * 109 + 1021, and as 109 is odd every low byte can be reached. For b = 0
    // the search ends at s = 47, since 47 * 109 + 1021 = 6144 = 24 * 256.
    for (int s = 0; s < 65536; ++s) {
      if (((s * 109 + 1021) & 0xff) == b) {
        rndnum = static_cast<u16>(s);
        return;
      }
    }
  }
  static u64 rgbaq(int r, int g, int b, int a) {
    return static_cast<u64>(r) | static_cast<u64>(g) << 8 | static_cast<u64>(b) << 16 | static_cast<u64>(a) << 24;
  }
};

TEST_F(Storm, TheFirstRandomBoltComesOnTheThirtiethRunningFrame) {
  testutil::begin_capture();
  fontDispID = 5;
  _objwork* objw = start();
  fontDispID = 0;
  const auto lines = testutil::lines_of(testutil::end_capture());
  ASSERT_NE(objw, nullptr);
  EXPECT_EQ(CObjLightningA::m_instance, objw->Work.get());
  EXPECT_EQ(lines, (std::vector<std::string>{"CObjLightningA : model packet size..0x7b0", "SPAD size..0x3b00"}));
  cvObjFunc(objw);  // phase 0
  ASSERT_EQ(objw->bun0, 1);
  int first = 0;
  for (int f = 1; f <= 40 && first == 0; ++f) {
    const int keyed = sounds([&] { cvObjFunc(objw); });
    if (!bolts().empty()) {
      first = f;
      EXPECT_EQ(keyed, 1) << "one rumble";
    }
  }
  EXPECT_EQ(first, 30);
  ASSERT_EQ(bolts().size(), 1u);
  const CLightningModel::CParam& p = bolts()[0]->m_param;
  EXPECT_FLOAT_EQ(p.m_posi[0].y, GameGbl.cam.posi[1] - 3000.0f);
  EXPECT_FLOAT_EQ(p.m_posi[1].y, 800.0f);
  EXPECT_EQ(bolts()[0]->m_life, 124) << "aged on its first frame";
}

TEST_F(Storm, TheIntervalFollowsTheRandomByte) {
  _objwork* objw = start();
  ASSERT_NE(objw, nullptr);
  auto* storm = CObjLightningA::m_instance;
  // With all slots taken, Create can place no bolt and only sets the next interval.
  for (int i = 0; i < CObjLightningA::N_ALLOC; ++i) ASSERT_NE(storm->Search(), nullptr);
  CFVector top = point(0, -1000, 0), foot = point(0, 0, 0);
  // The three results fit 30 + byte * 330 / 256, cut to a whole number: 255 adds 328 and 128 adds
  // 165.
  const struct { int byte, count; } cases[] = {{0, 30}, {255, 358}, {128, 195}};
  for (const auto& c : cases) {
    next_byte(c.byte);
    EXPECT_EQ(sounds([&] { storm->Create(top, foot); }), 0) << "a full pool strikes nothing";
    EXPECT_EQ(storm->m_count, c.count);
  }
}

TEST_F(Storm, ABoltGrowsFromItsTopAndIsDrawnOnThirtyOneFrames) {
  _objwork* objw = start();
  ASSERT_NE(objw, nullptr);
  auto* storm = CObjLightningA::m_instance;
  CParticleLightningA* b = storm->Search();
  sounds([&] { b->Init(&storm->m_command); });
  std::vector<int> points;
  int frames = 0;
  while (b->IsReserved() && frames < 100) {
    // A random bolt starts with a life of 128 and loses 4 a frame, so 31 frames leave 4 and the
    // 32nd frees it before it is counted.
    b->Func(&storm->m_command);
    if (!b->IsReserved()) break;
    ++frames;
    points.push_back(b->m_param.m_begin + b->m_param.m_end + 1);
  }
  EXPECT_EQ(frames, 31);
  EXPECT_EQ(points.front(), 3);
  EXPECT_EQ(points[13], 16);
  EXPECT_EQ(points[14], 17) << "all 17 from the 15th";
  EXPECT_EQ(points.back(), 17);

  // A fixed bolt lives 176: 43 drawn frames; it keys the rumble and the strike.
  CParticleLightningA* f = storm->Search();
  CFVector top = point(0, -1000, 0), foot = point(0, 0, 0);
  EXPECT_EQ(sounds([&] { f->Init(&storm->m_command, top, foot); }), 2);
  EXPECT_EQ((std::vector<float>{f->m_param.m_width[0], f->m_param.m_width[1]}), (std::vector<float>{25.0f, 12.5f}));
  frames = 0;
  while (true) {
    f->Func(&storm->m_command);
    if (!f->IsReserved()) break;
    ++frames;
  }
  // 176 / 4 = 44 steps, and the last one frees the bolt, leaving 43.
  EXPECT_EQ(frames, 43);
}

TEST_F(Storm, AnEventSceneStopsTheStorm) {
  _objwork* objw = start();
  ASSERT_NE(objw, nullptr);
  cvObjFunc(objw);
  auto* storm = CObjLightningA::m_instance;
  CParticleLightningA* b = storm->Search();
  sounds([&] { b->Init(&storm->m_command); });
  const int count = storm->m_count;
  tspt_flag = TSPT_GAME;
  ASSERT_NE(ts_pt_check(), 0);
  // During the scene the controller still gets its calls but neither counts down nor ages the
  // bolt. One call after the flag clears takes the life from 128 to 124.
  for (int i = 0; i < 50; ++i) cvObjFunc(objw);
  EXPECT_EQ(storm->m_count, count);
  EXPECT_EQ(b->m_life, 128) << "no ageing";
  EXPECT_EQ(bolts().size(), 1u);
  tspt_flag = 0;
  cvObjFunc(objw);
  EXPECT_EQ(b->m_life, 124);
}

TEST_F(Storm, TheFlashFadesWithTheBoltAndAFarBoltSendsNothing) {
  load_sample_textures();
  _objwork* objw = start();
  ASSERT_NE(objw, nullptr);
  auto* storm = CObjLightningA::m_instance;
  CParticleLightningA* b = storm->Search();
  // Top 6708.2 ahead of the camera: F 125.
  CFVector top = point(0, 0, GameGbl.cam.posi[2] + 6708.2f), foot = point(0, 700, GameGbl.cam.posi[2] + 6708.2f);
  sounds([&] { b->Init(&storm->m_command, top, foot); });
  // Life is set by hand because the draw is called without a Func. The flash alpha is then 125 *
  // 124 / 128 = 121, the last argument of the colour looked for below.
  b->m_life = 124;
  {
    testutil::GsTrace gs;
    objw->DrEff(objw);
    int flashes = 0;
    // The mask drops the upper half of RGBAQ, which holds Q, and leaves colour and alpha to
    // compare.
    for (u64 v : gs.values_of(SCE_GS_RGBAQ)) flashes += (v & 0xffffffffu) == rgbaq(160, 160, 128, 121);
    EXPECT_EQ(flashes, 2) << "the flash sprite's two corners";
  }
  b->m_param.m_posi[0].z = GameGbl.cam.posi[2] + 40000.0f;
  b->m_param.m_posi[1].z = GameGbl.cam.posi[2] + 40000.0f;
  testutil::GsTrace gs;
  objw->DrEff(objw);
  for (u64 v : gs.values_of(SCE_GS_PRIM)) EXPECT_NE(v & 0x7ff, 0x25cu) << "no strip reaches the GS";
  // Alpha is masked out here, so a flash of any strength would be found.
  for (u64 v : gs.values_of(SCE_GS_RGBAQ)) EXPECT_NE(v & 0xffffff, rgbaq(160, 160, 128, 0)) << "no flash";
}

TEST_F(Storm, ARandomBoltWithItsFlash) {
  load_sample_textures();
  ASSERT_NE(start(), nullptr);
  CObjLightningA::m_instance->m_count = 2;  // the bolt on the first running frame
  rndnum = 3;
  sounds([] {
    // One setup frame and eight running ones, so the bolt has aged from 128 to 96 in the picture.
    for (int i = 0; i < 9; ++i) frame();
  });
  ASSERT_EQ(bolts().size(), 1u);
  gstest::expect_golden(centre_picture(), "effects/storm_bolt");
}

TEST_F(Storm, TheStrikePresetUsesTheStormOrOnlyPlacesTheFire) {
  auto fires = [] { return effect_records(3); };
  cvSetExplosion(512, at(5000, 5000, 5000));
  EXPECT_EQ(fires(), 1) << "no storm: no bolt, the fire all the same";
  EXPECT_EQ(effect_records(9), 0) << "no controller";
  ASSERT_NE(start(), nullptr);
  // The bolt does not strike at the point passed: it goes to the preset's own place, with its top
  // 700 above the foot.
  sounds([] { cvSetExplosion(512, at(5000, 5000, 5000)); });
  EXPECT_EQ(fires(), 2);
  ASSERT_EQ(bolts().size(), 1u);
  const CLightningModel::CParam& p = bolts()[0]->m_param;
  EXPECT_EQ((std::vector<float>{p.m_posi[0].x, p.m_posi[0].y, p.m_posi[0].z, p.m_posi[1].y}),
            (std::vector<float>{-1294.88f, -994.0f, 1611.36f, -294.0f}));
  // Both fires are checked, so the one placed without a storm has to be at the same height.
  for (const auto& o : ObjWorkBuff) {
    if (o.stat0 == 6 && o.stat1 == 3) EXPECT_FLOAT_EQ(o.posi[1], -294.0f) << "the fire at the bolt's foot";
  }
}

}  // namespace
