/*
 * Tests water patches, the watchers that splash when a model part or an object passes through one,
 * and the drawing of ripples on a patch. The first patch makes the pool object and, after it, the
 * ripple object; a watcher attached before that is dropped. A watcher starts from the position it
 * was attached at, and a run of the pool that finds it moved through the water leaves droplets,
 * ripples and perhaps a sound. In drawing, the patch leaves a mask in the frame's alpha, and the
 * ripples show inside it and then clear it.
 */
#include <gtest/gtest.h>

#include <cstring>

#include "render/sfxobj.h"
#include "system/memory.h"
#include "tests/effects/environment/water_helpers.h"
#include "tests/effects/fire/fire_fixture.h"

namespace {

using water::live;
using water::point;
using water::sounds;

// A frame counter far from any other test's, so the splash sound's gap
// starts fresh.
u32 next_frames = 0x40000000;

class Pool : public testutil::FireWorld {
 protected:
  void SetUp() override {
    FireWorld::SetUp();
    next_frames += 0x10000;
    SysGbl.irqc = static_cast<int>(next_frames);
  }

  // A level patch (normal up) of side 100 whose water lies at y -1 above
  // (0, 0, 0).
  static CObjPoolA* level_patch(int alpha_spd = 0, float x = 0.0f) {
    alignas(16) float posi[4] = {x, 0, 0, 1}, up[4] = {0, -1, 0, 0};
    cvSetPoolA(posi, up, 100.0f, alpha_spd, 0);
    return CObjPoolA::m_instance;
  }
  static std::vector<CParticlePoolA*> patches() { return live<CParticlePoolA>(CObjPoolA::m_instance); }
  static std::vector<CParticleShibukiC*> droplets() { return live<CParticleShibukiC>(CObjShibukiC::m_instance); }
  static std::vector<CParticleHamonB*> ripples() { return live<CParticleHamonB>(CObjHamonB::m_instance); }
  static std::vector<CParticlePoolA::CMonitor*> watchers() {
    std::vector<CParticlePoolA::CMonitor*> out;
    CObjwork<CParticlePoolA::CMonitor>& w = CObjPoolA::m_instance->m_command.m_monitor;
    for (CParticlePoolA::CMonitor* m = w.Begin(); m; m = w.Next(m)) out.push_back(m);
    return out;
  }

  // A model whose joints stand where the test puts them.
  struct Model {
    SFXOBJ* obj;
    COORD* joint;
    void put(int j, float x, float y, float z) {
      float* t = joint[j].Mtx[3];
      t[0] = x;
      t[1] = y;
      t[2] = z;
      t[3] = 1.0f;
    }
  };
  template <class T>
  static T* zeroed(u32 bytes) {
    T* p = ee_ptr<T>(getmem(bytes));
    std::memset(static_cast<void*>(p), 0, bytes);
    return p;
  }
  // Builds a bare model with unit scale and a unit base matrix. One table holds the base at index
  // 0 and the joints from index 1 on, so it needs joints + 1 entries; m.joint points past the
  // base.
  static Model model(int joints) {
    Model m{zeroed<SFXOBJ>(sizeof(SFXOBJ)), nullptr};
    auto* mot = zeroed<MOTION>(sizeof(MOTION));
    auto* coords = zeroed<COORD>(sizeof(COORD) * (joints + 1));
    sceVu0UnitMatrix(coords[0].Mtx);
    for (int i = 0; i < 4; ++i) m.obj->ScaleVector[i] = 1.0f;
    mot->pBaseCoord = &coords[0];
    mot->pCoord = &coords[1];
    mot->CoordNum = static_cast<s16>(joints);
    m.obj->pMot = mot;
    m.joint = &coords[1];
    return m;
  }
  // One run of the pool (after its start phase, which updates no
  // watcher), and what it keyed.
  static int run_pool() {
    // bun0 is 0 until the start phase has run. Running that phase on its own makes the counted
    // call the first to update the watchers, so a move made since the attach falls into it.
    if (CObjPoolA::m_objw->bun0 == 0) cvObjFunc(CObjPoolA::m_objw);
    return sounds([] { cvObjFunc(CObjPoolA::m_objw); });
  }
};

TEST_F(Pool, TheFirstPatchMakesThePoolAndThenTheRipples) {
  CObjPoolA* pool = level_patch();
  ASSERT_NE(pool, nullptr);
  const auto pools = records(CObjPoolA::STAT1), rings = records(CObjHamonB::STAT1);
  ASSERT_EQ(pools.size(), 1u);
  ASSERT_EQ(rings.size(), 1u);
  // The ripples need the mask that the pool draws, so the pool's record has to come before theirs
  // in the buffer.
  EXPECT_LT(pools[0], rings[0]) << "the ripples draw after the pool";
  EXPECT_EQ(pools[0]->DrEff, (&CObjectManager<CObjPoolA, CGlobalContainer>::DrEff));
  const CIVector& c = pool->m_command.m_color;
  EXPECT_EQ((std::vector<int>{c.r, c.g, c.b, c.a}), (std::vector<int>{80, 80, 80, 64}));
  const CParticlePoolA& p = *patches().at(0);
  EXPECT_EQ(p.m_alpha, 64 << 4);
  EXPECT_NEAR(p.m_param.m_plane.y, 1.0f, 1e-5f);
  EXPECT_NEAR(p.m_param.m_plane.w, 1.0f, 1e-4f) << "the water 1.0 along the normal given";
  EXPECT_EQ(pool->m_command.m_normal.y, 1.0f) << "the last normal, turned over";
  for (int i = 0; i < 4; ++i) EXPECT_NEAR(p.m_param.m_point[i].y, -1.0f, 1e-4f);

  for (int i = 1; i < 41; ++i) level_patch();
  EXPECT_EQ(patches().size(), 40u) << "a 41st patch is refused";
  EXPECT_EQ(records(CObjPoolA::STAT1).size(), 1u);
}

TEST_F(Pool, AFadingPatchGoesInTheFirstUpdateBelowItsSpeed) {
  CObjPoolA* pool = level_patch(100);  // 1024 down by 100 a frame
  level_patch(0, 300.0f);
  // This pass already fades the patch, from 1024 to 924. The eight updates that follow bring it to
  // 124 and the ninth to 24, below its speed, which removes it.
  cvObjFunc(CObjPoolA::m_objw);  // the start phase's pass
  for (int i = 1; i < 9; ++i) pool->OnMain(CObjPoolA::m_objw);
  ASSERT_EQ(patches().size(), 2u);
  EXPECT_EQ(patches()[0]->m_alpha, 124);
  pool->OnMain(CObjPoolA::m_objw);
  ASSERT_EQ(patches().size(), 1u) << "24 is below 100";
  for (int i = 0; i < 500; ++i) pool->OnMain(CObjPoolA::m_objw);
  EXPECT_EQ(patches().size(), 1u) << "a patch of speed 0 stays";
}

struct CrossCase {
  const char* what;
  float from, to;  // the joint's y
  float x;         // and its x
  size_t droplets;
  float k;  // speed argument of the burst
};

TEST_F(Pool, AModelPartThroughAPatchSplashesByItsSpeed) {
  // The water lies at y -1, so a move from -3 to 1 crosses it and one from -3 to -1.5 does not.
  // The side of 100 puts the limit in x at 45, just short of 46. A move of 22 in one frame gives
  // more and faster droplets than a move of 4.
  const CrossCase cases[] = {
      {"slow", -3.0f, 1.0f, 0.0f, 7, 0.85f},
      {"fast", -20.0f, 2.0f, 0.0f, 15, 1.1f},
      {"beyond 0.45 of the side", -3.0f, 1.0f, 46.0f, 0, 0.0f},
      {"not reaching the water", -3.0f, -1.5f, 0.0f, 0, 0.0f},
  };
  for (const CrossCase& c : cases) {
    SetUp();
    level_patch();
    Model m = model(2);
    // The joint stands at its starting point when the watcher is attached and moves afterwards; in
    // the other order the pool would find no move.
    m.put(1, c.x, c.from, 0);
    cvAttachPoolA_Sfxobj(m.obj, 1, 0.0f, 1.0f);
    m.put(1, c.x, c.to, 0);
    run_pool();
    const auto d = droplets();
    ASSERT_EQ(d.size(), c.droplets) << c.what;
    if (c.droplets == 0) {
      EXPECT_TRUE(ripples().empty()) << c.what;
      continue;
    }
    for (const CParticleShibukiC* p : d) {
      EXPECT_NEAR(p->m_posi.x, c.x, 1e-4f) << c.what << ": area 0";
      EXPECT_NEAR(p->m_posi.y, -1.0f, 1e-4f) << c.what << ": at the water";
      // For k 0.85 the upward speed lies between 0.5 * 0.7225 = 0.361 and 2 * 0.7225 = 1.445.
      EXPECT_GE(p->m_speed.y, -2.0f * c.k * c.k - 1e-5f) << c.what;
      EXPECT_LE(p->m_speed.y, -0.5f * c.k * c.k + 1e-5f) << c.what;
    }
    const auto r = ripples();
    ASSERT_EQ(r.size(), 1u) << c.what;
    EXPECT_EQ(r[0]->m_alpha, 128 - 64) << c.what << ": 128 less the patch's opacity";
    EXPECT_NEAR(r[0]->m_normal.y, 1.0f, 1e-5f) << c.what;
  }
}

TEST_F(Pool, AnObjectThroughAPatchSplashesFourTimesAround) {
  level_patch();
  _objwork* o = &ObjWorkBuff[100];
  o->posi[1] = -3.0f;
  o->posi[3] = 1.0f;
  cvAttachPoolA_Objwork(o, 0.0f, 1.5f);
  o->posi[1] = 1.0f;
  run_pool();
  const auto d = droplets();
  // The power of 1.5 gives an area of 10, added to the 7 droplets that the same move from -3 to 1
  // makes at power 1.0: 17 a burst, 51 in all.
  ASSERT_EQ(d.size(), 3u * (10 + 7)) << "three bursts, area (1.5 - 1) x 20 more each";
  for (const CParticleShibukiC* p : d) {
    EXPECT_LE(std::abs(p->m_posi.x), 15.0f + 5.0f);
    EXPECT_LE(std::abs(p->m_posi.z), 15.0f + 5.0f);
  }
  const auto r = ripples();
  ASSERT_EQ(r.size(), 4u);
  EXPECT_EQ(r[3]->m_posi.x, 0.0f) << "the last at the hit point";
  EXPECT_EQ(r[3]->m_posi.z, 0.0f);
}

TEST_F(Pool, SplashSoundsAtMostOnceInElevenFrames) {
  for (int gap : {10, 11}) {
    SetUp();
    level_patch();
    _objwork* a = &ObjWorkBuff[100];
    _objwork* b = &ObjWorkBuff[101];
    a->posi[1] = b->posi[1] = -3.0f;
    cvAttachPoolA_Objwork(a, 0.0f, 1.0f);
    cvAttachPoolA_Objwork(b, 0.0f, 1.0f);
    a->posi[1] = 1.0f;
    int keyed = run_pool();
    // irqc is the clock for the sound's gap, so the test moves it by hand. a stays below the water
    // after its own crossing, which leaves b's splash alone in the second run: silent 10 frames
    // later, heard after 11.
    SysGbl.irqc += gap;
    b->posi[1] = 1.0f;
    keyed += run_pool();
    EXPECT_EQ(keyed, gap == 10 ? 1 : 2) << gap << " frames apart";
  }
}

TEST_F(Pool, StillOrFarWatchersMakeNoSplash) {
  level_patch();
  _objwork* o = &ObjWorkBuff[100];
  // Resting exactly on the water plane must not count as a crossing, however many times the pool
  // runs.
  o->posi[1] = -1.0f;  // on the water
  cvAttachPoolA_Objwork(o, 0.0f, 1.0f);
  for (int i = 0; i < 5; ++i) EXPECT_EQ(run_pool(), 0);
  EXPECT_EQ(CObjShibukiC::m_instance, nullptr);

  // Through the water, with the camera over 600 away.
  GameGbl.cam.posi[0] = 601.0f;
  // The move up off the water and the one back through it both happen out of range, so neither
  // makes a droplet object.
  o->posi[1] = -3.0f;
  run_pool();
  o->posi[1] = 1.0f;
  EXPECT_EQ(run_pool(), 0);
  EXPECT_EQ(CObjShibukiC::m_instance, nullptr);
}

TEST_F(Pool, DetachFreesOnlyThatModelsPart) {
  level_patch();
  Model a = model(14), b = model(14);
  // This one call attaches joints 9 and 13, so the model needs 14 joints. b gets a watcher on
  // joint 9 too, so the detach below has to match the model as well as the number.
  cvAttachPoolA_Pirwen(nullptr, a.obj);
  cvAttachPoolA_Sfxobj(b.obj, 9, 3.0f, 1.1f);
  cvAttachPoolA_Objwork(&ObjWorkBuff[100], 30.0f, 1.0f);
  ASSERT_EQ(watchers().size(), 4u);
  EXPECT_EQ(watchers()[0]->m_offset, 8.0f);
  EXPECT_EQ(watchers()[1]->m_number, 13);
  EXPECT_EQ(watchers()[1]->m_power, 1.0f);
  cvDetachPoolA_Sfxobj(a.obj, 9);
  auto w = watchers();
  ASSERT_EQ(w.size(), 3u);
  EXPECT_EQ(w[0]->m_sfxobj.get(), a.obj);
  EXPECT_EQ(w[0]->m_number, 13);
  EXPECT_EQ(w[1]->m_sfxobj.get(), b.obj);
  cvDetachPoolA_Objwork(&ObjWorkBuff[100]);
  EXPECT_EQ(watchers().size(), 2u);

  // Two watchers remain, so 30 of these 40 fit and ten are refused. Attaching the same object
  // again adds another watcher.
  for (int i = 0; i < 40; ++i) cvAttachPoolA_Objwork(&ObjWorkBuff[101], 0.0f, 1.0f);
  EXPECT_EQ(watchers().size(), 32u) << "at most 32";
}

TEST_F(Pool, WatchersBeforeThePoolAreIgnored) {
  cvAttachPoolA_Objwork(&ObjWorkBuff[100], 0.0f, 1.0f);
  EXPECT_EQ(CObjPoolA::m_instance, nullptr);
  level_patch();
  EXPECT_TRUE(watchers().empty());
}

// ---- Drawing: the patch's mask in the frame's alpha carries the ripples.

class PoolPicture : public Pool {
 protected:
  void SetUp() override {
    Pool::SetUp();
    load_sample_textures();
    cvAreaInit();
    look_along_z(-800.0f);
    std::memcpy(GameGbl.d_wsm, GameGbl.wsm, sizeof(FMATRIX));  // the ripples draw by the last frame's
    checker_floor();
  }
  // A grey checker of 8-pixel squares over the drawn half, alpha 0.
  static void checker_floor() {
    gs::LocalMemory& vram = platform::console().gs->memory();
    // FBP counts in units of 32 blocks, while the memory is addressed by single blocks. The width
    // of 10 used below is 640 / 64.
    const u32 fb = GameGbl.db.draw02.frame2.FBP * 32;
    for (u32 y = 0; y < 224; ++y)
      for (u32 x = 0; x < 640; ++x)
        vram.write(gs::Psm::CT32, fb, 10, x, y, ((x / 8 + y / 8) & 1) ? 0x00806040u : 0x00403020u);
  }
  // A patch of side 100 facing the camera at the origin, its water at z -1.
  static void facing_patch() {
    alignas(16) float posi[4] = {0, 0, 0, 1}, toward[4] = {0, 0, -1, 0};
    cvSetPoolA(posi, toward, 100.0f, 0, 0);
  }
  static void ripple_at(float x) {
    // z -1 is the plane of facing_patch's water. The scale is set by hand on each live ripple
    // because no update runs before the drawing.
    alignas(16) float posi[4] = {x, 0, -1, 1}, n[4] = {0, 0, -1, 0};
    cvSetHamonB(posi, n, 120);
    for (CParticleHamonB* r : ripples()) r->m_scale = 40.0f;
  }
  static void draw() {
    cvEff2Begin();
    DrEffObjFunc(ObjWorkBuff);
  }
  static u32 frame_alpha(int x, int y) {
    const gs::LocalMemory& vram = platform::console().gs->memory();
    return vram.read(gs::Psm::CT32, GameGbl.db.draw02.frame2.FBP * 32, 10, x, y) >> 24;
  }
};

TEST_F(PoolPicture, ARippleShowsOnThePatchAndNotBesideIt) {
  facing_patch();
  ripple_at(0.0f);
  draw();
  gstest::expect_golden(centre_picture(), "effects/pool_ripple");
  EXPECT_EQ(frame_alpha(320, 112), 0u) << "the ripples clear the mask";

  // The patch alone gives the reference picture. It reaches to x 50, so a ripple at 95 is centred
  // on the checker, where the alpha is 0, and the pictures must match exactly.
  SetUp();
  facing_patch();
  draw();
  const display::Image patch = centre_picture();
  SetUp();
  facing_patch();
  ripple_at(95.0f);  // on the checker right of the patch
  draw();
  EXPECT_TRUE(centre_picture() == patch) << "a ripple where the frame's alpha is 0 leaves no pixel";
}

TEST_F(PoolPicture, TheFrameAlphaIsClearedEvenWithoutRipples) {
  facing_patch();
  // The two draw functions are called one at a time so that the mask can be read between them;
  // after a full draw() it is already cleared.
  cvEff2Begin();
  CObjectManager<CObjPoolA, CGlobalContainer>::DrEff(CObjPoolA::m_objw);
  EXPECT_GT(frame_alpha(320, 112), 0u) << "the patch leaves its mask";
  ASSERT_TRUE(ripples().empty());
  // With no ripple alive this call must still clear the mask, which would otherwise stay in the
  // frame's alpha for later drawing.
  CObjectManager<CObjHamonB, CGlobalContainer>::DrEff(CObjHamonB::m_objw);
  EXPECT_EQ(frame_alpha(320, 112), 0u);
}

}  // namespace
