/*
 * Checks rays against the hit maps that mechanisms carry with them, and the helpers around their
 * records. The fixture formats the game memory, empties the object pool and places mechanisms,
 * each with a small square floor and a matrix that puts it into the world. A cast goes through the
 * pool, skips mechanisms too far from the hero, takes the ray into each remaining one's own space
 * and keeps the nearest hit. Other tests call the cell gathering, reach, record and tilt functions
 * on their own. Heights grow downward, so a ray toward larger y comes from above.
 */
#include "world/hpobj.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

#include "platform/ee/memory.h"
#include "render/hitgrid.h"
#include "system/debugtext.h"
#include "system/gamework.h"
#include "system/memory.h"
#include "tests/common/console_capture.h"
#include "tests/common/game_memory.h"
#include "tools/lib/hitmap_writer.h"
#include "world/gimsys.h"
#include "world/objfunc.h"

namespace {

using tools::HitTriangle;

// The distance that stands for a miss. It is compared exactly, as no computation is involved.
constexpr float kNone = 65535.0f;

// A square floor of 2 h units around the local origin at local y 0, hit from
// above, on cells of `cell` units.
std::vector<uint8_t> square_map(double h, uint32_t cell = 200) {
  // Two triangles share the diagonal from (-h, -h) to (h, h) and are wound the same way, so the
  // whole square is hit from the same side.
  return tools::build_hit_map(
      {{{{{-h, 0, -h}, {h, 0, -h}, {h, 0, h}}}, 1}, {{{{-h, 0, -h}, {h, 0, h}, {-h, 0, h}}}, 1}}, {cell, cell});
}

class Gimmicks : public testing::Test {
 protected:
  void SetUp() override {
    // The heap has to be formatted first: the maps and the mechanism records are taken from it.
    testutil::format_game_memory(true);
    InitAllObjWork(ObjWorkBuff, OBJ_POOL_SIZE);
    SysGbl.objwork = ObjWorkBuff;
    SysGbl.n_objw = OBJ_POOL_SIZE;
    hero = &ObjWorkBuff[0];
    hero->stat0 = 1;
    hero->stat1 = 1;
    GameGbl.pirwen = hero;
    // With this at 0 the reach function prints nothing; one test below switches it on.
    fontDispID = 0;
  }
  void TearDown() override { GameGbl.pirwen = nullptr; }

  // A relocated hit map in the main buffer.
  static u32* placed(const std::vector<uint8_t>& map) {
    u32* at = ee_ptr<u32>(getBuff(1, static_cast<int>(map.size()), nullptr, nullptr));
    std::memcpy(at, map.data(), map.size());
    // The map is prepared in place, so this has to work on the copy in game memory and once for
    // each copy.
    ts_hpmk_init(at);
    return at;
  }

  // A mechanism in `slot` at (x, y, z), carrying a 20-unit square floor.
  static GIMWORK* mechanism(int slot, float x, float y, float z) {
    OBJWORK* o = &ObjWorkBuff[slot];
    o->stat0 = 1;
    o->posi[0] = x;
    o->posi[1] = y;
    o->posi[2] = z;
    GIMWORK* g = GetGimWork();
    sceVu0UnitMatrix(g->hpo_mat);
    // The ray test places the floor by this matrix, so its last row has to agree with the object's
    // position.
    g->hpo_mat[3][0] = x;
    g->hpo_mat[3][1] = y;
    g->hpo_mat[3][2] = z;
    g->hpo = placed(square_map(10));
    // Has to come after the map is attached, since it measures the map to set ph_dist.
    rvObjPhInit(g);
    o->gimmick = reinterpret_cast<u32*>(g);
    return g;
  }

  static float cast(float x, float y0, float y1, float z, OBJWORK** box) {
    // Points need w = 1, or the translation in the matrix would not apply to them.
    float a[4] = {x, y0, z, 1}, b[4] = {x, y1, z, 1};
    return rvObjPolyHit(a, b, box);
  }

  OBJWORK* hero = nullptr;
};

TEST_F(Gimmicks, WithoutMechanismsNothingIsHit) {
  // Starts as a non-null pointer, so that the null below proves a miss clears it.
  auto* box = reinterpret_cast<OBJWORK*>(&ObjWorkBuff[5]);
  EXPECT_EQ(cast(0, -20, 20, 0, &box), kNone);
  EXPECT_EQ(box, nullptr);
  // A mechanism record without a hit map is never hit.
  ObjWorkBuff[3].stat0 = 1;
  ObjWorkBuff[3].gimmick = reinterpret_cast<u32*>(GetGimWork());
  EXPECT_EQ(cast(0, -20, 20, 0, &box), kNone);
  EXPECT_EQ(box, nullptr);
}

TEST_F(Gimmicks, OnlyMechanismsNearTheHeroAreTested) {
  GIMWORK* g = mechanism(1, 0, 0, 100);
  // The farthest corner of the square is at (10, 10) from its centre, which gives sqrt(100 + 100)
  // = 14.14.
  EXPECT_NEAR(g->ph_dist, std::sqrt(200.0f), 1e-5);
  const struct {
    const char* what;
    float ph_dist, hero_away;
    float want;
  } cases[] = {
      {"no reach yet: tested at any distance", 0, 1000, 20},
      {"reach 10 at 60", 10, 60, kNone},
      {"reach 10 at 58", 10, 58, 20},
  };
  // The ray is the same in each row, from y -20 to the floor at 0, hence 20. Only the hero moves.
  // With a reach of 10, a hero 50 beyond it rules the mechanism out and one 48 beyond it does not;
  // a reach of 0 switches the distance check off.
  for (const auto& c : cases) {
    g->ph_dist = c.ph_dist;
    hero->posi[0] = 0;
    hero->posi[1] = 0;
    hero->posi[2] = 100 + c.hero_away;
    OBJWORK* box = nullptr;
    EXPECT_EQ(cast(3, -20, 20, 104, &box), c.want) << c.what;
    EXPECT_EQ(box, c.want == kNone ? nullptr : &ObjWorkBuff[1]) << c.what;
  }
}

TEST_F(Gimmicks, TheNearestMechanismIsReported) {
  // Both pool orders are tried, so neither the first nor the last slot found can win by its place
  // alone.
  for (const bool nearer_first : {false, true}) {
    // Empties the pool again, so the mechanisms of the previous round cannot be hit.
    SetUp();
    mechanism(1, 0, nearer_first ? 3.0f : 5.0f, 0);
    mechanism(2, 0, nearer_first ? 5.0f : 3.0f, 0);
    OBJWORK* box = nullptr;
    EXPECT_FLOAT_EQ(cast(2, 0, 40, 3, &box), 3.0f);
    EXPECT_EQ(box, &ObjWorkBuff[nearer_first ? 1 : 2]);
  }
}

TEST_F(Gimmicks, TheMatrixTurnsTheHitMapIntoTheRayFrame) {
  GIMWORK* g = mechanism(1, 0, 0, 0);
  FMATRIX unit;
  sceVu0UnitMatrix(unit);
  sceVu0RotMatrixZ(g->hpo_mat, unit, 1.570796f);  // local +y (the hit side) is world -x
  // The turned floor stands in the plane x = 0, so a ray from x 50 toward -x meets it after 50.
  // The short ray ends at 45, well before the plane, and still reports 50: its end gives only the
  // direction.
  float a[4] = {50, 3, 4, 1}, b[4] = {-50, 3, 4, 1}, short_end[4] = {45, 3, 4, 1};
  EXPECT_NEAR(RayCrsObj(a, b, g->hpo, g->hpo_mat), 50.0f, 1e-3);
  EXPECT_NEAR(RayCrsObj(a, short_end, g->hpo, g->hpo_mat), 50.0f, 1e-3) << "not limited to the segment";
  EXPECT_EQ(RayCrsObj(b, a, g->hpo, g->hpo_mat), kNone) << "from the other side";
  // The floor reaches 10 units from its centre, so y 30 passes beside it.
  float c[4] = {50, 30, 4, 1}, d[4] = {-50, 30, 4, 1};
  EXPECT_EQ(RayCrsObj(c, d, g->hpo, g->hpo_mat), kNone) << "past its edge";
  EXPECT_EQ(RayCrsObj(a, a, nullptr, g->hpo_mat), kNone) << "no hit map";
}

TEST_F(Gimmicks, CellsAreGatheredInTheMechanismsSpace) {
  GIMWORK* g = mechanism(1, 1000, 0, 0);
  // World x 1005 is local x 5 for a mechanism at 1000, and so the cell to expect is the one at
  // local (5, 0, 5). The second ray, at world x 5, lies at local -995, outside the map.
  float a[4] = {1005, -10, 5, 1}, b[4] = {1005, 10, 5, 1};
  ASSERT_EQ(GetHitBlocks2(a, b, g->hpo, g->hpo_mat), 1);
  EXPECT_EQ(HitBlocksList2[0], ts_hpmk(g->hpo, 5, 0, 5));
  float c[4] = {5, -10, 5, 1}, d[4] = {5, 10, 5, 1};
  EXPECT_EQ(GetHitBlocks2(c, d, g->hpo, g->hpo_mat), 0) << "where the mechanism is not";
}

TEST_F(Gimmicks, ListingEveryCellAndTheReach) {
  u32* small = placed(square_map(10));
  EXPECT_EQ(rvGetGimList(small), 4) << "the square lies on the four cells round the origin";
  EXPECT_EQ(rvGetGimList(nullptr), 0);

  testutil::begin_capture();
  EXPECT_NEAR(rvGetGimDist(small, 4), std::sqrt(200.0f), 1e-5);
  EXPECT_EQ(testutil::end_capture(), "");
  fontDispID = 1;
  testutil::begin_capture();
  rvGetGimDist(small, 4);
  EXPECT_EQ(testutil::end_capture(), "\nobjph dist = 14.142136\n");
  fontDispID = 0;
  EXPECT_EQ(rvGetGimDist(small, 0), 0.0f);

  // A square 1000 units wide on cells of 100 covers at least 10 by 10 cells, far more than the
  // list can hold. The count stops at the limit and a message is printed.
  u32* big = placed(square_map(500, 100));
  testutil::begin_capture();
  EXPECT_EQ(rvGetGimList(big), HIT_BLOCKS_MAX);
  EXPECT_EQ(testutil::end_capture(), "rvGetGimList: more than 32 hit blocks, the first 32 kept\n");
}

TEST_F(Gimmicks, RecordsAndKinds) {
  GIMWORK* g = GetGimWork();
  ASSERT_NE(g, nullptr);
  // Fills the block with a non-zero pattern before it is freed, so the zeros found later must come
  // from GetGimWork.
  std::memset(g, 0x5a, sizeof *g);
  freemem(g);
  GIMWORK* again = GetGimWork();
  ASSERT_EQ(again, g) << "the block just freed";
  const auto* bytes = reinterpret_cast<const u8*>(again);
  EXPECT_EQ(std::count(bytes, bytes + sizeof(GIMWORK), 0), static_cast<long>(sizeof(GIMWORK))) << "cleared";

  OBJWORK* o = &ObjWorkBuff[4];
  o->gimmick = reinterpret_cast<u32*>(again);
  const int kinds[][2] = {{0, 0}, {2, 1}, {4, 2}, {6, 1}, {8, 0}};
  for (const auto& k : kinds) {
    again->type = k[0];
    EXPECT_EQ(gmGetGimType(o), k[1]) << k[0];
  }

  testutil::begin_capture();
  int n = 0;
  while (GetGimWork() != nullptr && n < 5000) ++n;
  testutil::end_capture();
  // The loop also stops at 5000, so a smaller count means that a null came back first.
  EXPECT_LT(n, 5000) << "full pools give null";
}

TEST_F(Gimmicks, ATiltMovesAPointAlongTheUnturnedZAxis) {
  float ang[4] = {0, 0, 0, 0}, zero[4] = {0, 0, 0, 0}, pos[4] = {30, -20, 100, 1};
  EXPECT_EQ(gmRotMoveRtCnt(ang, zero, pos), 0);
  float roll[4] = {0, 0, 0.4f, 0};
  EXPECT_EQ(gmRotMoveRtCnt(ang, roll, pos), 0) << "a turn about z keeps z";
  // Turned a quarter round the other way, the point lies on the z axis;
  // a tilt of 0.3 about x brings it back by 100 (1 - cos 0.3).
  float turned[4] = {0, 1.570796f, 0, 0}, tilt[4] = {0.3f, 0, 0, 0}, x_axis[4] = {100, 0, 0, 1};
  // The result has 12 fraction bits: 100 * (1 - 0.95534) = 4.466 units, or about 18294.
  EXPECT_NEAR(gmRotMoveRtCnt(turned, tilt, x_axis), 100 * (1 - std::cos(0.3)) * 4096, 2);
}

}  // namespace
