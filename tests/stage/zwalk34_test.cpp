/*
 * Runs a spawner frame by frame against hand-set tables and checks when it opens, bears children,
 * closes and waits again. SetUp builds one row, a birth list, a scope and a record for each child
 * kind, hangs them on the global tekidata and puts the hero on the spawner; a test then bends one
 * of these and steps. Births are counted from the console text that step returns, living children
 * from ObjWorkBuff. Since the tables are shared through tekidata, TearDown has to unhook them
 * again.
 */
#include "stage/zwalk34.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "stage/ugzif.h"
#include "stage/zalc.h"
#include "tests/stage/kind_fixture.h"
#include "tests/stage/zako_fixture.h"

namespace {

using testutil::ZakoStage;

constexpr int kAt = 5000;

// A spawner at route 0 kAt with a list of a jumper, a flyer and a walker,
// the hero inside its scope; the tables are set by hand.
struct Portal : ZakoStage {
  void SetUp() override {
    ZakoStage::SetUp();
    ZAKODataBuffp = nullptr;
    row = testutil::cleared_block<ZAKO_WALK34>();
    row->zgene.herootno = -1;
    row->zgene.bake = -1;
    row->tbl = 0;
    row->ntbl = 3;
    // Births cycle through nage child indexes, so three births with nage 3 give every child its
    // own.
    row->nage = 3;
    row->wait = 4;
    row->time = 2;
    // A cycle gets res1 minus the living children as its births: 3 - 0 = 3 at first, and none
    // while three live.
    row->res1 = 3;
    row->tbl2 = 0;
    row->ntbl2 = 1;
    tekidata.zako_walk34 = row;
    list = testutil::cleared_block<ZAKO_SHUTUGEN2>();
    const s16 kinds[3][2] = {{0x803, 21}, {0x804, 43}, {0x805, 44}};
    for (int i = 0; i < 3; ++i) {
      list[i] = ZAKO_SHUTUGEN2{};
      list[i].stat = kinds[i][0];
      list[i].tekipic = kinds[i][1];
    }
    tekidata.zakoshutugen2 = list;
    scope = testutil::cleared_block<HERO_ROOT_HANI>();
    // The scope runs from 4000 to 6000 on route 0, so a hero at kAt is inside and one at kAt +
    // 3000 is outside.
    scope->root1 = kAt - 1000;
    scope->root2 = kAt + 1000;
    scope->rootno0 = 0;
    tekidata.hero_root_hani = scope;
    jalc = testutil::cleared_block<ZAKO_JALC00>();
    jalc->zgene.herootno = -1;
    // With -1 the record has no route, and a redirected target would not be taken; the redirect
    // test sets 0 for that reason.
    jalc->pad0 = -1;
    jalc->juryoku = 0.5f;
    jalc->time = 30;
    jalc->posi[0] = kAt + 200;
    tekidata.zako_jalc00 = jalc;
    falc = testutil::cleared_block<ZAKO_FALC00>();
    falc->zgene.herootno = -1;
    falc->pad2 = -1;
    falc->time = 30;
    falc->juryoku = 1;
    falc->posi[0] = kAt;
    falc->posi[1] = -150;
    tekidata.zako_falc00 = falc;
    walc = testutil::cleared_block<ZAKO_WALC00>();
    walc->zgene.herootno = 0;
    walc->zgene.heroot = kAt + 300;
    walc->walkpara.walkspd = 0x1000;
    walc->walkpara.jumphigh = 40;
    walc->walkpara.jumptime = 20;
    walc->walkpara.tachido = -1;
    walc->test = 1;
    tekidata.zako_walc00 = walc;
    s = testutil::kind_object(5, UG_SPAWNER_TYPE, kAt);
    hero_at(0, kAt);
  }
  void TearDown() override {
    tekidata.zako_walk34 = nullptr;
    tekidata.zakoshutugen2 = nullptr;
    tekidata.hero_root_hani = nullptr;
    tekidata.zako_jalc00 = nullptr;
    tekidata.zako_falc00 = nullptr;
    tekidata.zako_walc00 = nullptr;
    ZakoStage::TearDown();
  }
  ZAKO_WORK* sw() const { return static_cast<ZAKO_WORK*>(s->Work.get()); }
  // Only the spawner is stepped. The children's own steps are not called, so they stay where and
  // as they were born.
  std::string step(int n = 1) {
    return console([&] {
      for (int i = 0; i < n; ++i) Z_Walk34(s);
    });
  }
  // Steps until the spawner is in state, at most n frames; the frames taken.
  int until(int state, int n = 400) {
    // The state is looked at before each step: a spawner already there gives 0 without a frame,
    // and the state after the nth step is not seen.
    for (int i = 0; i < n; ++i) {
      if (s->bun0 == state) return i;
      step();
    }
    return -1;
  }
  // A child is known by -1 in the upper half of its tag, with its index in the lower: 0xffff0002
  // is index 2. The order is that of the pool, not of the births.
  static std::vector<OBJWORK*> children() {
    std::vector<OBJWORK*> out;
    for (OBJWORK& o : ObjWorkBuff)
      if (o.stat0 != 0 && (o.htblid >> 16) == -1) out.push_back(&o);
    return out;
  }

  ZAKO_WALK34* row = nullptr;
  ZAKO_SHUTUGEN2* list = nullptr;
  HERO_ROOT_HANI* scope = nullptr;
  ZAKO_JALC00* jalc = nullptr;
  ZAKO_FALC00* falc = nullptr;
  ZAKO_WALC00* walc = nullptr;
  OBJWORK* s = nullptr;
};

TEST_F(Portal, BearsItsThreeChildrenOneByOneThenClosesThePortal) {
  std::string out = step();
  EXPECT_EQ(s->bun0, ZS_OPEN) << "the hero is in scope with none alive";
  EXPECT_EQ(sw()->test2, 3);
  for (int i = 0; i < 120 && s->bun0 != ZS_CLOSE; ++i) out += step();
  ASSERT_EQ(s->bun0, ZS_CLOSE);
  EXPECT_EQ(s->reg4, ZS_PORTAL_FRAMES);
  // A birth prints one line at its start and one at its end, so equal counts mean that none broke
  // off halfway.
  EXPECT_EQ(count_line(out, "initobjworkJ"), 3) << out;
  EXPECT_EQ(count_line(out, "initobjworkJ end"), 3);
  const auto kids = children();
  ASSERT_EQ(kids.size(), 3u);
  for (int i = 0; i < 3; ++i) {
    OBJWORK* c = kids[static_cast<size_t>(i)];
    EXPECT_EQ(c->stat0, 3);
    // The index comes from the tag itself, so this checks the rest of the tag and not which index
    // the child got.
    EXPECT_EQ(c->htblid, UgChildTag(0, static_cast<int>(c->htblid & 0xffff)));
    EXPECT_EQ(c->pad1, 1) << "born from a portal";
    EXPECT_EQ(static_cast<ZAKO_COMMON*>(c->Work.get())->xzdis, ZS_BORN_XZ);
    EXPECT_FLOAT_EQ(c->posi[0], s->posi[0]);
  }
  EXPECT_EQ(CheckMyChildlen(s), 3);
  EXPECT_EQ(UgChkJChild(s), 0) << "no room left";
  // The portal closes over 30 frames and the spawner waits again.
  EXPECT_GE(until(ZS_WAIT), 29);
  step(20);
  EXPECT_EQ(s->bun0, ZS_WAIT) << "three alive: nothing to bear";
}

TEST_F(Portal, ACapturedChildStillCountsAsAlive) {
  // Reaching ZS_CLOSE first makes the next call find the wait after the births, not one before
  // them.
  until(ZS_CLOSE);
  until(ZS_WAIT);
  OBJWORK* c = children()[0];
  c->stat0 = BLN_FAMILY;
  c->stat1 = BLN_TYPE_NORMAL;
  step(10);
  EXPECT_EQ(CheckMyChildlen(s), 3);
  EXPECT_EQ(s->bun0, ZS_WAIT);
  // Once it has burst, one more is borne, under the freed index.
  const int index = static_cast<int>(c->htblid & 0xffff);
  InitObjWork(c);
  // Two of res1's three are left, so there is room for 3 - 2 = 1.
  EXPECT_EQ(UgChkJChild(s), 1);
  const std::string out = step(60);
  EXPECT_EQ(count_line(out, "initobjworkJ"), 1);
  int with_index = 0;
  for (OBJWORK* k : children()) with_index += (k->htblid & 0xffff) == index;
  EXPECT_EQ(with_index, 1);
}

TEST_F(Portal, AnIndexWhoseChildLivesIsSkippedButStillAdvances) {
  row->nage = 2;  // indexes 0 and 1 over three births
  row->res1 = 2;
  until(ZS_CLOSE);
  ASSERT_EQ(children().size(), 2u);
  // The child of index 0 goes: the next cycle bears one, index 1 is skipped.
  for (OBJWORK* k : children())
    if ((k->htblid & 0xffff) == 0) InitObjWork(k);
  until(ZS_WAIT);
  const int before = s->reg2;
  const std::string out = step(80);
  EXPECT_EQ(count_line(out, "initobjworkJ"), 1) << out;
  EXPECT_NE(s->reg2, before);
  EXPECT_EQ(children().size(), 2u);
}

TEST_F(Portal, FarFromTheHeroItUsesUpItsBirths) {
  // The wider scope keeps the hero inside it at both distances, so only the distance to the
  // spawner, just over or just under 4096, decides.
  scope->root2 = kAt + 5000;
  hero_at(0, kAt + 4097);
  std::string out = step(40);
  EXPECT_EQ(count_line(out, "initobjworkJ"), 0);
  EXPECT_TRUE(children().empty());
  EXPECT_EQ(s->bun0, ZS_BEAR) << "a new cycle of res1 - living";
  // The births of a far spawner count down without making an object. With none living, the next
  // cycle starts again from 3.
  EXPECT_GT(sw()->test2, 0);
  hero_at(0, kAt + 4095);
  out = step(40);
  EXPECT_GT(count_line(out, "initobjworkJ"), 0);
}

TEST_F(Portal, RestThenBornBearsTheFirstChildAtOnce) {
  hero_at(0, kAt + 3000);  // out of scope: it waits
  step(3);
  ASSERT_EQ(s->bun0, ZS_WAIT);
  UgSetZRest(s);
  EXPECT_EQ(s->bun0, ZS_STOP);
  step(10);
  EXPECT_TRUE(children().empty());
  UgSetZBorn(s);
  EXPECT_EQ(s->bun0, ZS_BEAR);
  // A single step is enough: the request skips both the opening and the wait before a birth.
  const std::string out = step();
  EXPECT_EQ(count_line(out, "initobjworkJ"), 1) << out;
}

TEST_F(Portal, StartsStoppedUntilItsStartRequest) {
  row->res0 = 2;
  std::string out = step(5);
  EXPECT_EQ(s->bun0, ZS_STOP);
  EXPECT_NE(s->reg0, 0) << "the warp's record";
  s->pad0 = 1;
  out = step();
  EXPECT_TRUE(has_line(out, "stay bake!"));
  // The request is used up, so it starts the spawner only once.
  EXPECT_EQ(s->pad0, -1);
  EXPECT_EQ(count_line(out, "initobjworkJ"), 1);
}

TEST_F(Portal, AnEmptyListBearsNothing) {
  row->ntbl = 0;
  const std::string out = step(60);
  EXPECT_EQ(count_line(out, "initobjworkJ"), 0);
  EXPECT_TRUE(children().empty());
}

TEST_F(Portal, WithoutARowItStopsAndForgetsWhatItsBlockHeld) {
  tekidata.zako_walk34 = nullptr;
  sw()->movetbl = row;  // left by the block's last owner
  step(60);
  EXPECT_EQ(sw()->movetbl.get(), nullptr);
  EXPECT_TRUE(children().empty());
}

TEST_F(Portal, FullBlockPoolsLeaveTheSlotFreeAndTheBirthWaits) {
  step();  // set up, opening
  std::vector<u32> taken;
  // Takes every block left, until getmem reports an empty pool with 0xffffffff.
  for (u32 b = getmem(ZAKO_WORK_BLOCK); b != 0xffffffffu; b = getmem(ZAKO_WORK_BLOCK)) taken.push_back(b);
  ASSERT_FALSE(taken.empty());
  // A birth needs two blocks, so with one free it gets its first and fails on the second.
  freemem(ee_ptr<void>(taken.back()));  // room for the work, none for the light
  taken.pop_back();
  int free_slots = 0;
  for (OBJWORK& o : ObjWorkBuff) free_slots += o.stat0 == 0;
  step(20);
  int now = 0;
  for (OBJWORK& o : ObjWorkBuff) now += o.stat0 == 0;
  EXPECT_EQ(now, free_slots);
  EXPECT_EQ(sw()->test2, 3) << "no birth used up";
  freemem(ee_ptr<void>(taken.back()));
  taken.pop_back();
  // Only one more block was freed, so a birth now also shows that the failed ones gave their first
  // block back.
  const std::string out = step();
  EXPECT_EQ(count_line(out, "initobjworkJ end"), 1) << out;
  for (u32 b : taken) freemem(ee_ptr<void>(b));
}

TEST_F(Portal, TheNextChildsRouteTargetIsRedirected) {
  jalc->pad0 = 0;
  step();
  std::string out = console([&] { UgSetJChild(s, 0x803, 0, 4321); });
  EXPECT_EQ(jalc->pad1, 4321);
  // The trace prints the target in hex: 4321 is 0x10e1.
  EXPECT_TRUE(has_line(out, "t_zako_jalc00 803 0 10e1 0 0")) << out;
  out = console([&] { UgSetJChild(s, 0x804, 0, 99); });
  EXPECT_EQ(falc->pad3, 0) << "a flyer record without a route keeps its point";
  EXPECT_TRUE(has_line(out, "t_zako_falc00"));
  out = console([&] { UgSetJChild(s, 0x805, 0, 99); });
  EXPECT_TRUE(has_line(out, "prg name no regist."));
}

}  // namespace
