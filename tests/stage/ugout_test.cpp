/*
 * Exercises enemy placement with real frames: a test puts the hero on a route, loads one area of
 * placement records, lets ZAKO_Out run and then looks at the object pool and at one out-flag byte
 * per record. That byte links the groups of tests: spawning sets it, killing marks it, and freeing
 * the object or restarting the area decides whether the record may come back. The re-typing tests
 * build on the same path, since they need a spawned enemy before a BAKE_PARA record can be matched
 * and applied to it. Objects, blocks and flags are global, so the order of hero_at, area and frame
 * matters.
 */
#include "stage/ugout.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>

#include "stage/ugitemse.h"
#include "stage/ugsub.h"
#include "tests/stage/zako_fixture.h"

namespace {

using testutil::record;
using tools::PlacementSection;

// Walks the free list from its head; the first word of each free block holds the address of the
// next, and 0 ends the list. The cap of 5000 keeps a damaged, circular list from hanging the test.
int free_blocks() {
  int n = 0;
  for (u32 p = prgBufPtr[0]; p != 0 && n < 5000; p = *ee_ptr<u32>(p)) ++n;
  return n;
}

class Spawner : public testutil::ZakoStage {
 protected:
  // Area 0 with these records, all in list 0 (or the common list).
  void area(const std::vector<ZAKO_SHUTUGEN>& records, std::vector<s16> list0, std::vector<s16> common = {},
            const std::vector<BAKE_PARA>& bake = {}, const std::vector<HERO_ROOT_HANI>& hani = {}) {
    PlacementSection s;
    s.set(TS_ZAKOSHUTUGEN, records);
    s.set(TS_BAKE, bake);
    s.set(TS_HERO_ROOT_HANI, hani);
    // The s16 values in a list are indexes into records, not out-flag numbers. The flag number is
    // the second argument of record(), so list {0} can lead to flag 6.
    s.lists[0] = std::move(list0);
    // Slot 64 is the common list, which is tested wherever the hero is; slot 0 counts only while
    // he is on route 0.
    s.lists[64] = std::move(common);
    start(one_area(s));
    // A failed ASSERT leaves only this helper, so the calling test would carry on with an area
    // that did not load.
    ASSERT_EQ(zakodataflag, 1);
  }
  std::string frame() {
    return console([] { ZAKO_Out(); });
  }
  u8 flag(int i) const { return teki_shutugen[i]; }
};

// All five records stand at 1000, so only heroot can decide. With the hero at 1000, 1024 and 976
// are exactly 24 away and pass, while 1025 and 975 are 25 away and fail; that leaves three
// objects.
TEST_F(Spawner, PerRouteListsTestTheHerosRoutePositionWithin24Units) {
  hero_at(0, 1000);
  struct {
    int heroot;
    bool spawns;
  } cases[] = {{1024, true}, {1025, false}, {976, true}, {975, false}, {1000, true}};
  std::vector<ZAKO_SHUTUGEN> recs;
  std::vector<s16> list;
  for (const auto& c : cases) {
    recs.push_back(record(0x809, static_cast<s16>(recs.size()), c.heroot, 1000));
    list.push_back(static_cast<s16>(list.size()));
  }
  area(recs, list);
  frame();
  for (size_t i = 0; i < std::size(cases); ++i) EXPECT_EQ(flag(i), cases[i].spawns ? 1 : 0) << cases[i].heroot;
  EXPECT_EQ(objects(0x809).size(), 3u);
}

// Record 0 asks for heroot 9000, far from the hero at 1000, and still spawns because the common
// list skips that test. Record 1 is reached through both lists in one frame, and the flag set by
// the first spawn must stop the second.
TEST_F(Spawner, TheCommonListIgnoresHerootAndARecordInBothListsSpawnsOnce) {
  hero_at(0, 1000);
  area({record(0x809, 0, 9000, 1200), record(0x809, 1, 1000, 1100)}, {1}, {0, 1});
  const std::string out = frame();
  EXPECT_EQ(flag(0), 1);
  EXPECT_EQ(flag(1), 1);
  EXPECT_EQ(objects(0x809).size(), 2u);
  frame();
  EXPECT_EQ(objects(0x809).size(), 2u) << "alive records are not spawned again";
}

// Records without distances of their own get them from the gap to the hero at spawn. For far that
// is 3000 along the route and 2500 in height, so xzdis is 3905 + 16 = 3921 and ydis 2516. For near
// both come to 316 and are raised to 1536 and 2048. The two fixed records are 3000 away and show
// that a given distance is an exclusive limit.
TEST_F(Spawner, DerivedDistancesKeepTheDistanceAtSpawnPlus16WithTheirFloors) {
  hero_at(0, 1000);
  ZAKO_SHUTUGEN near = record(0x809, 0, 0, 1010);
  near.posi[1] = -300.0f;
  ZAKO_SHUTUGEN far = record(0x809, 1, 0, 4000);
  far.posi[1] = -2500.0f;
  ZAKO_SHUTUGEN fixed_out = record(0x809, 2, 0, 4000, 2999, 100);
  ZAKO_SHUTUGEN fixed_in = record(0x809, 3, 0, 4000, 3001, 100);
  area({near, far, fixed_out, fixed_in}, {}, {0, 1, 2, 3});
  frame();
  // Finds the work block through the record's flag number, because the pool slot a spawn lands in
  // is not known here. A null result means that the record did not spawn.
  auto work = [](int index) -> ZAKO_WORK* {
    for (OBJWORK& o : ObjWorkBuff)
      if (o.stat0 == 3 && o.htblid == index) return static_cast<ZAKO_WORK*>(o.Work.get());
    return nullptr;
  };
  ASSERT_NE(work(0), nullptr);
  EXPECT_EQ(work(0)->xzdis, 1536) << "300 + 16 is below the floor";
  EXPECT_EQ(work(0)->ydis, 2048);
  ASSERT_NE(work(1), nullptr);
  EXPECT_EQ(work(1)->xzdis, 3905 + 16) << "sqrt(3000^2 + 2500^2) truncated";
  EXPECT_EQ(work(1)->ydis, 2500 + 16);
  EXPECT_EQ(work(2), nullptr) << "3000 is not below 2999";
  ASSERT_NE(work(3), nullptr);
  EXPECT_EQ(work(3)->xzdis, 3001);
  EXPECT_EQ(work(3)->ydis, 100);
}

TEST_F(Spawner, TheSpawnedObjectCarriesItsRecord) {
  hero_at(0, 1000);
  ZAKO_SHUTUGEN on_route = record(0x800, 0, 1000, 1020);
  on_route.posi[1] = -40.0f;
  ZAKO_SHUTUGEN off_route = record(0x809, 1, 1000, 0);
  // With route -1 the record is placed by its world coordinates, so posi[0] and posi[2] have to
  // reach the object unchanged.
  off_route.myrootno = -1;
  off_route.posi[0] = 1100.0f;
  off_route.posi[2] = 30.0f;
  area({on_route, off_route}, {0, 1});
  frame();
  ASSERT_EQ(objects(0x800).size(), 1u);
  OBJWORK* o = objects(0x800)[0];
  EXPECT_EQ(o->reg6, 0);
  // Route positions are held in 4096ths of a unit, so record position 1020 becomes 4177920.
  EXPECT_EQ(o->reg7, 1020 * 4096);
  EXPECT_EQ(o->posi[1], -40.0f);
  EXPECT_EQ(o->posi[3], 1.0f);
  EXPECT_EQ(o->option, 3);
  EXPECT_EQ(o->htblid, 0);
  auto* w = static_cast<ZAKO_COMMON*>(o->Work.get());
  EXPECT_EQ(w->tekipic, 5);
  EXPECT_EQ(w->res0, 7);
  EXPECT_EQ(w->res1, 8);
  // -1 means that no re-typing record has been applied yet. Mode 1 in UgZakoPoseCheck depends on
  // this start value.
  EXPECT_EQ(w->flag2, -1);
  EXPECT_EQ(w->gmp.get(), nullptr);
  ASSERT_TRUE(o->Prim);
  EXPECT_EQ(static_cast<ZLT_WORK*>(o->Prim.get())->flag, 0);

  ASSERT_EQ(objects(0x809).size(), 1u);
  OBJWORK* p = objects(0x809)[0];
  EXPECT_EQ(p->reg6, -1);
  EXPECT_EQ(p->posi[0], 1100.0f);
  EXPECT_EQ(p->posi[2], 30.0f);
}

TEST_F(Spawner, PlacedFireAndFireworksTakeNoLightBlock) {
  hero_at(0, 1000);
  area({record(0x4000, 0, 1000, 1000), record(0x4001, 1, 1000, 1000)}, {0, 1});
  frame();
  ASSERT_EQ(objects(0x4000).size(), 1u);
  EXPECT_FALSE(objects(0x4000)[0]->Prim);
  // The fireworks record does not appear under its own type 0x4001, so it is looked up as the
  // effect it turns into. Its out-flag is set all the same, which keeps the next frame from
  // starting it again.
  ASSERT_EQ(objects(24, 6).size(), 1u) << "the fireworks counter effect";
  EXPECT_EQ(objects(24, 6)[0]->bun0, 0);
  EXPECT_FALSE(objects(24, 6)[0]->Prim);
  EXPECT_EQ(flag(1), 1);
}

// Each record is otherwise in range, with heroot equal to the hero's position, so the unresolved
// route alone keeps it out. The flags must stay 0, or the record would count as alive with no
// object behind it.
TEST_F(Spawner, RecordsOnRoutesThatCannotBeResolvedAreSkipped) {
  hero_at(0, 1000);
  ZAKO_SHUTUGEN gim = record(0x809, 0, 1000, 10);
  gim.myrootno = 0x2001;
  ZAKO_SHUTUGEN enemy = record(0x809, 1, 1000, 10);
  enemy.myrootno = 0x4003;
  ZAKO_SHUTUGEN absent = record(0x809, 2, 1000, 10);
  absent.myrootno = 7;
  area({gim, enemy, absent}, {0, 1, 2});
  frame();
  EXPECT_TRUE(objects(0x809).empty());
  EXPECT_EQ(flag(0) | flag(1) | flag(2), 0);
}

TEST_F(Spawner, OffTheStageRoutesOnlyTheCommonListIsTested) {
  area({record(0x809, 0, 1000, 1000), record(0x809, 1, 1000, 1000)}, {0}, {1});
  hero_at(0, 1000);
  // This has to follow hero_at, which puts the hero on route 0. Record 0 matches his position of
  // 1000 exactly, yet list 0 is not consulted once his route number is 0x4000.
  hero->rtw.rtn = 0x4000;
  frame();
  EXPECT_EQ(flag(0), 0);
  EXPECT_EQ(flag(1), 1);
}

TEST_F(Spawner, AFullPoolLeavesTheRecordForTheNextFrame) {
  hero_at(0, 1000);
  area({record(0x809, 0, 1000, 1000)}, {0});
  // A slot is free when stat0 is 0, so giving every free slot another value fills the pool without
  // creating objects. Releasing slot 77 alone then also fixes where the retry must land.
  for (OBJWORK& o : ObjWorkBuff)
    if (o.stat0 == 0) o.stat0 = 9;
  frame();
  EXPECT_EQ(flag(0), 0);
  ObjWorkBuff[77].stat0 = 0;
  frame();
  EXPECT_EQ(flag(0), 1);
  EXPECT_EQ(ObjWorkBuff[77].stat1, 0x809);
}

TEST_F(Spawner, AFailedBlockFreesWhatTheSpawnTookAndTheSlot) {
  hero_at(0, 1000);
  area({record(0x809, 0, 1000, 1000)}, {0});
  // The pool of 256-byte blocks holds one more block than it can give.
  const u32 x = getmem(256), y = getmem(256);
  *ee_ptr<u32>(x) = y;
  *ee_ptr<u32>(y) = 0;
  // The list is now x, then y, then the end. The work block takes x, and the next request fails
  // because y, the last block, is not given out. Undoing the spawn must put x back at the head and
  // leave both the slot and the flag free.
  prgBufPtr[0] = x;
  frame();
  EXPECT_EQ(flag(0), 0);
  EXPECT_TRUE(objects(0x809).empty());
  EXPECT_EQ(prgBufPtr[0], x) << "the work block went back";
  // With an empty list the first request already fails, so this covers the undo path on which
  // there is no block to return.
  prgBufPtr[0] = 0;
  frame();
  EXPECT_EQ(flag(0), 0);
  EXPECT_TRUE(objects(0x809).empty());
}

// ---- Out-flags.

class OutFlags : public testutil::ZakoStage {
 protected:
  void SetUp() override {
    ZakoStage::SetUp();
    start(one_area({}));
  }
};

// The byte is reloaded before each call, so every column shows one rule applied to the same start
// value. In these rows bit 0x10 blocks a spawn and a plain 0x01 means alive. Clean and reset
// differ only for 0x01: clean turns it into 0x00 and reset keeps it. Dying just adds 0x10, as in
// 0x01 to 0x11.
TEST_F(OutFlags, EachRuleOnEachKindOfByte) {
  struct {
    u8 b;
    int chk;
    u8 set, clean, reset, die;
  } cases[] = {
      {0x00, 1, 0x01, 0xe0, 0xe0, 0x10},  {0x01, -1, 0x01, 0x00, 0x01, 0x11}, {0x11, -1, 0x01, 0xf1, 0xf1, 0x11},
      {0xe0, 1, 0x00, 0xe0, 0xe0, 0xf0},  {0xe1, 1, 0x01, 0xe1, 0xe1, 0xf1},  {0xf1, -1, 0x01, 0xf1, 0xf1, 0xf1},
      {0x10, -1, 0x00, 0xf0, 0xf0, 0x10},
  };
  // UgOutFlagReset takes an object rather than a number and finds the byte through htblid, so 9
  // must match the index used by the other calls.
  OBJWORK fire{};
  fire.htblid = 9;
  for (const auto& c : cases) {
    teki_shutugen[9] = c.b;
    EXPECT_EQ(UgOutFlagChk(9), c.chk) << std::hex << int{c.b};
    UgOutFlagSet(9);
    EXPECT_EQ(teki_shutugen[9], c.set) << std::hex << int{c.b};
    teki_shutugen[9] = c.b;
    EXPECT_EQ(UgOutFlagClean(9), 1);
    EXPECT_EQ(teki_shutugen[9], c.clean) << std::hex << int{c.b};
    teki_shutugen[9] = c.b;
    UgOutFlagReset(&fire);
    EXPECT_EQ(teki_shutugen[9], c.reset) << std::hex << int{c.b};
    teki_shutugen[9] = c.b;
    UgOutFlagDieSet(9);
    EXPECT_EQ(teki_shutugen[9], c.die) << std::hex << int{c.b};
  }
  teki_Rshutugen[4] = 0;
  UgROutFlagDieSet(4);
  EXPECT_EQ(teki_Rshutugen[4], 0x10);
}

TEST_F(OutFlags, NumbersPastTheBufferAreIgnoredWithALine) {
  EXPECT_EQ(console([] { EXPECT_EQ(UgOutFlagChk(256), -1); }), "UgOutFlagChk: out-flag 256 ignored\n");
  EXPECT_EQ(console([] { UgOutFlagSet(-1); }), "UgOutFlagSet: out-flag -1 ignored\n");
  EXPECT_EQ(console([] { UgOutFlagDieSet(300); }), "UgOutFlagDieSet: out-flag 300 ignored\n");
  EXPECT_EQ(console([] { UgOutFlagClean(1000); }), "UgOutFlagClean: out-flag 1000 ignored\n");
  // -1 and 300 are reported as bad numbers, but these values lie at 0x10000 or beyond in either
  // direction and are passed over without a line.
  const std::string silent = console([] {
    UgOutFlagDieSet(0x10000);
    UgOutFlagDieSet(-(3 << 16));
    OBJWORK chip{};
    chip.htblid = -(1 << 16);
    UgOutFlagReset(&chip);
  });
  EXPECT_EQ(silent, "") << "objects that are not placement records never touch the flags";
}

// The buffer is longer than the part that is cleared: byte 249 becomes 0, while byte 250 keeps its
// 0xf1.
TEST_F(OutFlags, InitClearsTheFirst250Bytes) {
  std::memset(teki_shutugen, 0xf1, ZAKO_OUTFLAGS);
  UgOutFlagInit();
  EXPECT_EQ(teki_shutugen[249], 0);
  EXPECT_EQ(teki_shutugen[250], 0xf1);
}

// ---- Removal and the flags over a record's life.

TEST_F(Spawner, RemovalFreesEverythingTheObjectHeld) {
  hero_at(0, 1000);
  area({record(0x809, 6, 1000, 1000)}, {0});
  // Counted after the area is loaded but before the spawn, so the blocks taken by the spawn itself
  // are part of the balance.
  const int before = free_blocks();
  frame();
  ASSERT_EQ(objects(0x809).size(), 1u);
  OBJWORK* o = objects(0x809)[0];
  auto* w = static_cast<ZAKO_COMMON*>(o->Work.get());
  // A looping sound in slot 2, with number 3 in the low 16 bits and 5 above it. Removal has to key
  // it off, or it would go on after its owner is gone.
  w->seno[2] = static_cast<s32>(UG_SE_LOOP | 5u << 16 | 3);
  o->yOp = ee_ptr<int>(getmem(256));
  *ee_ptr<u32>(ee_addr(o->yOp.get())) = 0;  // a holder without a model
  o->gimmick = ee_ptr<u32>(getmem(128));
  // Any function of this type will do, since the test only checks that removal clears the pointer.
  o->Draw = UgFreeOBJWORK;
  // Four blocks are out: the work block and the light block from the spawn, plus the two taken
  // just above. The 128-byte request draws on the same list.
  EXPECT_EQ(free_blocks(), before - 4);
  const std::string out = console([o] { UgFreeOBJWORK(o); });
  char want[80];
  std::snprintf(want, sizeof want, "free objwork 6 3 809 %x %x\n", ee_addr(o), ee_addr(w));
  EXPECT_EQ(out, want);
  EXPECT_EQ(free_blocks(), before);
  EXPECT_EQ(o->stat0, 0);
  EXPECT_FALSE(o->Draw);
  EXPECT_FALSE(o->gimmick);
  EXPECT_FALSE(o->yOp);
  // w was fetched before the free, and this check relies on the word still being readable in the
  // returned block.
  EXPECT_EQ(static_cast<u32>(w->seno[2]) & UG_SE_OFF, UG_SE_OFF) << "the looping sound is keyed off";
  EXPECT_EQ(flag(6), 0);
}

// Follows both bytes through the rules. Record 0 goes from 0x01 to 0x00 when freed and may spawn
// again. Record 1 goes from 0x01 to 0x11 by the die call and to 0xf1 by the free, which neither a
// frame nor an area start undoes. The die call must come before the free, or the record would look
// as if it had merely walked away.
TEST_F(Spawner, AKilledRecordStaysAwayForTheStage) {
  hero_at(0, 1000);
  area({record(0x809, 0, 1000, 1000), record(0x809, 1, 1000, 1000)}, {0, 1});
  frame();
  OBJWORK* o0 = objects(0x809)[0];
  OBJWORK* o1 = objects(0x809)[1];
  const auto freed = testutil::lines_of(console([o0, o1] {
    UgFreeOBJWORK(o0);  // walked out of range
    UgOutFlagDieSet(1);
    UgFreeOBJWORK(o1);  // killed
  }));
  ASSERT_EQ(freed.size(), 2u);
  EXPECT_EQ(freed[0].rfind("free objwork 0 3 809 ", 0), 0u) << freed[0];
  EXPECT_EQ(freed[1].rfind("free objwork 1 3 809 ", 0), 0u) << freed[1];
  EXPECT_EQ(flag(0), 0);
  EXPECT_EQ(flag(1), 0xf1);
  frame();
  EXPECT_EQ(flag(0), 1) << "back when the hero comes near";
  EXPECT_EQ(flag(1), 0xf1);
  EXPECT_EQ(console([] { UgZakoInitArea(); }), "");
  EXPECT_EQ(flag(0), 0) << "alive at the area start";
  EXPECT_EQ(flag(1), 0xf1);
}

// The record gives 100 and 50 as its ranges. An offset of 99 across and 49.9 in height is inside
// both, and the two single-axis checks return the distance with its fraction dropped.
TEST_F(Spawner, RangeRoutinesUseTheWorksDistances) {
  hero_at(0, 1000);
  area({record(0x809, 0, 1000, 1000, 100, 50)}, {0});
  frame();
  OBJWORK* o = objects(0x809)[0];
  o->posi[0] = hero->posi[0] + 99.0f;
  o->posi[1] = hero->posi[1] - 49.9f;
  EXPECT_EQ(UgDistOutChk(o), 1);
  EXPECT_EQ(UgDisappearChk(o), 1);
  EXPECT_EQ(UgDistOutCheckXZ(o, 100), 99);
  EXPECT_EQ(UgDistOutCheckY(o, 50), 49);
  o->posi[0] = hero->posi[0] + 100.0f;
  EXPECT_EQ(UgDistOutChk(o), -1) << "100 is not below 100";
  // Static, so that the lambda needs no capture and can be passed as a plain function pointer. It
  // is cleared separately because the initial value is set only once per process.
  static OBJWORK* seen;
  seen = nullptr;
  const std::string out = console([o] { EXPECT_EQ(UgDistOut(o, [](OBJWORK* x) { seen = x; }), 1); });
  EXPECT_EQ(out.rfind("free objwork 0 3 809 ", 0), 0u) << out;
  EXPECT_EQ(seen, o);
  EXPECT_EQ(o->stat0, 0);
  EXPECT_EQ(UgDisappearChk(o), -1);
  EXPECT_EQ(flag(0), 0);
}

TEST_F(Spawner, DistanceChecksRemoveWhatIsOutOfRange) {
  hero_at(0, 1000);
  area({record(0x809, 0, 1000, 1000)}, {0});
  frame();
  OBJWORK* o = objects(0x809)[0];
  o->posi[1] = hero->posi[1] + 80.0f;
  // The check does more than measure: at 80 against a limit of 80 it returns -1 and has already
  // freed the object, so a caller must not go on using it.
  EXPECT_EQ(console([o] { EXPECT_EQ(UgDistOutCheckY(o, 80), -1); }).rfind("free objwork 0 ", 0), 0u);
  EXPECT_EQ(o->stat0, 0);
}

// ---- Re-typing.

BAKE_PARA bake(s16 def, s16 herootno, s32 heroot, s32 myroot = 0, s16 gimmno = -1) {
  BAKE_PARA b{};
  b.ba_stat = 0x801;
  b.ba_option = 4;
  b.ba_def = def;
  b.ba_herootno = herootno;
  b.ba_myrootno = -1;
  b.ba_gimmno = gimmno;
  b.ba_heroot = heroot;
  b.ba_myroot = myroot;
  return b;
}

class Retyping : public Spawner {
 protected:
  // Returns the index of the matching record, or -1. The hero must stand at 1000 while the frame
  // runs, or the enemy would not spawn; only then is he moved to hero_cnt, which is in 4096ths of
  // a unit. Each call reloads the area, so enemy and zakow from an earlier call are stale.
  int check(const std::vector<BAKE_PARA>& recs, s32 hero_cnt) {
    hero_at(0, 1000);
    area({record(0x800, 0, 1000, 1000)}, {0}, {}, recs);
    frame();
    enemy = objects(0x800)[0];
    zakow = static_cast<ZAKO_WORK*>(enemy->Work.get());
    SetRouteNo(&enemy->rtw, 0);
    SetMichinori(&enemy->rtw, 1000 * 4096);
    SetMichinori(&hero->rtw, hero_cnt);
    return UgZakoPoseCheck(0, static_cast<int>(recs.size()), enemy, zakow);
  }
  OBJWORK* enemy = nullptr;
  ZAKO_WORK* zakow = nullptr;
};

// 0x18000 is 24 * 4096, so mode 0 has the same window of 24 units as spawning, ends included. Mode
// 2 keeps searching and returns its last match: 1000 and 1010 are in the window, 2000 is not, so
// index 1 wins. A mode 0 match ends the search, which is why the third record of the next case is
// not reached. Mode 9 measures from the enemy at 1000, not from a point in the record.
TEST_F(Retyping, TriggerModes) {
  const s32 at = 1000 * 4096;
  struct Case {
    const char* what;
    std::vector<BAKE_PARA> recs;
    s32 hero;
    int want;
  } cases[] = {
      {"mode 0 at the near end", {bake(0, 0, 1000)}, at - 0x18000, 0},
      {"mode 0 at the far end", {bake(0, 0, 1000)}, at + 0x18000, 0},
      {"mode 0 just outside", {bake(0, 0, 1000)}, at + 0x18001, -1},
      {"mode 0 on another route", {bake(0, 1, 1000)}, at, -1},
      {"mode 0 that needs the hero off the stage routes", {bake(0, 0, 1000, 0, 0)}, at, -1},
      {"mode 2: the last match wins", {bake(2, 0, 1000), bake(2, 0, 1010), bake(2, 0, 2000)}, at, 1},
      {"mode 2 then a mode 0 match", {bake(2, 0, 1000), bake(0, 0, 1000), bake(2, 0, 1000)}, at, 1},
      {"mode 7 excludes its lower bound", {bake(7, 0, 1000, 1100)}, at, -1},
      {"mode 7 inside", {bake(7, 0, 1000, 1100)}, at + 1, 0},
      {"mode 7 excludes its upper bound", {bake(7, 0, 1000, 1100)}, 1100 * 4096, -1},
      {"mode 1 before any record", {bake(1, 0, 0)}, at, 0},
      {"mode 9 within the route distance", {bake(9, 0, 5)}, at + 5 * 4096, 0},
      {"mode 9 beyond it", {bake(9, 0, 5)}, at + 5 * 4096 + 1, -1},
      {"mode 10 never", {bake(10, 0, 1000)}, at, -1},
      {"mode 30000 never", {bake(30000, 0, 1000)}, at, -1},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(check(c.recs, c.hero), c.want) << c.what;
    if (c.want >= 0) {
      EXPECT_EQ(zakow->flag2, c.want) << c.what;
    }
  }
}

TEST_F(Retyping, ModeOneOnlyBeforeARecordAndModeThreeClearsItsBit) {
  check({bake(1, 0, 0)}, 0);
  zakow->flag2 = 0;
  EXPECT_EQ(UgZakoPoseCheck(0, 1, enemy, zakow), -1);
  check({bake(3, 0, 0)}, 0);
  EXPECT_EQ(UgZakoPoseCheck(0, 1, enemy, zakow), -1);
  // Mode 3 is gated by flag3: it does not match at 0, matches at 0x3 and leaves 0 behind, so it
  // has to be armed again for another match.
  zakow->flag3 = 0x3;
  EXPECT_EQ(UgZakoPoseCheck(0, 1, enemy, zakow), 0);
  EXPECT_EQ(zakow->flag3, 0);
}

TEST_F(Retyping, ModeEightTestsAWorldPoint) {
  // Mode 8 reads the two route fields as ranges: 50 across and 20 in height around the point in
  // pad1 to pad3. The point at 49 and 19 is inside; one more unit across gives 50, which is not
  // below 50.
  BAKE_PARA b = bake(8, 50, 20);
  b.pad1 = static_cast<s32>(hero->posi[0]) + 49;
  b.pad2 = static_cast<s32>(hero->posi[1]) - 19;
  b.pad3 = 0;
  EXPECT_EQ(check({b}, 1000 * 4096), 0);
  b.pad1 += 1;
  EXPECT_EQ(check({b}, 1000 * 4096), -1);
}

// A route of 0 is taken over together with ba_myroot, giving 77 * 4096. -1 keeps the old route
// values, and -2 adopts where the enemy is now, at 1234. -3 and -4 keep the type, and only -3
// passes 77 on to pad0. The start values 11, 22 and 5 reveal any field that was written by
// mistake.
TEST_F(Retyping, ApplyingARecordByItsNewRoute) {
  struct Case {
    s16 myrootno;
    s32 reg6, reg7;
    s16 stat1, pad0;
  } cases[] = {
      {0, 0, 77 * 4096, 0x801, 0}, {-1, 11, 22, 0x801, 0}, {-2, 0, 1234 * 4096, 0x801, 0},
      {-3, 11, 22, 0x800, 77},     {-4, 11, 22, 0x800, 0},
  };
  for (const Case& c : cases) {
    BAKE_PARA b = bake(0, 0, 0, 77);
    b.ba_myrootno = c.myrootno;
    check({b}, 0);
    SetMichinori(&enemy->rtw, 1234 * 4096);
    enemy->rtw.rtn = 0;
    enemy->reg6 = 11;
    enemy->reg7 = 22;
    enemy->bun0 = 5;
    UgPoseZako1(enemy, 0);
    EXPECT_EQ(enemy->reg6, c.reg6) << c.myrootno;
    EXPECT_EQ(enemy->reg7, c.reg7) << c.myrootno;
    EXPECT_EQ(enemy->stat1, c.stat1) << c.myrootno;
    EXPECT_EQ(enemy->bun0, c.stat1 == 0x801 ? 0 : 5) << c.myrootno;
    EXPECT_EQ(enemy->pad0, c.pad0) << c.myrootno;
    EXPECT_EQ(enemy->option, 4) << c.myrootno;
  }
}

TEST_F(Retyping, AdoptingTheRouteOfACarrier) {
  BAKE_PARA b = bake(0, 0, 0);
  b.ba_myrootno = -2;
  check({b}, 0);
  OBJWORK& floor = ObjWorkBuff[100];
  floor.stat0 = 3;
  SetRouteNo(&floor.rtw, 0);
  SetMichinori(&floor.rtw, 1000 * 4096);
  // With a carrier set, route -2 stores the position relative to it: 1030 - 1000 leaves 30 units,
  // under route number 0x2000 instead of 0.
  zakow->gmp = &floor;
  SetMichinori(&enemy->rtw, 1030 * 4096);
  UgPoseZako1(enemy, 0);
  EXPECT_EQ(enemy->reg6, 0x2000);
  EXPECT_EQ(enemy->reg7, 30 * 4096);
}

// A pad0 of -1 is kept; from 0 it takes ba_myroot cut to 16 bits, so 0x12345 arrives as 0x2345.
TEST_F(Retyping, AKeepAuxWordIsLeftAlone) {
  BAKE_PARA b = bake(0, 0, 0, 0x12345);
  b.ba_myrootno = -3;
  check({b}, 0);
  enemy->pad0 = -1;
  UgPoseZako1(enemy, 0);
  EXPECT_EQ(enemy->pad0, -1);
  enemy->pad0 = 0;
  UgPoseZako1(enemy, 0);
  EXPECT_EQ(enemy->pad0, 0x2345);
}

TEST_F(Retyping, StatZeroRemovesAndOtherFamiliesAreLeft) {
  BAKE_PARA b = bake(0, 0, 0);
  b.ba_stat = 0;
  check({b}, 0);
  enemy->stat0 = 2;
  UgPoseZako1(enemy, 0);
  EXPECT_EQ(enemy->stat0, 2);
  EXPECT_EQ(UgPoseZako(enemy, 0), 3);
  enemy->stat0 = 3;
  // A negative index applies nothing. It is tried before the valid index because that call frees
  // the enemy.
  UgPoseZako1(enemy, -1);
  EXPECT_EQ(enemy->stat0, 3);
  const std::string out = console([this] { UgPoseZako1(enemy, 0); });
  EXPECT_EQ(out.rfind("free objwork 0 3 800 ", 0), 0u) << "removed as a placed enemy: " << out;
  EXPECT_EQ(enemy->stat0, 0);
  EXPECT_EQ(flag(0), 0);
}

TEST_F(Retyping, TheOlderFormAnswersByCase) {
  BAKE_PARA keep = bake(0, 0, 0, 9);
  BAKE_PARA route = keep;
  route.ba_myrootno = 1;
  check({keep, route}, 0);
  EXPECT_EQ(UgPoseZako(enemy, -1), 0);
  // The return value does not mean that nothing happened: at -2 the route is left out, but the new
  // type has been applied.
  EXPECT_EQ(UgPoseZako(enemy, 0), -2) << "-1 is no route for the older form";
  EXPECT_EQ(enemy->stat1, 0x801);
  EXPECT_EQ(UgPoseZako(enemy, 1), 1);
  EXPECT_EQ(enemy->reg6, 1);
  EXPECT_EQ(enemy->reg7, 9 * 4096);
}

// The second argument is the end of the range. With 1 only the mode 2 record is seen and passed
// over, though it would match; with 2 the mode 0 record at index 1 is found. At 1100 the hero is
// 100 units off, outside the window.
TEST_F(Retyping, TheMiniCheckLooksAtModeZeroOnly) {
  check({bake(2, 0, 1000), bake(0, 0, 1000)}, 1000 * 4096);
  EXPECT_EQ(UgZakoPoseCheckMini(0, 1, enemy), -1);
  EXPECT_EQ(UgZakoPoseCheckMini(0, 2, enemy), 1);
  SetMichinori(&hero->rtw, 1100 * 4096);
  EXPECT_EQ(UgZakoPoseCheckMini(0, 2, enemy), -1);
}

TEST_F(Spawner, HeroRouteRangesIncludeBothEnds) {
  HERO_ROOT_HANI a{100, 200, 1, 0, 0};
  HERO_ROOT_HANI b{300, 400, 0, 0, 0};
  area({record(0x809, 0, 1000, 1000)}, {0}, {}, {}, {a, b});
  OBJWORK* o = &ObjWorkBuff[50];
  // The third field of a range is its route. 150 lies within 100 to 200 but on route 1, so it
  // fails for a hero on route 0. With ntbl at 1 only the first range is looked at, which is why
  // 300 then fails too.
  struct {
    int units;
    int ntbl;
    int want;
  } cases[] = {{300, 2, 1}, {400, 2, 1}, {401, 2, 0}, {300, 1, 0}, {150, 2, 0}};
  for (const auto& c : cases) {
    hero_at(0, c.units);
    EXPECT_EQ(UgChkPirScope(0, c.ntbl, 0, o), c.want) << c.units << " " << c.ntbl;
  }
  hero_at(0, 1000);
  o->posi[0] = hero->posi[0] + 30.0f;
  // A table end of -1 switches to the plain distance to the object. 30 units is inside 31 but not
  // inside 30.
  EXPECT_EQ(UgChkPirScope(0, -1, 31, o), 1);
  EXPECT_EQ(UgChkPirScope(0, -1, 30, o), 0);
}

}  // namespace
