/*
 * Checks the gimmick objects that carry the hero and enemies, the stage words that supply their
 * hit maps, and the movers that run them along a way. Where a test needs a stage, the block built
 * from the fixture's words is started first and fills global model pointers. Objects are then made
 * by hand, and the set-up, hit and move functions are called on them directly. Words must be
 * changed before the start and set-ups run after it, because a set-up copies the current global
 * pointer into the object's record. The hero's work is global too, so tests that mount him on a
 * carrier take him off again.
 */
#include "stage/uggim.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <string>

#include "stage/ugsub.h"
#include "tests/stage/zako_fixture.h"
#include "tools/lib/sample_items.h"
#include "world/gimsys.h"

namespace {

using testutil::zako_hero_work;
using testutil::ZakoStage;
using tools::Bytes;

// A stage whose placement block holds stage words (the sample stage's
// unless a test changes them) and one empty area.
struct Gimmicks : ZakoStage {
  void SetUp() override {
    ZakoStage::SetUp();
    words = tools::sample_stage_words();
  }
  void TearDown() override {
    for (OBJWORK* o : made) InitObjWork(o);
    ZakoStage::TearDown();
  }
  static Bytes block_of(const std::array<Bytes, ZAKO_STAGE_ENTRIES>& w) {
    return tools::build_placement_block({{tools::build_placement_section({}), {}, {}}}, w);
  }
  std::string stage() { return start(block_of(words)); }

  // A family-3 object of type stat1 with a cleared gimmick work.
  OBJWORK* gimmick(s16 stat1, s32 id = 0, float x = 1000.0f) {
    OBJWORK* o = SearchOBJWORK(SysGbl.objwork, SysGbl.n_objw);
    InitObjWork(o);
    o->stat0 = 3;
    o->stat1 = stat1;
    // The floor search passes over objects whose bun0 is 0, so a gimmick made here has to count as
    // initialised from the start.
    o->bun0 = 1;
    o->Work = ee_ptr<void>(getmem(ZAKO_WORK_BLOCK));
    // Fields a test leaves alone, such as look, gimspd or pad0, must read as zero, since several
    // checks rely on that.
    std::memset(o->Work.get(), 0, ZAKO_WORK_BLOCK);
    work(o)->id = id;
    o->posi[0] = x;
    o->posi[3] = 1.0f;
    made.push_back(o);
    return o;
  }
  static GIMM_COMMON* work(OBJWORK* o) { return static_cast<GIMM_COMMON*>(o->Work.get()); }

  std::array<Bytes, ZAKO_STAGE_ENTRIES> words;
  std::vector<OBJWORK*> made;
};

TEST_F(Gimmicks, TheSampleStageWordsGiveEveryHitMapAndBothItemModels) {
  const std::string out = stage();
  EXPECT_EQ(out.find("stage words"), std::string::npos) << out;
  for (u32* h : {hmpptr.get(), hmpptr2.get(), hmpptr3.get(), hmpp0.get()}) EXPECT_NE(h, nullptr);
  EXPECT_NE(hmpptr.get(), hmpptr2.get());
  // The hmpp table has no models of its own here: each entry is the same pointer as hmpp0.
  for (const EEPtr<u32>& h : hmpp) EXPECT_EQ(h.get(), hmpp0.get());
  ASSERT_NE(UgDPGVpo.get(), nullptr);
  ASSERT_NE(UgDPBVpo.get(), nullptr);
  EXPECT_NE(UgDPGVpo->dmatag.get(), nullptr);
  // Stage 1's gimmick pack has no tilting platform.
  for (u32* p : {hmpp1.get(), hmpp5.get(), radr.get(), radr3.get()}) EXPECT_EQ(p, nullptr);
}

TEST_F(Gimmicks, AStageWordThatIsMissingOrDoesNotFitLeavesItsPointerNull) {
  const struct {
    int entry;
    bool garbage;  // else the offset word points past the block
    const char* line;
    EEPtr<u32>* ptr;
  } cases[] = {
      {UG_STAGE_HPO, false, "zako data: no hit model 1 in the stage words", &hmpptr},
      {UG_STAGE_HPO2, true, "zako data: the hit model 3 of the stage words does not fit", &hmpptr2},
      {UG_STAGE_VPO_G, true, "zako data: the item model 1 of the stage words does not fit", &vpoptr},
      {UG_STAGE_HPO0, false, "zako data: no hit model 4 in the stage words", &hmpp0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.line);
    // Starting again from the sample words leaves exactly one bad entry in each round.
    words = tools::sample_stage_words();
    if (c.garbage) words[c.entry] = Bytes(64, 0x5a);
    Bytes b = block_of(words);
    if (!c.garbage) {
      // The first word of the block is a count and the offset of entry e follows at byte 4 + 4 *
      // e, so entry 2 would sit at byte 12. The value written lies 16 bytes beyond the end of the
      // block.
      const u32 past = static_cast<u32>(b.size()) + 16;
      std::memcpy(&b[4 + 4 * c.entry], &past, 4);
    }
    const std::string out = start(b);
    EXPECT_EQ(count_line(out, c.line), 1) << out;
    EXPECT_EQ(c.ptr->get(), nullptr);
    // Neither of these two pointers is a target of the table, so both must survive in every round:
    // one bad word may not stop the others from being read.
    EXPECT_NE(hmpptr3.get(), nullptr) << "the other words stay";
    EXPECT_NE(UgDPBVpo.get(), nullptr);
  }
}

TEST_F(Gimmicks, ABlockWithoutStageWordsIsSaidOnce) {
  // Three words: n = 2 and two offsets to the end.
  const u32 raw[4] = {2, 12, 12, 0};
  Bytes b(sizeof raw);
  std::memcpy(b.data(), raw, sizeof raw);
  const std::string out = start(b);
  EXPECT_EQ(count_line(out, "zako data: the placement block has no stage words"), 1) << out;
  EXPECT_EQ(hmpptr.get(), nullptr);
  EXPECT_EQ(UgDPGVpo.get(), nullptr);
}

TEST_F(Gimmicks, TheSetUpsKeepTheirRecordAndTheSwollenWalkerTakesANewOne) {
  stage();
  OBJWORK* o = gimmick(0x2005);
  // Values other than zero, so that the set-up's reset of both registers can be seen.
  o->reg3 = 7;
  o->freg3 = 2.0f;
  UggimInit(o);
  GIMWORK* g = GimWorkOf(o);
  ASSERT_NE(g, nullptr);
  EXPECT_EQ(o->prty, 129);
  EXPECT_EQ(o->reg3, 0);
  EXPECT_EQ(o->freg3, 0.0f);
  EXPECT_EQ(g->hpo.get(), hmpptr.get());
  o->reg3 = 7;
  UgGimInit(o, 3);
  EXPECT_EQ(GimWorkOf(o), g) << "a second set-up keeps the record";
  EXPECT_EQ(g->hpo.get(), hmpptr.get());
  EXPECT_EQ(o->reg3, 0);

  gimInit2(o, nullptr);
  GIMWORK* g2 = GimWorkOf(o);
  ASSERT_NE(g2, nullptr);
  EXPECT_EQ(g2->hpo.get(), hmpptr3.get()) << "registered anew with its own hit map";
  EXPECT_EQ(g2, g) << "the old record was freed first, and the pools hand it out again";
  EXPECT_EQ(o->freg6, 0.6f);
  UgGimDel(o);
  EXPECT_EQ(GimWorkOf(o), nullptr);
}

TEST_F(Gimmicks, WithoutAHitMapNothingIsCarried) {
  // An empty entry ends as a null hmpptr. The set-up still registers a record, only with a null
  // hit map, and the hit and draw functions have to cope with that.
  words[UG_STAGE_HPO] = {};
  stage();
  ASSERT_EQ(hmpptr.get(), nullptr);
  OBJWORK* o = gimmick(0x2005);
  UggimInit(o);
  ASSERT_NE(GimWorkOf(o), nullptr);
  EXPECT_EQ(GimWorkOf(o)->hpo.get(), nullptr);
  zako_hero_work.movebox = o;
  // 11 is a mark: any write to the rider's speed would replace it. The hit function still records
  // the 300 in reg3, but without a hit map nobody is moved by it.
  zako_hero_work.gimspd = 11;
  UggimHit(o, o->posi, 0, 300);
  EXPECT_EQ(o->reg3, 300);
  EXPECT_EQ(zako_hero_work.gimspd, 11);
  GimDraw(o);  // no model: nothing drawn, nothing read
  // The hero's work outlives this test, so it must not keep pointing at an object that the
  // tear-down clears.
  zako_hero_work.movebox = nullptr;
}

TEST_F(Gimmicks, CarriersRideTheHeroAndTheEnemiesOnThem) {
  stage();
  OBJWORK* o = gimmick(0x2006);
  float scale[4] = {1.0f, 1.0f, 1.0f, 1.0f};
  UgGimmInit(o, 0, scale);
  ASSERT_NE(GimWorkOf(o)->hpo.get(), nullptr);
  zako_hero_work.movebox = o;
  float still[4] = {0.0f, 0.0f, 0.0f, 0.0f};
  // gimspd takes reg3 with its sign, while pad0 selects reg2: no bit gives 0, bit 0x2 gives 1 and
  // bit 0x4 gives 2.
  const struct { s32 reg3, pad0, reg2; } cases[] = {{0, 0, 0}, {4096 * 3, 0, 0}, {-512, 0x2, 1}, {100, 0x4, 2}};
  for (const auto& c : cases) {
    o->reg3 = c.reg3;
    o->reg2 = 0;
    work(o)->pad0 = c.pad0;
    UggimmHit(o, still);
    EXPECT_EQ(zako_hero_work.gimspd, c.reg3) << "a still carrier moves its rider by reg3";
    EXPECT_EQ(o->reg2, c.reg2);
  }

  // A riding enemy (look & 0x30) is carried and lifted; others are not.
  OBJWORK* rider = gimmick(0x800, 0, 1000.0f);
  OBJWORK* walker = gimmick(0x800, 0, 1000.0f);
  auto* rw = static_cast<ZAKO_WORK*>(rider->Work.get());
  auto* ww = static_cast<ZAKO_WORK*>(walker->Work.get());
  rw->look = 0x10;
  rw->movebox = o;
  // Both enemies name the carrier as their movebox, so the look bits alone make the difference
  // between them.
  ww->movebox = o;
  o->spd[1] = -2.0f;
  o->reg3 = 40;
  UggimmHit(o, still);
  EXPECT_EQ(rw->gimspd, 40);
  EXPECT_EQ(rider->posi[1], -2.0f);
  EXPECT_EQ(ww->gimspd, 0);
  EXPECT_EQ(walker->posi[1], 0.0f);
  zako_hero_work.movebox = nullptr;
}

TEST_F(Gimmicks, CarriedRoutesFindTheirFloor) {
  stage();
  OBJWORK* b10 = gimmick(0x2005, 5);
  EXPECT_EQ(UgGetGimOBJWORK(0x2005), b10);
  // The low digits of the argument are matched against the gimmick's id, not its type: 0x2005
  // finds this 0x2006 object because its id is 5, and 0x2009 finds nothing because no id is 9.
  OBJWORK* b11 = gimmick(0x2006, 5);
  EXPECT_EQ(UgGetGimOBJWORK(0x2005), b11) << "the 0x2006 floors first";
  b11->bun0 = 0;
  EXPECT_EQ(UgGetGimOBJWORK(0x2005), b10) << "an uninitialised floor is passed over";
  // This variant does not ask for initialisation: it returns b11 although its bun0 is 0.
  EXPECT_EQ(UgGetGimOBJWORK2(0x2005), b11);
  // A failed search gives a marker that ug_is_unresolved recognises, so callers must use that test
  // and not compare with null.
  EXPECT_TRUE(ug_is_unresolved(UgGetGimOBJWORK(0x2009)));
  EXPECT_TRUE(ug_is_unresolved(UgGetGimRouteAdr(0x2009)));

  UggimInit(b10);
  ROUTE r{};
  GimWorkOf(b10)->rtp = &r;
  EXPECT_EQ(UgGetGimRouteAdr(0x2005), &r);
}

TEST_F(Gimmicks, TheFractionMoverSurvivesWaysOfNoLength) {
  OBJWORK* o = gimmick(0x2005);
  // freg6 is the speed as a fraction of the way per frame: 10 units on a way of 1000 give 0.01.
  // With equal route ends the height is the way, so 10 / 200 gives 0.05 and the height -200 lies
  // at 0.5 of it. With equal heights as well, the speed is 0 and the divisor counts as 1, so -150
  // from -100 gives -50.
  const struct {
    int t0, t1, walkspd;
    float y0, y1, posy;
    float freg1, freg6;
  } cases[] = {
      {1000, 2000, 4096 * 10, 0, 0, 0, 0.0f, 0.01f},
      {1000, 1000, 4096 * 10, 0, 0, 0, 0.0f, 0.0f},
      {1000, 1000, 4096 * 10, -100, -300, -200, 0.5f, 0.05f},
      {1000, 1000, 4096 * 10, -100, -100, -150, -50.0f, 0.0f},
  };
  for (const auto& c : cases) {
    o->posi[1] = c.posy;
    const float v = UgfMoveInit(o, c.t0, c.t1, 1500 * 4096, c.walkspd, c.y0, c.y1);
    EXPECT_FALSE(std::isnan(o->freg6));
    EXPECT_NEAR(o->freg6, c.freg6, 1e-6f) << c.t0 << "-" << c.t1 << " " << c.y0 << "-" << c.y1;
    EXPECT_EQ(v, std::fabs(o->freg6));
    if (c.t0 == c.t1) {
      EXPECT_NEAR(o->freg1, c.freg1, 1e-6f);
    }
  }

  // Counts below 1 are treated as 1, and the sign of the speed is dropped.
  EXPECT_EQ(UgfMoveBrakeDist(0, 0.5f), UgfMoveBrakeDist(1, 0.5f));
  EXPECT_EQ(UgfMoveBrakeDist(-3, 0.5f), UgfMoveBrakeDist(1, 0.5f));
  EXPECT_NEAR(UgfMoveBrakeDist(2, -0.5f), 0.5f * std::sin(UG_PI / 4.0f), 1e-6f);

  // Equal ends would divide by zero, so the first radius is returned. Otherwise it is linear: 50
  // of 100 between 1.0 and 2.0 gives 1.5.
  EXPECT_EQ(UgGetMcnRadItp(300, 300, 500, 1.0f, 2.0f), 1.0f);
  EXPECT_NEAR(UgGetMcnRadItp(0, 100, 50, 1.0f, 2.0f), 1.5f, 1e-6f);
}

TEST_F(Gimmicks, TheFractionMoverBlendsInFromTheStartAndTreatsNoCarrierAsNone) {
  OBJWORK* o = gimmick(0x2005);
  GIMM_COMMON* w = work(o);
  o->reg0 = 1000;
  o->reg5 = 3000;
  o->reg6 = 0;
  // The marker is not null, so the mover has to recognise it and must not follow it as a carrier.
  w->gmp = ug_unresolved<OBJWORK>();
  w->wspd = 500 * 4096;
  w->michinori = 500 * 4096;
  o->freg2 = 0.5f;
  // The two fractions add up to 0.5, which is 1000 + 0.5 * 2000 = 2000 between reg0 and reg5.
  // freg2 is the weight of the blend, so 0.5 stops at 500 + 0.5 * 1500 = 1250, and reg3 holds the
  // step of 750.
  EXPECT_EQ(UgFrtMove(o, w, 0.25f, 0.25f), 0.5f);
  // Half way from 500 to the fraction's 2000.
  EXPECT_EQ(w->michinori, 1250 * 4096);
  EXPECT_EQ(o->reg3, 750 * 4096);
  EXPECT_NEAR(o->posi[0], 1250.0f, 0.01f);
  // At full weight the start no longer counts, and 0.5 + 0 lands on 2000 exactly.
  o->freg2 = 1.0f;
  UgFrtMove(o, w, 0.5f, 0.0f);
  EXPECT_EQ(w->michinori, 2000 * 4096);
}

}  // namespace
