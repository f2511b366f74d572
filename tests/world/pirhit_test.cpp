/*
 * Checks how the hero meets floors, walls and ceilings, by building small hit maps around one hero
 * record and comparing what the checks write back. SetUp makes a world with a straight route and
 * no piece nearby; a test adds map pieces or moving gimmicks, sets action, mode and speeds, calls
 * one check and reads the hero's OBJWORK and HERO_WORK. The y axis points down, so a floor below
 * the feet has a larger y and a rise is a negative speed. Many tests loop over a case table and
 * call SetUp again for each case, which must come before the case's map and fields are set. The
 * last tests use the sample stages' maps instead of hand-made pieces.
 */
#include "world/pirhit.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "render/hitgrid.h"
#include "system/debugtext.h"
#include "system/gamework.h"
#include "system/memory.h"
#include "system/se.h"
#include "tests/common/console_capture.h"
#include "tests/common/game_memory.h"
#include "tests/common/globals_guard.h"
#include "tests/system/snd_frames.h"
#include "tools/lib/hitmap_writer.h"
#include "tools/lib/route_writer.h"
#include "tools/lib/sample_stages.h"
#include "tools/lib/sample_world.h"
#include "world/gimsys.h"
#include "world/hpobj.h"
#include "world/objfunc.h"
#include "world/raycrs.h"
#include "world/route.h"

namespace {

namespace s = tools::sample;
using P = tools::HitPoint;
using Tris = std::vector<tools::HitTriangle>;

// The height Ashi_HitCheck and Ashi_HitSub return when no floor is found. A float holds 65535
// exactly, so the tests compare it with EXPECT_EQ and need no tolerance.
constexpr float kNone = 65535.0f;
constexpr u64 kSeLanding = 0x4b04b00ca10002;
constexpr u64 kSeCeiling = 0x4b04b00ca10003;

// World units in 20.12.
constexpr s32 fx(double units) { return static_cast<s32>(units * 4096); }

// Pieces reach this far either side of the hero's line (z = 0).
constexpr double kHalf = 50;

// (a, b, c) and (a, c, d); the front side is the one (b - a) x (c - a) points to.
void quad(Tris& t, P a, P b, P c, P d, uint32_t attr) {
  // Both triangles share the diagonal a-c and run the same way round, so the corners must be given
  // in order around the quad. With two neighbours swapped, the halves would no longer face the
  // same side.
  t.push_back({{a, b, c}, attr});
  t.push_back({{a, c, d}, attr});
}
// A level floor over x0..x1 at height y, hit by rays going down.
void floor_at(Tris& t, double x0, double x1, double y, uint32_t attr = 1) {
  // With y pointing down, the front must point to -y. Here b - a = (dx, 0, 0) and c - a = (dx, 0,
  // 100), whose cross product is (0, -100 dx, 0), so x0 must be less than x1 or the floor turns
  // into a ceiling.
  quad(t, {x0, y, -kHalf}, {x1, y, -kHalf}, {x1, y, kHalf}, {x0, y, kHalf}, attr);
}
// The same surface hit by rays going up (a ceiling, or an upside-down floor).
void ceiling_at(Tris& t, double x0, double x1, double y, uint32_t attr = 1) {
  quad(t, {x0, y, kHalf}, {x1, y, kHalf}, {x1, y, -kHalf}, {x0, y, -kHalf}, attr);
}
// A wall across x at x from y_top to y_bottom, hit by rays along +x
// (facing -1) or along -x (facing +1).
void wall_at(Tris& t, double x, double y_top, double y_bottom, int facing = -1) {
  // y_top is the smaller number, as y grows downwards. For y_top -60 and y_bottom 0, b - a = (0,
  // 0, 100) and c - a = (0, 60, 100) give a normal of (-6000, 0, 0), facing a hero who comes along
  // +x. Swapping the two heights would flip the wall.
  if (facing < 0) {
    quad(t, {x, y_top, -kHalf}, {x, y_top, kHalf}, {x, y_bottom, kHalf}, {x, y_bottom, -kHalf}, 2);
  } else {
    quad(t, {x, y_bottom, -kHalf}, {x, y_bottom, kHalf}, {x, y_top, kHalf}, {x, y_top, -kHalf}, 2);
  }
}

// A hero record on a pool slot, with walls, floors, ceilings and moving
// gimmicks built around it.
class HeroHits : public testing::Test {
 protected:
  // Runs once per test through gtest and again by hand in the case loops. Each run points hw at a
  // new zeroed record, so hw, gimmick pointers and maps from before the call must not be used
  // after it; Tris vectors live in host memory and can be reused.
  void SetUp() override {
    testutil::format_game_memory(true);
    InitAllObjWork(ObjWorkBuff, OBJ_POOL_SIZE);
    SysGbl.objwork = ObjWorkBuff;
    SysGbl.n_objw = OBJ_POOL_SIZE;
    fontDispID = 0;
    // The checks run with hitmap_flag at 0. Bit 0x2 of opflag is the restart option, which sends a
    // landing with pirLife at 0 to action 34, so three lives keep the other landing tests out of
    // that branch.
    rvDG.hitmap_flag = 0;
    rvDG.opflag = 0x6;
    GameGbl.pirLife[0] = 3;

    // Route 0 runs along +x through the origin.
    InitMichi(placed(tools::build_route_table({tools::route_from_points({{-1000, 0, 0}, {1000, 0, 0}}, false)})));
    hero = &ObjWorkBuff[0];
    hero->stat0 = 1;
    hero->stat1 = 1;
    hw = ee_ptr<HERO_WORK>(getmem(sizeof(HERO_WORK)));
    std::memset(hw, 0, sizeof *hw);
    hero->Work = hw;
    // This is the reach of the floor probe while the hero falls on foot. A test that starts 5
    // units above a floor relies on it, since a hero without falling speed finds floors just 3
    // units down.
    hw->jumpspd_limit = 8.0f;
    // bun1 is the mode (1 on foot, 2 side slide, 3 behind slide, 4 pipe slide) and bun0 the
    // action, where 11 is standing.
    hero->bun1 = 1;
    hero->bun0 = 11;
    // The route table has to be installed before the hero is put on route 0. The distance is in
    // 20.12: 1000 units from the route's start at x = -1000 is x = 0, which agrees with the
    // position set next.
    SetRouteNo(&hero->rtw, 0);
    SetMichinori(&hero->rtw, 1000 << 12);
    at(0, 0);
    set(hero->muki, 1, 0, 0);
    GameGbl.pirwen = hero;
    map({});

    ySeInitGrp();
    // keyed() reads the commands queued from here on, so the count starts at zero for every case.
    SndData.Pk = SndPacket + 2;
    SndData.PkNum = 0;
  }

  static void set(float* v, float x, float y, float z) {
    v[0] = x;
    v[1] = y;
    v[2] = z;
    v[3] = 1.0f;
  }
  void at(float x, float y) { set(hero->posi, x, y, 0); }

  // Bytes in the main buffer.
  static u32* placed(const std::vector<uint8_t>& bytes) {
    u32* p = ee_ptr<u32>(getBuff(1, static_cast<int>(bytes.size()), nullptr, nullptr));
    std::memcpy(p, bytes.data(), bytes.size());
    return p;
  }
  // The area's hit map; an empty area gets one far-away floor.
  static void map(Tris t) {
    if (t.empty()) floor_at(t, 5000, 5100, 0);
    u32* m = placed(tools::build_hit_map(t));
    testutil::begin_capture();
    InitHitPoly(m);
    testutil::end_capture();
  }
  // A moving gimmick in `slot` whose hit map (local pieces) is placed at x, y.
  static OBJWORK* gimmick(int slot, const Tris& local, float x, float y) {
    // Slot 0 belongs to the hero, so gimmicks need another slot; the tests use 5 and 6.
    OBJWORK* o = &ObjWorkBuff[slot];
    o->stat0 = 1;
    o->stat1 = 4;
    set(o->posi, x, y, 0);
    GIMWORK* g = GetGimWork();
    sceVu0UnitMatrix(g->hpo_mat);
    // Row 3 of the matrix is the translation, so local pieces land at their own coordinates plus
    // (x, y): a local floor at 0 with y = 2 is met at height 2. It has to agree with posi, which
    // holds the same place.
    g->hpo_mat[3][0] = x;
    g->hpo_mat[3][1] = y;
    u32* m = placed(tools::build_hit_map(local));
    ts_hpmk_init(m);
    g->hpo = m;
    rvObjPhInit(g);
    o->gimmick = reinterpret_cast<u32*>(g);
    return o;
  }

  // The notes of the sound effects keyed since the set-up.
  static std::vector<int> keyed() {
    std::vector<int> notes;
    for (const auto& c : testutil::snd_only(testutil::snd_pending(), SNDCMD_KEYON)) notes.push_back(c.arg[4]);
    return notes;
  }
  static int note_of(u64 word) { return se_word(word).note; }

  // More than a query: it updates retflag, kage_flag, yuka_hit, f_phcode and movebox, and with no
  // floor under the feet it can also move the hero down by tenjo_hosei. A second call in one test
  // therefore starts from what the first one left.
  float feet() { return Ashi_HitCheck(hero, &hw->retflag, &hw->kage_flag); }

  // Being a member, it is built before SetUp first writes to these globals and stays in place
  // through the repeated SetUp calls of a case loop.
  testutil::GlobalsGuard globals_{GameGbl, rvDG, SysGbl, ObjWorkBuff, HitMapInfo, pRoute, fontDispID};
  OBJWORK* hero = nullptr;
  HERO_WORK* hw = nullptr;
};

// ---- floors

TEST_F(HeroHits, TheFloorWindowHoldsAStandingHeroWithin3UnitsOr32InTheSlides) {
  // The window depends on mode and falling speed. On foot it is 3 units at rest and jumpspd_limit
  // plus tenjo_hosei when falling, so 8 + 2 = 10 reaches a floor 9.5 down. The behind slide leaves
  // the push out, and 9.5 is beyond its 8. The pipe slide at rest keeps the 3 units even with a
  // limit of 20.
  const struct {
    const char* what;
    s16 mode;
    float jumpspd_limit, spd_y, tenjo_hosei;
    double depth;  // of the floor below the feet
    bool holds;
  } cases[] = {
      {"on foot, 3.0 below", 1, 8, 0, 0, 3.0, true},
      {"on foot, 3.5 below", 1, 8, 0, 0, 3.5, false},
      {"pipe slide, 3.5 below", 4, 20, 0, 0, 3.5, false},
      {"side slide, 3.5 below", 2, 8, 0, 0, 3.5, true},
      {"behind slide, 19.5 below", 3, 20, 0, 0, 19.5, true},
      {"falling, within the falling-speed limit", 1, 8, 2, 0, 7.5, true},
      {"falling, with the ceiling push added", 1, 8, 2, 2, 9.5, true},
      {"falling in the behind slide: no ceiling push in the window", 3, 8, 2, 2, 9.5, false},
  };
  for (const auto& c : cases) {
    SetUp();
    Tris t;
    floor_at(t, -50, 50, c.depth, 0x123);
    map(t);
    hero->bun1 = c.mode;
    hero->spd[1] = c.spd_y;
    hw->jumpspd_limit = c.jumpspd_limit;
    hw->tenjo_hosei = c.tenjo_hosei;
    // A value no floor kind uses here, so the failing cases can show that retflag was left
    // unwritten rather than set to zero.
    hw->retflag = 9;
    const float y = feet();
    if (c.holds) {
      EXPECT_NEAR(y, c.depth, 1e-3) << c.what;
      EXPECT_EQ(hw->yuka_hit, 2) << c.what;
      EXPECT_EQ(hw->retflag, 2) << c.what;
      EXPECT_EQ(hw->f_phcode, 0x123u) << c.what;
    } else {
      EXPECT_EQ(y, kNone) << c.what;
      EXPECT_EQ(hw->yuka_hit, 0) << c.what;
      EXPECT_EQ(hw->retflag, 9) << c.what << ": no floor kind is stored";
      EXPECT_EQ(hw->f_phcode, 0u) << c.what;
    }
  }
}

TEST_F(HeroHits, TheFeetChooseTheHigherFloorAndUpsideDownTheLowerOne) {
  constexpr double kGone = 1e9;  // no floor under that foot
  const struct {
    const char* what;
    bool reverse;
    double front, back;  // floor heights under each foot
    float want;
  } cases[] = {
      {"both over nothing", false, kGone, kGone, kNone},
      {"only the front over nothing: the back", false, kGone, 2, 2},
      {"only the back over nothing: the front", false, 2, kGone, 2},
      {"the front is higher", false, 1, 2, 1},
      {"the back is higher", false, 2, 1, 1},
      {"upside down, the front lower", true, -1, -2, -1},
      {"upside down, the back lower", true, -2, -1, -1},
      {"upside down, only the back", true, kGone, -2, -2},
      {"upside down, only the front", true, -2, kGone, -2},
  };
  for (const auto& c : cases) {
    SetUp();
    Tris t;
    auto piece = [&](double x0, double x1, double y, uint32_t attr) {
      if (y == kGone) return;
      if (c.reverse) {
        ceiling_at(t, x0, x1, y, attr);
      } else {
        floor_at(t, x0, x1, y, attr);
      }
    };
    // The feet are 8.75 units ahead of and behind the hero, so the gap from -2 to 2 gives each
    // foot a piece of its own. The attributes 0xf and 0xb then show in f_phcode which foot's floor
    // was chosen.
    piece(2, 20, c.front, 0xf);
    piece(-20, -2, c.back, 0xb);
    map(t);
    if (c.reverse) hw->gimm_flag = PIR_GIMM_REVERSE;
    hw->yuka_hit = 7;
    EXPECT_NEAR(feet(), c.want, 1e-3) << c.what;
    // Works because no case puts both feet at the same height; a tie would need another way to
    // name the expected foot.
    const bool front = c.want == static_cast<float>(c.front);
    if (c.want == kNone) {
      EXPECT_EQ(hw->yuka_hit, 0) << c.what;
    } else {
      EXPECT_EQ(hw->yuka_hit, 2) << c.what;
      EXPECT_EQ(hw->f_phcode, front ? 0xfu : 0xbu) << c.what;
    }
  }
}

TEST_F(HeroHits, BothFeetOverNothingLeaveTheRouteAsItWas) {
  hw->retflag = 2;
  hw->yuka_hit = 3;
  const RT_WRK before = hero->rtw;
  EXPECT_EQ(feet(), kNone);
  EXPECT_EQ(hw->yuka_hit, 0);
  EXPECT_EQ(hw->retflag, 2);
  EXPECT_EQ(std::memcmp(&before, &hero->rtw, sizeof before), 0);
}

TEST_F(HeroHits, AGimmickFloorAboveTheMapFloorWins) {
  Tris local;
  floor_at(local, -40, 40, 0);
  // yuka_hit tells which floor holds the hero: 2 for the map, 3 for a gimmick. kage_flag and
  // movebox do not: with the map at 1 and the gimmick at 2, the map holds the hero while kage_flag
  // is still 1. At 5 the gimmick is beyond the window and kage_flag is 0, yet movebox reports it.
  const struct {
    const char* what;
    double map_y;  // 1e9: none
    float gim_y;   // where the gimmick's floor lies
    float want;
    int yflag;  // the floor kind
    int kage;
  } cases[] = {
      {"gimmick 1 above the map", 2, 1, 1, 3, 1},
      {"map above the gimmick", 1, 2, 1, 2, 1},
      {"gimmick only", 1e9, 2, 2, 3, 1},
      {"gimmick beyond the window, map within", 1, 5, 1, 2, 0},
  };
  for (const auto& c : cases) {
    SetUp();
    Tris t;
    if (c.map_y < 1e8) floor_at(t, -50, 50, c.map_y);
    map(t);
    OBJWORK* box = gimmick(5, local, 0, c.gim_y);
    EXPECT_NEAR(feet(), c.want, 1e-3) << c.what;
    EXPECT_EQ(hw->yuka_hit, c.yflag) << c.what;
    EXPECT_EQ(hw->kage_flag, c.kage) << c.what;
    EXPECT_EQ(hw->movebox.get(), box) << c.what << ": the gimmick under the feet is reported";
  }
}

TEST_F(HeroHits, OneFootsProbeReportsItsGimmickAndItsKind) {
  Tris local;
  floor_at(local, -40, 40, 0);
  OBJWORK* box = gimmick(5, local, 0, 2);
  // A single foot is probed here, so the results come back through the pointers and not through
  // the hero's work. The nines are start values that each output must overwrite.
  float foot[4] = {0, 0, 0, 1};
  int yflag = 9;
  u_int obj = 1;
  short kage = 9;
  u_int ph = 9;
  hero->reg4 = 5;
  EXPECT_NEAR(Ashi_HitSub(hero, foot, &yflag, &obj, &kage, &ph), 2.0f, 1e-3);
  EXPECT_EQ(yflag, 3);
  EXPECT_EQ(obj, ee_addr(box));
  EXPECT_EQ(kage, 1);
  EXPECT_EQ(ph, 0u) << "a gimmick floor has no attribute";
  EXPECT_EQ(hero->reg4, 0);

  // Upside down, a gimmick floor above the start of the upward map probe
  // is dropped.
  hw->gimm_flag = PIR_GIMM_REVERSE;
  EXPECT_EQ(Ashi_HitSub(hero, foot, &yflag, &obj, &kage, &ph), kNone);
  EXPECT_EQ(yflag, 0);
  EXPECT_EQ(kage, 0);
}

TEST_F(HeroHits, TheBackFootsGimmickIsTheOneKept) {
  Tris local;
  floor_at(local, -6, 6, 0);
  // With pieces 12 units wide centred on ±8.75, the two floors cover 2.75 to 14.75 and -14.75 to
  // -2.75. Each foot is over one gimmick, and both are at the same height, so height cannot decide
  // which is kept.
  OBJWORK* front = gimmick(5, local, 8.75f, 1);
  OBJWORK* back = gimmick(6, local, -8.75f, 1);
  feet();
  EXPECT_EQ(hw->movebox.get(), back);
  InitObjWork(back);
  feet();
  EXPECT_EQ(hw->movebox.get(), front);
  // Once both gimmicks are gone movebox still points at the last one found, so a non-null movebox
  // does not prove that the hero is standing on something now.
  InitObjWork(front);
  feet();
  EXPECT_EQ(hw->movebox.get(), front) << "feet without a gimmick leave it";
}

TEST_F(HeroHits, WithoutAFloorTheCeilingPushSinksTheHeroOncePerFoot) {
  hw->tenjo_hosei = 1.5f;
  at(0, -20);
  EXPECT_EQ(feet(), kNone);
  // The push is applied in each foot's probe: -20 + 2 * 1.5 = -17.
  EXPECT_FLOAT_EQ(hero->posi[1], -17.0f);
  Tris t;
  floor_at(t, -50, 50, 0);
  map(t);
  at(0, -1);
  EXPECT_NEAR(feet(), 0.0f, 1e-3);
  EXPECT_FLOAT_EQ(hero->posi[1], -1.0f) << "a floor stops the push";
}

// ---- landing

TEST_F(HeroHits, LandingChoosesTheNextAction) {
  // The old action is looked at first: 10 leads to 11 or, like 29 to 30, ignores a fast fall.
  // Otherwise a moving hero goes to 1, or 16 when holding, and a standing one is judged by falling
  // speed: 5.9 gives 11, or 13 when holding, while 6 gives the hard landing 3. Entering 3 or 30
  // also restarts count.
  const struct {
    const char* what;
    s16 action;
    s32 michispd;
    bool held;
    float spd_y;
    s16 want;
    bool clears_count;
  } cases[] = {
      {"moving out of the knock-back", 10, 0x3400, false, 5, 11, false},
      {"moving out of action 29", 29, 0x3400, false, 5, 30, true},
      {"moving", 2, 0x3400, false, 5, 1, false},
      {"moving, holding", 2, 0x3400, true, 5, 16, false},
      {"standing, holding, slow", 2, 0, true, 5.9f, 13, false},
      {"standing, holding, fast", 2, 0, true, 6, 3, true},
      {"standing out of the knock-back", 10, 0, false, 7, 11, false},
      {"standing out of action 29", 29, 0, false, 5, 30, true},
      {"standing, slow", 2, 0, false, 5.9f, 11, false},
      {"standing, fast", 2, 0, false, 6, 3, true},
      {"the shot in the air", 7, 0x3400, false, 5, 6, false},
  };
  for (const auto& c : cases) {
    SetUp();
    Tris t;
    floor_at(t, -50, 50, 0);
    map(t);
    at(0, -5);
    hero->bun0 = c.action;
    hero->spd[1] = c.spd_y;
    // Bit 0x1 means something is held and must survive the landing, as must 0x2; 0x8 must be
    // cleared. spflag2 below is filled the same way, so 0x7 has to come out as 0x2.
    hero->reg0 = 0x8 | 0x2 | (c.held ? 0x1 : 0);
    hw->michispd = c.michispd;
    hw->mispd = hw->mispd_buf = 0x3400;
    hw->count = hw->timer = 17;
    hw->spflag2 = 0x1 | 0x2 | 0x4;
    Hero_JumpDown_Sub(hero, hw);
    EXPECT_EQ(hero->bun0, c.want) << c.what;
    EXPECT_EQ(hw->count, c.clears_count ? 0 : 17) << c.what;
    EXPECT_NEAR(hero->posi[1], 0.0f, 1e-3) << c.what;
    EXPECT_EQ(hero->spd[1], 0.0f) << c.what;
    EXPECT_EQ(hw->timer, 0u) << c.what;
    EXPECT_EQ(hw->spflag2, 0x2) << c.what;
    EXPECT_EQ(hero->reg0, 0x2 | (c.held ? 0x1 : 0)) << c.what;
    if (c.action == 10) {
      EXPECT_EQ(hw->mispd, 0) << c.what;
      EXPECT_EQ(hw->mispd_buf, 0) << c.what;
    }
  }
}

TEST_F(HeroHits, LandingOutsideTheNormalModeKeepsTheAction) {
  Tris t;
  floor_at(t, -50, 50, 0);
  map(t);
  at(0, -5);
  // In the side slide the landing still puts the hero on the floor, but choosing the next action
  // is left to the normal mode.
  hero->bun1 = 2;
  hero->bun0 = 2;
  hero->spd[1] = 3;
  Hero_JumpDown_Sub(hero, hw);
  EXPECT_EQ(hero->bun0, 2);
  EXPECT_NEAR(hero->posi[1], 0.0f, 1e-3);
}

TEST_F(HeroHits, NoLandingInTheSuperJumpOrActionFortyOrWithoutAFloor) {
  Tris t;
  floor_at(t, -50, 50, 0);
  for (const s16 action : {s16{27}, s16{40}, s16{2}}) {
    SetUp();
    // Action 2 would land on this floor, so it gets no map and serves as the case without a floor.
    // Actions 27 and 40 have one within reach and must ignore it.
    if (action != 2) map(t);
    at(0, -5);
    hero->bun0 = action;
    hero->spd[1] = 3;
    Hero_JumpDown_Sub(hero, hw);
    EXPECT_EQ(hero->bun0, action);
    EXPECT_EQ(hero->posi[1], -5.0f) << action;
    EXPECT_EQ(hero->spd[1], 3.0f) << action;
  }
}

TEST_F(HeroHits, PitAndWaterFloorsHandTheHeroToTheMiss) {
  // These floor attributes are tested before the ordinary landing: the action becomes 12 and the
  // hero keeps its height of -5 and its speed of 3, where a normal floor would give 0 and 0.
  for (const uint32_t attr : {s::kAttrPit, 0xffff00u}) {
    SetUp();
    Tris t;
    floor_at(t, -50, 50, 0, attr);
    map(t);
    at(0, -5);
    hero->bun0 = 2;
    hero->spd[1] = 3;
    Hero_JumpDown_Sub(hero, hw);
    EXPECT_EQ(hero->bun0, 12) << std::hex << attr;
    EXPECT_EQ(hero->posi[1], -5.0f) << "nothing else happens here";
    EXPECT_EQ(hero->spd[1], 3.0f);
  }
}

TEST_F(HeroHits, LandingWithNoHealthMissesOnlyWithTheRestartOptionOn) {
  for (const bool restart : {true, false}) {
    SetUp();
    Tris t;
    floor_at(t, -50, 50, 0);
    map(t);
    at(0, -5);
    GameGbl.pirLife[0] = 0;
    // 0x6 and 0x4 differ in bit 0x2, the restart option. Without it, a slow landing while standing
    // goes to 11 as if there were health left.
    rvDG.opflag = restart ? 0x6 : 0x4;
    hero->bun0 = 2;
    hero->spd[1] = 3;
    Hero_JumpDown_Sub(hero, hw);
    EXPECT_EQ(hero->bun0, restart ? 34 : 11) << restart;
    EXPECT_NEAR(hero->posi[1], 0.0f, 1e-3) << restart << ": the landing's end runs either way";
    EXPECT_EQ(hero->spd[1], 0.0f);
  }
}

TEST_F(HeroHits, ALandingAfterAFrameWithoutFloorKeysTheLandingSound) {
  Tris t;
  floor_at(t, -50, 50, 0);
  map(t);
  // Bit 0x2 of rakka_flag marks a frame spent without a floor; landing clears it and keys the
  // sound if it was set. The loop does not call SetUp, so the command count, position, action and
  // speed are put back by hand.
  for (const bool fell : {false, true}) {
    SndData.PkNum = 0;
    at(0, -5);
    hero->bun0 = 2;
    hero->spd[1] = 3;
    hw->rakka_flag = fell ? 0x3 : 0x1;
    Hero_JumpDown_Sub(hero, hw);
    EXPECT_EQ(hw->rakka_flag, 0x1);
    EXPECT_EQ(keyed(), fell ? std::vector<int>{note_of(kSeLanding)} : std::vector<int>{}) << fell;
  }
}

// ---- walls

TEST_F(HeroHits, MapWallsStopTheHeroAndPushItBackByTheOverlap) {
  // Three heights are probed with different reaches: the body stops the hero and leaves reg6
  // alone, while head and knee also push back by the overlap. A head wall 5 units away gives
  // -(11.25 - 5) = -6.25 units, or -25600 in 20.12. A full-height wall counts as a body hit, hence
  // no push. The sign of the whole move picks the side probed: in the knock-back, 0x1000 - 0x3000
  // is negative, so the probe looks behind.
  const struct {
    const char* what;
    double x, y_top, y_bottom;  // the wall (hit along +x; -x when behind)
    s32 mispd;
    s16 action;
    s32 reg3, reg6;
    bool reverse;
    bool stops;
    s32 want_reg6;
  } cases[] = {
      {"a body-high wall: no push-back", 5, -60, 0, 0x3400, 1, 0, 0, false, true, 0},
      {"the wall at the body point itself", 0, -60, 0, 0x3400, 1, 0, 0, false, true, 0},
      {"beyond the body's window", 13, -60, 0, 0x3400, 1, 0, 0, false, false, 0},
      {"at the head only", 5, -45, -35, 0x3400, 1, 0, 0, false, true, -fx(11.25 - 5)},
      {"at the knee only", 5, -15, -5, 0x3400, 1, 0, 0, false, true, -fx(8.75 - 5)},
      {"knee beyond its window", 9, -15, -5, 0x3400, 1, 0, 0, false, false, 0},
      {"standing still counts as forward", 5, -15, -5, 0, 11, 0, 0, false, true, -fx(8.75 - 5)},
      {"moving backward, the wall behind", -5, -15, -5, -0x3400, 1, 0, 0, false, true, fx(8.75 - 5)},
      {"an earlier move backward turns the probe", -5, -15, -5, 0, 1, 0, -0x1000, false, true, fx(8.75 - 5)},
      {"knocked back", -5, -15, -5, 0x1000, 10, -0x3000, 0, false, true, fx(8.75 - 5)},
      {"upside down, the knee below", 5, 5, 15, 0x3400, 1, 0, 0, true, true, -fx(8.75 - 5)},
  };
  for (const auto& c : cases) {
    SetUp();
    Tris t;
    // A wall behind the hero has to face +x, since the probe that looks for it runs along -x.
    wall_at(t, c.x, c.y_top, c.y_bottom, c.x < 0 ? +1 : -1);
    map(t);
    hero->bun0 = c.action;
    hero->reg3 = c.reg3;
    hero->reg6 = c.reg6;
    hw->mispd = c.mispd;
    hw->michispd = 0x3400;
    hw->gimspd = 0x100;
    if (c.reverse) hw->gimm_flag = PIR_GIMM_REVERSE;
    HeroKabeCheck3(hero, hw);
    if (c.stops) {
      EXPECT_EQ(hero->reg6, c.want_reg6) << c.what;
      EXPECT_EQ(hw->mispd, 0) << c.what;
      EXPECT_EQ(hw->michispd, 0) << c.what;
      EXPECT_EQ(hw->gimspd, 0) << c.what;
      EXPECT_EQ(hero->reg3, 0) << c.what;
    } else {
      EXPECT_EQ(hero->reg6, c.reg6) << c.what;
      EXPECT_EQ(hw->mispd, c.mispd) << c.what;
      EXPECT_EQ(hw->michispd, 0x3400) << c.what;
    }
  }
}

TEST_F(HeroHits, TheMapWallCheckFollowsTheAimAndTheRiddenGimmicksSpeed) {
  // Aiming backward turns the probe round; a backward move turns it again.
  Tris t;
  wall_at(t, -5, -15, -5, +1);
  map(t);
  hw->buki_muki = 1;
  hw->mispd = 0x1000;
  HeroKabeCheck3(hero, hw);
  // The push opposes the sign of the move, not a world direction. This wall at x = -5 gives -3.75
  // units because the hero moves forward with its aim reversed; the same wall met by a backward
  // move gives +3.75.
  EXPECT_EQ(hero->reg6, -fx(8.75 - 5));
  // The speed of the gimmick under the feet counts in the move.
  SetUp();
  map(t);
  Tris local;
  floor_at(local, -6, 6, 0);
  hw->movebox = gimmick(5, local, 0, 50);
  hw->mispd = 0x1000;
  // The sum 0x1000 - 0x2000 is negative, so the probe looks behind although the hero's own speed
  // is forward.
  hw->gimspd = -0x2000;
  HeroKabeCheck3(hero, hw);
  EXPECT_EQ(hero->reg6, fx(8.75 - 5));
}

TEST_F(HeroHits, SideSlideWallsStopTheRunAndPushByWhatIsLeft) {
  // Head and knee reach 9 and 7 units here, and reg6 becomes what is left to the wall's distance:
  // for a wall at 6, 3 and 1 units. The body stops the run and leaves reg6 at 77. Action 1 changes
  // to 22 on a stop; other actions, such as 2, stay.
  const struct {
    const char* what;
    double x, y_top, y_bottom;
    s16 action;
    bool stops;
    s32 reg6;
  } cases[] = {
      {"body", 12, -60, 0, 1, true, 77},
      {"beyond the body", 13, -60, 0, 1, false, 77},
      {"head", 6, -45, -35, 1, true, 0x9000 - fx(6)},
      {"knee", 6, -15, -5, 2, true, 0x7000 - fx(6)},
      {"knee beyond its window", 8.5, -15, -5, 1, false, 77},
  };
  for (const auto& c : cases) {
    SetUp();
    Tris t;
    wall_at(t, c.x, c.y_top, c.y_bottom);
    map(t);
    hero->bun1 = 2;
    hero->bun0 = c.action;
    set(hero->ang, 3, 0.5f, 0);
    hero->reg6 = 77;
    hw->mispd = hw->michispd = 0x2800;
    HeroKabeCheck(hero, hw);
    EXPECT_EQ(hero->reg6, c.reg6) << c.what;
    EXPECT_EQ(hw->mispd, c.stops ? 0 : 0x2800) << c.what;
    EXPECT_EQ(hero->bun0, c.stops && c.action == 1 ? 22 : c.action) << c.what;
  }
}

TEST_F(HeroHits, GimmickWallsFollowTheirOwnSpeedAlongTheRoute) {
  // A wall of the gimmick 4 units ahead of (or behind) the body point.
  Tris local;
  wall_at(local, 0, -60, 0, -1);
  Tris local_back;
  wall_at(local_back, 0, -60, 0, +1);
  // The body's window is 12.5 units, so a wall 4 units off overlaps it by 8.5.
  const s32 overlap = fx(12.5 - 4);
  // m is the hero's speed and r the gimmick's. A hero closing in on a slower wall takes over its
  // speed: 0x3000 against 0x1000 leaves reg6 at 0x1000. If the wall is the one closing in, the
  // hero is pushed off by the overlap instead. Equal speeds, or a hero drawing away from the wall,
  // change nothing, so the same pair of speeds can give different results ahead and behind.
  const struct {
    const char* what;
    bool ahead;
    s32 m, r;
    bool stops;
    s32 reg6;
  } cases[] = {
      {"ahead, faster than the gimmick", true, 0x3000, 0x1000, true, 0x1000},
      {"ahead, slower than the gimmick", true, 0x1000, 0x3000, true, -overlap},
      {"ahead, as fast as the gimmick", true, 0x3000, 0x3000, false, 0},
      {"ahead, standing, the gimmick coming on", true, 0, 0x1000, true, -overlap},
      {"ahead, standing, the gimmick going back", true, 0, -0x1000, true, -overlap},
      {"ahead, standing, the gimmick still", true, 0, 0, false, 0},
      {"ahead, backing away faster", true, -0x1000, -0x3000, true, -overlap},
      {"ahead, backing away slower", true, -0x3000, -0x1000, false, 0},
      {"behind, backing faster", false, -0x3000, -0x1000, true, -0x1000},
      {"behind, backing slower", false, -0x1000, -0x3000, true, overlap},
      {"behind, as fast", false, -0x3000, -0x3000, false, 0},
  };
  for (const auto& c : cases) {
    SetUp();
    OBJWORK* g = gimmick(5, c.ahead ? local : local_back, c.ahead ? 4.0f : -4.0f, 0);
    g->reg3 = c.r;
    hero->reg6 = 0;
    hw->mispd = c.m;
    hw->michispd = 0x3400;
    HeroKabeCheck2(hero, hw);
    EXPECT_EQ(hero->reg6, c.reg6) << c.what;
    EXPECT_EQ(hw->mispd, c.stops ? 0 : c.m) << c.what;
    EXPECT_EQ(hw->michispd, c.stops ? 0 : 0x3400) << c.what;
  }
  // Nothing within the windows: nothing happens.
  SetUp();
  gimmick(5, local, 20, 0)->reg3 = 0x1000;
  hw->mispd = 0;
  hw->michispd = 0x3400;
  HeroKabeCheck2(hero, hw);
  EXPECT_EQ(hw->michispd, 0x3400);
  EXPECT_EQ(hero->reg6, 0);
}

TEST_F(HeroHits, BehindSlideSideWallsPushTheHeroOffAndTurnItsSpeed) {
  set(hero->muki, 0, 0, 1);  // down the picture: the sides lie along x
  // The hero is kept 16 units from a side wall, so one at -10 moves it by 16 - 10 = 6. Its level
  // speed is turned along the facing direction without losing length: (3, 4) has length 5 and
  // becomes (0, 5). Holding the stick away from the wall keeps the speed as it was, but the push
  // still happens.
  const struct {
    const char* what;
    double wall_x;
    int facing;
    s32 lvl;
    float dx;
    bool turns;
  } cases[] = {
      {"a wall on the -x side", -10, +1, 0, 6, true}, {"the same, right held", -10, +1, 0x2000, 6, false},
      {"a wall on the +x side", 10, -1, 0, -6, true}, {"the same, left held", 10, -1, 0x8000, -6, false},
      {"no wall within 16", 20, -1, 0, 0, false},
  };
  for (const auto& c : cases) {
    // SetUp turns the hero back to face +x, so the direction has to be set again for each case.
    SetUp();
    set(hero->muki, 0, 0, 1);
    Tris t;
    wall_at(t, c.wall_x, -40, 0, c.facing);
    map(t);
    hero->bun1 = 3;
    set(hero->spd, 3, 0, 4);
    hw->lvl = c.lvl;
    sbHeroKabeCheck(hero, hw);
    EXPECT_NEAR(hero->posi[0], c.dx, 1e-3) << c.what;
    EXPECT_NEAR(hero->posi[2], 0.0f, 1e-3) << c.what;
    if (c.turns) {
      EXPECT_NEAR(hero->spd[0], 0.0f, 1e-3) << c.what;
      EXPECT_NEAR(hero->spd[2], 5.0f, 1e-3) << c.what;
    } else {
      EXPECT_EQ(hero->spd[0], 3.0f) << c.what;
      EXPECT_EQ(hero->spd[2], 4.0f) << c.what;
    }
  }
}

// ---- ceilings

TEST_F(HeroHits, MapCeilingsStopTheRiseAndKeyTheBumpOutsideTheFlutter) {
  // The ceiling point is 28 units above the feet, and a map ceiling counts when it is less than
  // about 28 units above that: 27 hits, 29 does not. A hit replaces the rise with a slight fall of
  // 0.1 and sets bit 0x4 of reg0. In actions 20 and 21 the push is kept and no sound is keyed, and
  // action 14 skips the check.
  const struct {
    const char* what;
    double y, x0, x1;  // the ceiling
    s16 action;
    bool hits;
  } cases[] = {
      {"27 above the ceiling point", -28 - 27, -50, 50, 2, true},
      {"29 above the ceiling point", -28 - 29, -50, 50, 2, false},
      {"over the back foot only", -40, -20, -2, 2, true},
      {"in the flutter", -40, -50, 50, 20, true},
      {"in the flutter's second form", -40, -50, 50, 21, true},
      {"carried", -40, -50, 50, 14, false},
  };
  for (const auto& c : cases) {
    SetUp();
    Tris t;
    ceiling_at(t, c.x0, c.x1, c.y);
    map(t);
    hero->bun0 = c.action;
    hero->spd[1] = -5;
    hw->tenjo_hosei = 1.0f;
    TenjoHit(hero, hw);
    EXPECT_EQ(hero->spd[1], c.hits ? 0.1f : -5.0f) << c.what;
    EXPECT_EQ(hero->reg0, c.hits ? 0x4 : 0) << c.what;
    const bool bump = c.hits && c.action != 20 && c.action != 21;
    EXPECT_EQ(hw->tenjo_hosei, bump ? 0.0f : 1.0f) << c.what;
    EXPECT_EQ(keyed(), bump ? std::vector<int>{note_of(kSeCeiling)} : std::vector<int>{}) << c.what;
  }
}

TEST_F(HeroHits, AGimmickCeilingReachesAsFarAsTheRise) {
  Tris local;
  ceiling_at(local, -20, 20, 0);
  const struct {
    const char* what;
    float above;  // of the ceiling point
    float spd_y;
    bool hits;
  } cases[] = {
      {"within 16", 15, -0.5f, true},
      {"beyond 16", 17, -0.5f, false},
  };
  for (const auto& c : cases) {
    SetUp();
    // Distances count from the ceiling point, so 15 above it places the gimmick at y = -43.
    gimmick(5, local, 0, -28 - c.above);
    hero->bun0 = 2;
    hero->spd[1] = c.spd_y;
    TenjoHit(hero, hw);
    EXPECT_EQ(hero->spd[1], c.hits ? 0.1f : c.spd_y) << c.what;
  }
}

TEST_F(HeroHits, AFlutterIntoASinkingCeilingKeepsSinkingUntilABump) {
  Tris local;
  ceiling_at(local, -20, 20, 0);
  OBJWORK* g = gimmick(5, local, 0, -28 - 5);
  // The gimmick's downward speed; a hit in the flutter copies it to tenjo_hosei, which feet() then
  // applies once per foot.
  g->freg3 = 2.0f;
  hero->bun0 = 20;
  hero->spd[1] = -1;
  at(0, 0);
  TenjoHit(hero, hw);
  EXPECT_EQ(hw->tenjo_hosei, 2.0f);
  // Removing the ceiling shows that the push lasts after contact. With 2.0 for each of two feet,
  // the hero sinks 4 units a frame from -30: -26, -22, -18.
  InitObjWork(g);
  at(0, -30);
  for (int frame = 1; frame <= 3; ++frame) {
    EXPECT_EQ(feet(), kNone);
    EXPECT_FLOAT_EQ(hero->posi[1], -30.0f + 4.0f * frame) << frame;
  }
  // A bump outside the flutter clears the push.
  Tris t;
  // The hero is now at -18, so its ceiling point is at -46 and this ceiling is 14 above it, well
  // within reach.
  ceiling_at(t, -50, 50, -60);
  map(t);
  hero->bun0 = 2;
  hero->spd[1] = -1;
  TenjoHit(hero, hw);
  EXPECT_EQ(hw->tenjo_hosei, 0.0f);
  const float y = hero->posi[1];
  feet();
  EXPECT_EQ(hero->posi[1], y);
}

// ---- the developer switch

TEST_F(HeroHits, TheCollisionSwitchTurnsEveryCheckOff) {
  Tris t;
  floor_at(t, -50, 50, 1);
  ceiling_at(t, -50, 50, -40);
  wall_at(t, 5, -60, 0);
  map(t);
  Tris local;
  wall_at(local, 0, -60, 0);
  gimmick(5, local, 4, 0)->reg3 = 0x1000;
  // Each check would find something in this scene: a floor 1 below, a ceiling, a map wall at 5 and
  // a gimmick wall at 4. Unchanged records therefore show that the switch stopped the check, not
  // that there was nothing to hit.
  rvDG.hitmap_flag = 1;
  hero->bun0 = 2;
  set(hero->spd, 0, 3, 0);
  set(hero->ang, 1, 0, 0);
  hw->mispd = hw->michispd = 0x3400;
  hw->tenjo_hosei = 1.0f;
  std::vector<u8> before(sizeof *hero), before_w(sizeof *hw);
  std::memcpy(before.data(), hero, sizeof *hero);
  std::memcpy(before_w.data(), hw, sizeof *hw);
  HeroKabeCheck(hero, hw);
  HeroKabeCheck2(hero, hw);
  HeroKabeCheck3(hero, hw);
  sbHeroKabeCheck(hero, hw);
  EXPECT_EQ(feet(), kNone);
  Hero_JumpDown_Sub(hero, hw);
  // The ceiling check needs a rising hero to have anything to do. The falling speed is put back
  // afterwards, as the records are compared byte by byte with the copies.
  hero->spd[1] = -3;
  TenjoHit(hero, hw);
  hero->spd[1] = 3;
  EXPECT_EQ(std::memcmp(before.data(), hero, sizeof *hero), 0);
  EXPECT_EQ(std::memcmp(before_w.data(), hw, sizeof *hw), 0);
}

// ---- stage 1's named pieces

class SampleStageHits : public HeroHits {
 protected:
  // Replaces the empty map from SetUp with sample area n, so a later SetUp call would need area()
  // again.
  void area(int n) {
    const auto bytes = tools::sample_hit_map(n);
    u32* m = placed(std::vector<uint8_t>(bytes.begin(), bytes.end()));
    testutil::begin_capture();
    InitHitPoly(m);
    testutil::end_capture();
  }
  static float ramp_y(double x) {
    // A straight line from 0 at the slope's start to kA0TopY at its end, half of kA0TopY in the
    // middle. It is not clamped, so x must lie on the slope.
    return static_cast<float>(s::kA0TopY * (x - s::kA0SlopeStart) / (s::kA0SlopeEnd - s::kA0SlopeStart));
  }
};

TEST_F(SampleStageHits, TheHeroStandsOnTheFloorsClimbsTheSlopeAndDropsIntoTheGap) {
  area(0);
  at(300, 0);
  EXPECT_NEAR(feet(), 0.0f, 1e-3) << "the first flat";

  const double mid = (s::kA0SlopeStart + s::kA0SlopeEnd) / 2;
  at(static_cast<float>(mid), ramp_y(mid));
  EXPECT_NEAR(feet(), ramp_y(mid + 8.75), 0.01) << "the front foot, higher up the slope, holds the hero";

  const double gap = (s::kA0GapX0 + s::kA0GapX1) / 2;
  at(static_cast<float>(gap), static_cast<float>(s::kA0TopY));
  EXPECT_EQ(feet(), kNone) << "over the gap";
  // Four units past the edge, the back foot at 4 - 8.75 = -4.75 is still over solid floor.
  at(static_cast<float>(s::kA0GapX0 + 4), static_cast<float>(s::kA0TopY));
  EXPECT_NEAR(feet(), s::kA0TopY, 1e-3) << "at the gap's edge the back foot holds";
}

TEST_F(SampleStageHits, TheHeroStopsAtTheWall) {
  area(0);
  // One distance on each side of the body's 12.5 unit window. The wall is met at body height, so
  // the hero stops without a push and reg6 stays 0.
  for (const double away : {10.0, 20.0}) {
    at(static_cast<float>(s::kA0WallX - away), 0);
    hw->mispd = hw->michispd = 0x3400;
    hero->reg6 = 0;
    HeroKabeCheck3(hero, hw);
    EXPECT_EQ(hw->mispd, away < 12.5 ? 0 : 0x3400) << away;
    EXPECT_EQ(hero->reg6, 0) << away;
  }
}

TEST_F(SampleStageHits, LandingInThePitIsAMiss) {
  area(1);
  // The hero starts 4 units above the pit's floor, beyond the 3 units found at rest, so the
  // falling speed set below is needed for the floor to be found.
  at(static_cast<float>((s::kA1PitX0 + s::kA1PitX1) / 2), static_cast<float>(s::kA1PitDepth - 4));
  hero->bun0 = 2;
  hero->spd[1] = 6;
  Hero_JumpDown_Sub(hero, hw);
  EXPECT_EQ(hw->f_phcode, s::kAttrPit);
  EXPECT_EQ(hero->bun0, 12);
}

}  // namespace
