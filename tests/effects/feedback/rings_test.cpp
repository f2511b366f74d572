/*
 * Tests the expanding and contracting rings: explosion, break, bubble and catch. A ring's record
 * goes through a start update in phase 0, a counted run in phase 1 and one last update in phase 2
 * that frees it. Most rings stay at their own position, but the catch ring points at the enemy's
 * vector until the hero lets go, so those tests keep an enemy alive on the stack. Packet tests
 * check the vertex strip that the rings draw.
 */
#include <gtest/gtest.h>

#include <bit>
#include <vector>

#include "effects/feedback/cv_enemywave_a.h"
#include "effects/feedback/cv_sonic_a.h"
#include "effects/framework/cvtexmanager.h"
#include "platform/graph/gstypes.h"
#include "tests/effects/feedback/feedback_fixture.h"
#include "tests/platform/gs_trace.h"

namespace {

class Rings : public testutil::FeedbackWorld {
 protected:
  template <class T>
  static T* object(_objwork* objw) {
    return static_cast<T*>(objw->Work.get());
  }
  // Starts a ring of type T with set at (x, y, z, w); its record in *objw.
  template <class T>
  T* start(void (*set)(float*), _objwork** objw, float x = 0, float y = 0, float z = 0, float w = 1) {
    // This array dies when start returns, so the helper suits effects that keep their own
    // position. The catch ring holds the caller's vector and is started directly with enemy.posi.
    alignas(16) float at[4] = {x, y, z, w};
    set(at);
    *objw = record_of(T::STAT1);
    // No record means the setter failed, and the caller's ASSERT_NE stops the test there.
    return *objw ? object<T>(*objw) : nullptr;
  }
  // The update that set phase 2, counting from the first phase-1 update;
  // the record is freed in the update after it.
  static int updates_to_end(_objwork* objw) {
    frame();  // phase 0
    int n = 0;
    // The limit of 1000 keeps a ring that does not end from hanging the test.
    while (objw->bun0 == 1 && n < 1000) {
      frame();
      ++n;
    }
    return n;
  }
};

TEST_F(Rings, ExplosionRingGrowsToItsEnd) {
  _objwork* objw;
  auto* ring = start<CObjSonicA>(cvSetSonicA, &objw);
  ASSERT_NE(ring, nullptr);
  frames(1 + 8);
  float r[2];
  CObjSonicA::Radii(ring->m_zoom, CObjSonicA::WIDTH, r);
  // Eight updates of 48 give 384, less than the width of 400, so the inner radius is held at 0
  // instead of going negative.
  EXPECT_EQ(r[0], 0.0f) << "a full disc up to radius 400";
  frame();
  CObjSonicA::Radii(ring->m_zoom, CObjSonicA::WIDTH, r);
  // 9 x 48 = 432 outside, less 400, leaves 32 inside.
  EXPECT_EQ(r[0], 32.0f) << "a ring from the ninth update";
  EXPECT_EQ(r[1], 432.0f);
  frames(64 - 9);
  EXPECT_EQ(objw->bun0, 2);
  // 64 updates of 48.
  EXPECT_EQ(ring->m_zoom, 3072.0f);
  EXPECT_EQ(ring->m_color.a, 0);
  frame();
  EXPECT_EQ(objw->stat0, 0);
}

TEST_F(Rings, BreakRingBurstsOutAndFades) {
  _objwork* objw;
  auto* ring = start<CObjEbWaveA>(cvSetEbWaveA, &objw, 5, 6, 7, 0);
  ASSERT_NE(ring, nullptr);
  EXPECT_EQ(ring->m_posi.raw(), ee_addr(objw->posi)) << "a copy of the position";
  // The test passed w = 0; the record holds a proper point with w = 1 all the same.
  EXPECT_EQ(objw->posi[3], 1.0f);
  frame();
  // Each update closes 24 % of what is left to 100: 24, then 24 + 0.24 x 76 = 42.24, and so on.
  // After 19 updates 100 x (1 - 0.76^19) is 99.46.
  const float radius[5] = {24.0f, 42.24f, 56.10f, 66.64f, 74.65f};
  for (float want : radius) {
    frame();
    EXPECT_NEAR(ring->m_zoom, want, 0.01f);
    EXPECT_GT(ring->m_width, ring->m_zoom) << "a full disc";
  }
  frame();
  EXPECT_LT(ring->m_width, ring->m_zoom) << "a ring from the sixth update";
  frames(19 - 6);
  EXPECT_EQ(objw->bun0, 2) << "the 19th update";
  EXPECT_NEAR(ring->m_zoom, 99.46f, 0.01f);
  frame();
  EXPECT_EQ(objw->stat0, 0);
}

TEST_F(Rings, BubbleRingOfScaleZeroStillLivesNineteenUpdates) {
  alignas(16) float at[4] = {0, 0, 0, 1};
  cvSetShabonWave(at, 0.0f);
  _objwork* objw = record_of(CObjEbWaveA::STAT1);
  ASSERT_NE(objw, nullptr);
  EXPECT_EQ(object<CObjEbWaveA>(objw)->m_texture, 1);
  EXPECT_EQ(object<CObjEbWaveA>(objw)->m_color.r, 64);
  // The radius stays 0 throughout, so the life must be counted in updates and cannot wait for a
  // size to be reached.
  EXPECT_EQ(updates_to_end(objw), 19);
  EXPECT_EQ(object<CObjEbWaveA>(objw)->m_zoom, 0.0f);
}

TEST_F(Rings, CatchRingContractsAndFollowsUntilLetGo) {
  // Lives outside ObjWorkBuff, so frame() does not touch it and its position changes just where
  // the test writes it.
  _objwork enemy{};
  enemy.posi[0] = 10.0f;
  enemy.posi[3] = 1.0f;
  hold(&enemy);
  cvSetEcWaveA(enemy.posi);
  _objwork* objw = record_of(CObjEcWaveA::STAT1);
  ASSERT_NE(objw, nullptr);
  auto* ring = object<CObjEcWaveA>(objw);
  EXPECT_EQ(ring->m_posi.raw(), ee_addr(enemy.posi)) << "the enemy's own vector";
  frame();
  const struct {
    int after;
    float radius;
  } cases[] = {{5, 99.45f}, {10, 96.51f}, {15, 80.68f}};
  int done = 0;
  for (const auto& c : cases) {
    // The cases give totals from the start, so just the difference is run.
    frames(c.after - done);
    done = c.after;
    EXPECT_NEAR(ring->m_zoom, c.radius, 0.01f) << c.after;
  }
  enemy.posi[0] = 20.0f;
  // Seen without an update, because the ring reads the enemy's vector through its pointer.
  EXPECT_EQ(ring->m_posi->x, 20.0f) << "follows while held";
  hold(nullptr);
  // The 16th update notices the release, copies the position into the record and points m_posi
  // there; four more reach the 20th.
  frame();
  EXPECT_EQ(ring->m_posi.raw(), ee_addr(objw->posi)) << "stays where it was let go";
  EXPECT_EQ(objw->posi[0], 20.0f);
  frames(4);
  EXPECT_EQ(objw->bun0, 2) << "the 20th update";
  EXPECT_EQ(ring->m_color.a, 100);
}

TEST_F(Rings, CatchRingReleasedAtOnceStillEndsAtTheTwentieth) {
  _objwork enemy{};
  enemy.posi[3] = 1.0f;
  hold(&enemy);
  cvSetEcWaveA(enemy.posi);
  _objwork* objw = record_of(CObjEcWaveA::STAT1);
  // Let go before the first update, so the release is met in phase 0; the length of the life must
  // not change.
  hold(nullptr);
  EXPECT_EQ(updates_to_end(objw), 20);
}

TEST_F(Rings, BreakRingPacketIsOneStripOfFiftyVertices) {
  _objwork* objw;
  start<CObjEbWaveA>(cvSetEbWaveA, &objw);
  frames(1 + 6);
  testutil::GsTrace gs;
  objw->DrEff(objw);
  EXPECT_EQ(gs.values_of(SCE_GS_PRIM), (std::vector<u64>{0, 0x35c, 0}));
  // 24 segments need 25 columns to close, with an inner and an outer vertex in each.
  EXPECT_EQ(gs.values_of(SCE_GS_UV).size(), 50u);
  EXPECT_EQ(gs.values_of(SCE_GS_XYZ2).size() + gs.values_of(SCE_GS_XYZ3).size(), 50u);
  EXPECT_EQ(gs.values_of(SCE_GS_XYZ2).size(), 48u) << "the first two vertices kick nothing";
  EXPECT_EQ(gs.values_of(SCE_GS_TEST_2).front(), 0x73001u);
  const auto tex0 = std::bit_cast<sceGsTex0>(gs.values_of(SCE_GS_TEX0_2).front());
  EXPECT_EQ(tex0.TCC, 0u);
  EXPECT_EQ(tex0.CSA, 1u);
  EXPECT_EQ(gs.values_of(SCE_GS_CLAMP_2).front() & 3, 3u) << "region repeat";
  EXPECT_EQ(gs.values_of(SCE_GS_CLAMP_2).back(), 0u) << "the pass state is back";
  const auto colour = gs.values_of(SCE_GS_RGBAQ).front();
  // The mask drops the upper half of the register, which holds Q and not colour.
  EXPECT_EQ(colour & 0xffffffff, 128u | 128u << 8 | 128u << 16 | 66u << 24);
}

TEST_F(Rings, ARingIsDrawnInItsStartFrameAndInItsEndFrame) {
  _objwork enemy{};
  enemy.posi[3] = 1.0f;
  cvSetEcWaveA(enemy.posi);
  _objwork* objw = record_of(CObjEcWaveA::STAT1);
  // Starts a new trace for each call, so the vertices of two draws are not added together.
  auto drawn = [&] {
    testutil::GsTrace gs;
    objw->DrEff(objw);
    return gs.values_of(SCE_GS_UV).size();
  };
  EXPECT_EQ(drawn(), 50u) << "phase 0, with the start values";
  updates_to_end(objw);
  EXPECT_EQ(objw->bun0, 2);
  EXPECT_EQ(drawn(), 50u) << "the frame between the end and the release";
}

TEST_F(Rings, OnlyASegmentCountDividingTwentyFourIsDrawn) {
  CSonicModel* model = CObjEbWaveA::modelData;
  CFMatrix lsm[2];
  for (auto& m : lsm) {
    sceVu0UnitMatrix(m);
    // Scales x and z by 50 and leaves y alone; the world-to-screen matrix is then applied in
    // front.
    m.m[0][0] = m.m[2][2] = 50.0f;
    sceVu0MulMatrix(m, GameGbl.wsm, m);
  }
  CIVector c;
  c.Set(1, 2, 3, 4);
  struct Case {
    int n;
    bool drawn;
    int vertices;
  };
  // A drawn ring has 2 x (n + 1) vertices: 12 gives 26. 5 does not divide 24, 25 exceeds it, and 0
  // and -3 have to be refused before any division by them.
  for (const Case k : {Case{24, true, 50}, Case{12, true, 26}, Case{8, true, 18}, Case{5, false, 0}, Case{0, false, 0},
                       Case{25, false, 0}, Case{-3, false, 0}}) {
    CGifPacket pk;
    pk.Init(ee_ptr<void>(ee::kScratchBase));
    auto* first = pk.Buffer();
    EXPECT_EQ(model->MakePacket(&pk, lsm, &c, &c, k.n, 1), k.drawn) << k.n;
    const int qw = static_cast<int>(pk.Buffer() - first);
    // Three quadwords a vertex and one more for the packet: 3 x 26 + 1 = 79 for n = 12. A refused
    // count must leave the write position where it was.
    EXPECT_EQ(qw, k.drawn ? 3 * k.vertices + 1 : 0) << k.n;
    if (k.n == 12) {
      // 13 columns: the last closes the ring on point 0 again.
      const auto* last = reinterpret_cast<CSonicModel::REGS*>(first) + k.vertices - 2;
      const auto* zero = reinterpret_cast<CSonicModel::REGS*>(first);
      EXPECT_EQ(last->xyz.x, zero->xyz.x);
      EXPECT_EQ(last->xyz.y, zero->xyz.y);
      // Twelve segments still advance the texture by the full 24 steps, two a segment, so fewer
      // columns do not change how it wraps round the ring.
      EXPECT_EQ(last->uv.y - zero->uv.y, CTexManager::Instance()->Ph(model->m_texid) * 4 * 24);
    }
  }
}

TEST_F(Rings, NoMemoryForTheObjectLeavesTheRecordFree) {
  const int before = effect_records();
  // One call covers three setters, which relies on the other two objects' requests failing as well
  // once the blocks for this size are gone.
  exhaust(sizeof(CObjEcWaveA));
  alignas(16) float at[4] = {0, 0, 0, 1};
  cvSetSonicA(at);
  cvSetEbWaveA(at);
  cvSetEcWaveA(at);
  EXPECT_EQ(effect_records(), before);
}

}  // namespace
