// The enemy stage of zako_fixture.h with the wind bullet beside the hero, a
// hit map from the tools' writer, and enemies made in the pool: walkers of a
// test type whose step only calls the hit job, and captured enemies.
#pragma once

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "stage/ugout.h"
#include "stage/ugpending.h"
#include "stage/ugzhit.h"
#include "stage/zballoon.h"
#include "system/se.h"
#include "system/sndrpc.h"
#include "system/sound.h"
#include "tests/stage/zako_fixture.h"
#include "tools/lib/hitmap_writer.h"
#include "world/objkazd.h"
#include "world/raycrs.h"

namespace testutil {

inline BUKI_WORK balloon_bullet_work;

class BalloonStage : public ZakoStage {
 protected:
  using Tris = std::vector<tools::HitTriangle>;

  void SetUp() override {
    ZakoStage::SetUp();
    hw = &zako_hero_work;
    hero->stat1 = 1;
    hero->bun1 = 1;
    set(hero->muki, 1, 0, 0);
    // Out-flags of area 0 for the enemies' htblid; the area start also
    // claims the item manager and the restorer.
    start(one_area({}));
    bullet = SearchOBJWORK(SysGbl.objwork, SysGbl.n_objw);
    bullet->stat0 = 1;
    bullet->stat1 = 2;
    bullet->Work = &balloon_bullet_work;
    bullet->hitram = KAZD_HIT_READY;
    GameGbl.kazd = bullet;
    set(GameGbl.cam.posi, 1000, -50, -500);
    LastBalloonPic = -1;
    ugDebTestData.zak_com.tetton2_count = 416;
    ugDebTestData.zak_com.tetton2_ypmax = 1264;
    map({});
    sound_ready();
  }

  void TearDown() override {
    GameGbl.kazd = nullptr;
    LastBalloonPic = -1;
    ZakoStage::TearDown();
  }

  static void set(float* v, float x, float y, float z) {
    v[0] = x;
    v[1] = y;
    v[2] = z;
    v[3] = 1.0f;
  }

  // The area's hit map of these triangles (an empty list: one far away).
  static void map(Tris t) {
    if (t.empty()) t.push_back({{{{-5000, 0, -5000}, {-5000, 0, -4900}, {-4900, 0, -5000}}}, 1});
    const std::vector<uint8_t> bytes = tools::build_hit_map(t);
    u32* m = ee_ptr<u32>(getBuff(1, static_cast<int>(bytes.size()), nullptr, nullptr));
    std::memcpy(m, bytes.data(), bytes.size());
    begin_capture();
    InitHitPoly(m);
    end_capture();
  }
  // A ceiling at height y over (x, z), hit by rays going up.
  static tools::HitTriangle ceiling(double x, double z, double y) {
    return {{{{x - 100, y, z - 100}, {x - 100, y, z + 300}, {x + 300, y, z - 100}}}, 1};
  }
  // A wall across route 0 at x, hit by rays going along +x.
  static tools::HitTriangle wall(double x) { return {{{{x, 100, -300}, {x, -400, 0}, {x, 100, 300}}}, 1}; }

  // A family-3 enemy of species sp at world x on route 0, standing at y, with
  // its walking speed and route position; placed record htblid (or none).
  OBJWORK* enemy(int sp, float x, float y = 0.0f, s64 htblid = 0xffff0000) {
    OBJWORK* o = SearchOBJWORK(SysGbl.objwork, SysGbl.n_objw);
    InitObjWork(o);
    o->stat0 = 3;
    o->stat1 = 0x800;
    o->Work = ee_ptr<void>(getmem(ZAKO_WORK_BLOCK));
    o->Prim = ee_ptr<void>(getmem(ZAKO_WORK_BLOCK));
    std::memset(o->Work.get(), 0, ZAKO_WORK_BLOCK);
    std::memset(o->Prim.get(), 0, ZAKO_WORK_BLOCK);
    auto* w = static_cast<ZAKO_COMMON*>(o->Work.get());
    w->tekipic = static_cast<s16>(sp);
    w->xzdis = 2000;
    w->ydis = 2000;
    w->flag2 = -1;
    w->gspd = 1.0f;
    w->wspd = 0x1000;
    SetRouteNo(&o->rtw, 0);
    SetMichinori(&o->rtw, static_cast<s32>(x * 4096.0f));
    w->michinori = static_cast<s32>(x * 4096.0f);
    set(o->posi, x, y, 0);
    o->reg6 = 0;
    o->htblid = htblid;
    if (!(htblid & 0xffff0000)) UgOutFlagSet(static_cast<int>(htblid));
    return o;
  }
  static ZAKO_COMMON* zw(OBJWORK* o) { return static_cast<ZAKO_COMMON*>(o->Work.get()); }
  static ZAKO_WORK4* bw(OBJWORK* o) { return static_cast<ZAKO_WORK4*>(o->Work.get()); }
  // The slot of o holding request number se_no, or -1.
  static int slot_of(OBJWORK* o, int se_no) {
    for (int i = 0; i < 4; ++i)
      if ((static_cast<u32>(bw(o)->seno[i]) & 0xffff) == static_cast<u32>(se_no) && bw(o)->seno[i] != 0) return i;
    return -1;
  }

  // The test type's step: only the hit job.
  int hit_job(OBJWORK* o) { return UgZHitJob(o, zw(o), &born); }

  // One frame of a captured enemy of either form.
  static void step(OBJWORK* b) {
    if (b->stat0 != BLN_FAMILY) return;
    if (b->stat1 == BLN_TYPE_NORMAL) Z_Balloon00(b);
    if (b->stat1 == BLN_TYPE_SLIDE) Z_Balloon01(b);
  }

  // An enemy of species sp caught and flown back: held above the hero.
  // It has settled there after `settle` frames of holding.
  OBJWORK* held(int sp, int settle = 16) {
    OBJWORK* o = enemy(sp, hero->posi[0] + 30.0f);
    UgInitBalloon(o);
    set(bullet->posi, hero->posi[0], hero->posi[1] - 25.0f, hero->posi[2]);
    bullet->hitram = KAZD_HIT_CATCH;
    step(o);
    bullet->hitram = KAZD_HIT_READY;
    hero->reg0 |= PIR_R0_HOLD;
    step(o);
    EXPECT_EQ(o->bun0, BLN_STEP_HELD);
    for (int i = 0; i < settle; ++i) step(o);
    return o;
  }

  // Frames of b until it bursts (step 8), at most limit.
  static int frames_to_burst(OBJWORK* b, int limit = 200) {
    int n = 0;
    while (b->stat0 != 0 && b->bun0 != BLN_STEP_BURST && n < limit) {
      step(b);
      ++n;
    }
    return n;
  }

  ZAKO_BORN born{};
  HERO_WORK* hw = nullptr;
  OBJWORK* bullet = nullptr;
};

}  // namespace testutil
