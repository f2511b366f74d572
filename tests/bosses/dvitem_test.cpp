#include "bosses/dvitem.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>

#include "bosses/dvgbl.h"
#include "system/memory.h"
#include "system/stagedata.h"
#include "tests/bosses/arena_fixture.h"
#include "tools/lib/sample_boss2.h"
#include "tools/lib/stagedata_writer.h"
#include "world/gimsys.h"
#include "world/hpobj.h"
#include "world/objpir0.h"
#include "world/raycrs.h"

namespace {

class BossItem : public bosstest::ArenaStage {};

TEST_F(BossItem, SpawnsAtTheRoutesStartAndLivesThreeHundredAndOneFrames) {
  OBJWORK* o = dvSetItem();
  ASSERT_NE(o, nullptr);
  dvItemData* w = dvItemWork(o);
  EXPECT_EQ(o->stat0, DV_FAMILY);
  EXPECT_EQ(o->stat1, dvITEM);
  EXPECT_EQ(o->bun0, dvITEM_INIT);
  EXPECT_EQ(w->counter, DV_ITEM_FRAMES);
  EXPECT_FLOAT_EQ(w->fall_g, 0.5f);
  EXPECT_EQ(w->rt_max, GetRouteLength(GetMichiAdrs(0)) << 12);
  FVECTOR start;
  start[3] = 1.0f;
  MichiPosi(&o->rtw, start);
  EXPECT_FLOAT_EQ(o->posi[1], start[1] - 20.0f);

  // Dropped from higher up (a slope below), it bounces on the height it was
  // dropped at, never lower, advancing two route units a frame.
  o->posi[1] = -150.0f;
  dvItem(o);
  dvItem(o);
  ASSERT_EQ(o->bun0, dvITEM_MAIN);
  EXPECT_FLOAT_EQ(o->freg0, -150.0f);
  int main_frames = 0, bounces = 0;
  float lowest = -1e9f;
  while (o->bun0 == dvITEM_MAIN) {
    const int before = GetMichinori(&o->rtw);
    dvItem(o);
    ++main_frames;
    EXPECT_EQ(GetMichinori(&o->rtw) - before, 8192);
    if (o->posi[1] == -150.0f && o->spd[1] == -8.0f) ++bounces;
    if (o->posi[1] > lowest) lowest = o->posi[1];
  }
  EXPECT_EQ(main_frames, 301);
  EXPECT_GT(bounces, 5);
  EXPECT_FLOAT_EQ(lowest, -150.0f);
  dvItem(o);
  EXPECT_EQ(o->stat0, 0) << "the slot is free again";
}

// The floor's pieces in the stage's data, as stage 26 carries them.
class BossFloor : public bosstest::ArenaStage {
 protected:
  void plant_stage_data(bool with_pieces) {
    tools::PackFile f;
    if (with_pieces) f.set_pack(DATA_DORVA, tools::yuka_pack());
    const std::vector<uint8_t> bytes = f.build();
    const u32 at = getBuff(1, static_cast<int>(bytes.size()), nullptr, nullptr);
    std::memcpy(ee_ptr<void>(at), bytes.data(), bytes.size());
    GameDataTop = ee_ptr<u32>(at);
    GameDataSize = static_cast<u32>(bytes.size());
  }
  OBJWORK* floor_at(int rt_now) {
    FVECTOR pos = {0, 0, 0, 1}, rot = {0, 0, 0, 0};
    OBJWORK* o = dvUgoYukaSet(pos, rot, rt_now);
    if (o) dvBoss_Gimm(o);
    return o;
  }
  // A ray straight down through (x, z) against the mechanisms.
  static OBJWORK* ridden_at(float x, float y, float z) {
    float a[4] = {x, y - 100.0f, z, 1.0f}, b[4] = {x, y + 100.0f, z, 1.0f};
    OBJWORK* box = nullptr;
    const float t = rvObjPolyHit(a, b, &box);
    return t < RAYCRS_NO_HIT ? box : nullptr;
  }
  testutil::GlobalsGuard data_{GameDataTop, GameDataSize};
};

TEST_F(BossFloor, FourFloorsKeepTheirSpacingAndCarryAHero) {
  plant_stage_data(true);
  const int len = GetRouteLength(GetMichiAdrs(0)) << 12;
  OBJWORK* f[4];
  for (int k = 0; k < 4; ++k) {
    f[k] = floor_at(k * (len / 4));
    ASSERT_NE(f[k], nullptr);
    EXPECT_EQ(f[k]->prty, DV_YUKA_PRTY);
    EXPECT_EQ(f[k]->bun0, dvYUKA_MAIN);
    ASSERT_NE(GimWorkOf(f[k]), nullptr);
    EXPECT_NE(GimWorkOf(f[k])->hpo.get(), nullptr);
    EXPECT_TRUE(GimWorkOf(f[k])->vpo.dmatag);
  }
  const float y0 = f[0]->posi[1];
  float highest = y0, lowest = y0;
  for (int frame = 0; frame < 500; ++frame) {
    for (OBJWORK* o : f) dvBoss_Gimm(o);
    highest = std::min(highest, f[0]->posi[1]);
    lowest = std::max(lowest, f[0]->posi[1]);
    // Neighbours stay a quarter turn apart about the axis.
    for (int k = 0; k < 4; ++k) {
      const OBJWORK* a = f[k];
      const OBJWORK* b = f[(k + 1) % 4];
      const float dot = a->posi[0] * b->posi[0] + a->posi[2] * b->posi[2];
      EXPECT_NEAR(dot / (a->freg1 * b->freg1), 0.0f, 1e-3f) << "frame " << frame;
    }
  }
  // A bob of 101 frames each way at 2 a frame.
  EXPECT_NEAR(lowest - highest, 202.0f, 4.0f);

  // The hero's foot ray finds the floor under him; standing on it, his
  // carry distance is the floor's (it passes no tilt).
  for (int i = 0; i < 3; ++i) GameGbl.pirwen->posi[i] = f[2]->posi[i];
  EXPECT_EQ(ridden_at(f[2]->posi[0], f[2]->posi[1], f[2]->posi[2]), f[2]);
  hw->movebox = f[2];
  hw->gimspd = 1234;
  dvBoss_Gimm(f[2]);
  EXPECT_EQ(hw->gimspd, 0);
  for (OBJWORK* o : f) dvUgoYukaDel(o);
  for (OBJWORK* o : f) EXPECT_EQ(o->stat0, 0);
}

TEST_F(BossFloor, WithoutItsPiecesAFloorDrawsAndCarriesNothing) {
  plant_stage_data(false);
  OBJWORK* o = floor_at(0);
  ASSERT_NE(o, nullptr);
  ASSERT_NE(GimWorkOf(o), nullptr);
  EXPECT_EQ(GimWorkOf(o)->hpo.get(), nullptr);
  EXPECT_FALSE(GimWorkOf(o)->vpo.dmatag);
  for (int i = 0; i < 10; ++i) dvBoss_Gimm(o);
  for (int i = 0; i < 3; ++i) GameGbl.pirwen->posi[i] = o->posi[i];
  EXPECT_EQ(ridden_at(o->posi[0], o->posi[1], o->posi[2]), nullptr);
  dvyuka::DrawObj(o);  // nothing to draw
  dvUgoYukaDel(o);
}

}  // namespace
