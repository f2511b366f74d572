/*
 * Runs placed items frame by frame through I_Sub00 and follows their state in bun0. The set-up
 * frame leads to rest or a swing; a touch or a thrown enemy then leads on through broken or
 * collected to finished, after which the object is freed and its stat0 is 0. Boxes and bubbles
 * release further items, which fly in an arc before they rest. The table rows must be loaded
 * before an item is placed, because the item takes its settings from its row. The last tests cover
 * the 2D line and the throw velocity.
 */
#include "stage/ugitemsub.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "render/gspacket.h"
#include "stage/ugitem.h"
#include "stage/ugmodel.h"
#include "stage/ugout.h"
#include "stage/ugsub.h"
#include "stage/ugzako.h"
#include "tests/platform/gs_trace.h"
#include "tests/stage/item_fixture.h"

namespace {

using testutil::ItemStage;

// The hero stands at x 1000 on route 0; its body meets an item's cylinder
// at this height.
constexpr float kHeroX = 1000.0f;
constexpr float kChest = -12.0f;

struct PlacedItems : ItemStage {
  // The two triangles of the floor form one rectangle, x from 0 to 3000 and z from -1000 to 2000,
  // so thrown items have ground to bounce and rest on.
  void SetUp() override {
    ItemStage::SetUp();
    // A floor at height 0 under the yard.
    map({{{{{0, 0, -1000}, {3000, 0, -1000}, {0, 0, 2000}}}, 1},
         {{{{3000, 0, -1000}, {3000, 0, 2000}, {0, 0, 2000}}}, 1}});
  }

  // For a container, out packs the released kinds four bits each, lowest first: 0x002 with cnt 3
  // gives kinds 2, 0 and 0. Fields not set here stay zero, which also means no swing.
  static ITEM_SUB00 row(int cnt = 0, int out = 0, int type = 1, int o_time = 60) {
    ITEM_SUB00 r{};
    r.cnt = cnt;
    r.out = out;
    r.type = type;
    r.o_time = o_time;
    return r;
  }
  void rows(const std::vector<ITEM_SUB00>& r) {
    tools::PlacementSection s;
    s.set(TS_ITEM_SUB00, r);
    section(s);
  }
  // A placed item of kind `kind` from row option, off the routes at (x, y),
  // placement id `id`; its set-up frame run.
  OBJWORK* item(int option, int kind, float x, float y = kChest, s64 id = 7) {
    OBJWORK* o = placed(UG_TYPE_ITEM_SUB, option, kind, x, y, false, id);
    // The first call only brings the item into its starting state, so the frames that the tests
    // count begin after it.
    frame(o);
    return o;
  }
  // One frame; the console's lines but the sound pass's key-ons, counted
  // in `keyed`.
  std::string frame(OBJWORK* o) {
    std::string out;
    for (const std::string& l : testutil::lines_of(console([o] { I_Sub00(o); }))) {
      // This tests for a line that starts with the word. The key-ons are counted apart so that the
      // returned text holds only the other messages.
      if (l.rfind("sereq", 0) == 0) {
        ++keyed;
      } else {
        out += l + "\n";
      }
    }
    return out;
  }
  void frames(OBJWORK* o, int n) {
    // A freed object must not be run again, so the loop ends as soon as stat0 is 0.
    for (int i = 0; i < n && o->stat0 != 0; ++i) frame(o);
  }
  // The released items, in pool order.
  static std::vector<OBJWORK*> released() {
    std::vector<OBJWORK*> out;
    for (OBJWORK* o : objects(UG_TYPE_ITEM_SUB))
      if (o->htblid < 0) out.push_back(o);
    return out;
  }
  int keyed = 0;
};

TEST_F(PlacedItems, ABoxBreaksIntoItsItemsSpreadAlongTheRoute) {
  rows({row(3, 0x002, 1, 60)});
  OBJWORK* box = placed(UG_TYPE_ITEM_SUB, 0, 35, 1100, 0.0f, true, 7);
  frame(box);
  EXPECT_EQ(box->bun0, UG_IS_REST);
  EXPECT_EQ(box->reg2, 3);
  EXPECT_EQ(tekidata.item_sub00[0].item, 35) << "the set-up writes the species into the record";
  EXPECT_EQ(UgGetSfx(ug_holder(box))->ObjNum, UgGetZmodelIdx(291));
  frames(box, 5);
  EXPECT_EQ(box->bun0, UG_IS_REST) << "nothing breaks it";

  OBJWORK* b = thrown_at(box->posi, 1.0f);
  frame(box);
  EXPECT_EQ(box->bun0, UG_IS_BROKEN);
  // The thrown enemy is gone before the items are released, so it cannot act on them in later
  // frames.
  InitObjWork(b);
  frame(box);
  EXPECT_EQ(box->bun0, UG_IS_COLLECTED);
  EXPECT_EQ(box->pad1, 1);
  EXPECT_EQ(UgGetSfx(ug_holder(box))->ObjNum, UgGetZmodelIdx(292)) << "species 35 + 257";

  const std::vector<OBJWORK*> items = released();
  ASSERT_EQ(items.size(), 3u);
  // Item i gets (i - cnt / 2) * 131072 / o_time, all in integers. With cnt 3 and 60 frames that is
  // -1, 0 and 1 times 2184.
  const s32 spreads[3] = {-2184, 0, 2184};
  const s32 kinds[3] = {2, 0, 0};
  for (int i = 0; i < 3; ++i) {
    EXPECT_EQ(items[i]->reg1, spreads[i]) << i;
    EXPECT_EQ(items[i]->reg0, kinds[i]) << i;
    EXPECT_EQ(items[i]->htblid & 15, 1) << i;
    EXPECT_EQ(items[i]->posi[1], box->posi[1] - 40.0f) << i;
    EXPECT_EQ(items[i]->spd[1], -8.0f) << i;
    EXPECT_EQ(items[i]->reg7, box->reg7) << i;
  }
  frames(box, 61);
  EXPECT_EQ(box->bun0, UG_IS_FINISHED) << "the broken box shows for 60 frames";
  frame(box);
  EXPECT_EQ(box->stat0, 0);
  EXPECT_EQ(UgOutFlagChk(7), -1) << "and stays gone";
}

TEST_F(PlacedItems, AReleasedItemBouncesRestsAndBlinksOut) {
  rows({row(1, 0x2, 1, 60)});
  // This parent never runs its own set-up frame, so its species has to be written by hand before
  // the release.
  OBJWORK* parent = placed(UG_TYPE_ITEM_SUB, 0, 35, 1300, 0.0f, true, 7);
  parent->reg0 = 35;  // a box: its items start 40 higher
  UgItemChildSet(parent, &tekidata.item_sub00[0], 1);
  UgKillObj(parent, nullptr);
  ASSERT_EQ(released().size(), 1u);
  OBJWORK* o = released()[0];
  frame(o);
  EXPECT_EQ(o->bun0, UG_IS_ARC);
  // The arc has to come from 40 above the route down to height 0 in 60 frames under a pull of
  // 0.25. That gives 40 / 60 - 7.5, about -6.83, and negative is upward.
  EXPECT_NEAR(o->spd[1], -(0.25f * 60 * 0.5f + (-40.0f - 0.0f) / 60), 1e-5f) << "the throw onto the route";
  int landed = 0;
  // The limit of 400 ends the loop even if the item never comes to rest; the state check after it
  // then fails.
  while (o->bun0 == UG_IS_ARC && landed < 400) {
    frame(o);
    ++landed;
  }
  ASSERT_EQ(o->bun0, UG_IS_REST);
  EXPECT_GT(landed, 60) << "it bounced";
  EXPECT_NEAR(o->posi[1], 0.0f, 20.0f);
  EXPECT_EQ(o->spd[1], 0.0f);
  EXPECT_EQ(o->reg3 & 0xfff, 1);
  // The low 12 bits of reg3 count the frames at rest and stand at 1 here. 119 more make 120, the
  // 121st blinks the item off, the 122nd shows it again, 58 more reach 180, and the next one
  // finishes it.
  frames(o, 119);
  EXPECT_EQ(o->reg0 & UG_ITEM_BLINK, 0) << "shown up to the 120th counted frame";
  frame(o);
  EXPECT_NE(o->reg0 & UG_ITEM_BLINK, 0) << "the 121st blinks it off";
  frame(o);
  EXPECT_EQ(o->reg0 & UG_ITEM_BLINK, 0);
  frames(o, 58);
  EXPECT_EQ(o->bun0, UG_IS_REST);
  frame(o);
  EXPECT_EQ(o->bun0, UG_IS_FINISHED) << "gone from the 181st";
  frame(o);
  EXPECT_EQ(o->stat0, 0);
}

TEST_F(PlacedItems, ABubbleWobblesWhenTouchedAndBurstsWhenStruck) {
  rows({row(1, 0x2)});
  OBJWORK* o = item(0, 34, 1300, 0.0f);  // its cylinder reaches from 20 above it
  EXPECT_EQ(o->reg0, 34);
  // 258 is 256 + 2, the model of the kind inside and not of the bubble, just as the box shows 256
  // + 35 = 291.
  EXPECT_EQ(UgGetSfx(ug_holder(o))->ObjNum, UgGetZmodelIdx(258)) << "the heart shows inside";
  hero_at(0, 1300);
  // Sounds from the set-up frame are dropped. The hero then touches the bubble for 60 frames in a
  // row, and only the first may ask for a sound.
  keyed = 0;
  frame(o);
  EXPECT_EQ(o->freg0, 59.0f) << "the wobble's first frame";
  frames(o, 59);
  EXPECT_EQ(keyed, 1) << "one touch sound while it wobbles";
  EXPECT_EQ(o->bun0, UG_IS_REST);

  // With the hero out of reach no wobble can start, so the change in rot[1] is the plain spin of
  // pi / 128 per frame.
  hero_at(0, 500);
  const float turn = o->rot[1];
  frame(o);
  EXPECT_NEAR(o->rot[1] - turn, 0.0245437f, 1e-6f) << "a bubble spins";
  o->rot[1] = 0.5f;
  OBJWORK* b = thrown_at(o->posi, 1.0f);
  frame(o);
  InitObjWork(b);
  EXPECT_EQ(o->bun0, UG_IS_BROKEN);
  frame(o);
  EXPECT_EQ(o->bun0, UG_IS_COLLECTED);
  EXPECT_FALSE(o->yOp) << "the bubble's model is gone";
  ASSERT_EQ(released().size(), 1u);
  EXPECT_EQ(released()[0]->reg0, 2);
  // The tolerance leaves room for two frames of spin, 2 * 0.0245 = 0.049, between setting the turn
  // and the release.
  EXPECT_NEAR(released()[0]->rot[1], 0.5f, 0.05f) << "the item keeps the bubble's turn";
}

TEST_F(PlacedItems, TouchResults) {
  // A collectible ends at once; a touched kind 10 becomes kind 32 and stays;
  // a heart shows its pick-up for 60 frames; an extra life also keeps its
  // placement gone after a restart.
  const struct {
    // A bun0_after_touch of -1 means that the object is freed in the touch frame itself.
    // frames_to_go counts the frames after the touch up to the one that frees the object, and -1
    // means that it stays.
    int kind;
    int bun0_after_touch;
    int kind_after;
    int frames_to_go;
    bool restart_flag;
  } cases[] = {
      {0, -1, 0, 0, false},
      {10, UG_IS_REST, 32, -1, false},
      {2, UG_IS_COLLECTED, 2, 62, false},
      {5, UG_IS_COLLECTED, 5, 62, true},
  };
  std::vector<ITEM_SUB00> r(4, row());
  rows(r);
  for (const auto& c : cases) {
    // Each case needs its own id, because a collected placement stays marked as gone under its id.
    const int id = 10 + c.kind;
    OBJWORK* o = item(0, c.kind, 1300, kChest, id);  // set up out of the hero's reach
    hero_at(0, 1300);
    frame(o);
    if (c.bun0_after_touch < 0) {
      EXPECT_EQ(o->stat0, 0) << c.kind;
    } else {
      EXPECT_EQ(o->bun0, c.bun0_after_touch) << c.kind;
      EXPECT_EQ(o->reg0 & 0xff, c.kind_after) << c.kind;
      // Stopping one frame short proves that the item is still alive after 61 frames and is freed
      // by exactly the 62nd.
      if (c.frames_to_go > 0) frames(o, c.frames_to_go - 1);
      EXPECT_EQ(o->stat0 != 0, c.frames_to_go != 0) << c.kind << " alive a frame before its end";
      frame(o);
      EXPECT_EQ(o->stat0 == 0, c.frames_to_go >= 0) << c.kind;
    }
    if (o->stat0 == 0) {
      EXPECT_EQ(UgOutFlagChk(id), -1) << c.kind;
      EXPECT_EQ(teki_Rshutugen[id] != 0, c.restart_flag) << c.kind;
    } else {
      UgKillObj(o, nullptr);
    }
    // The hero steps back so that the next item can run its set-up frame untouched.
    hero_at(0, 1000);
  }
}

TEST_F(PlacedItems, AStoneNeedsAThrownEnemyOfItsStrength) {
  ITEM_SUB00 stone = row();
  // For a stone, t_rno is not a route but the strength it needs, and the set-up copies it to
  // freg7.
  stone.t_rno = 3;
  rows({stone});
  for (float strength : {2.0f, 3.0f}) {
    OBJWORK* o = item(0, 37, 1100);
    EXPECT_EQ(o->freg7, 3.0f);
    OBJWORK* b = thrown_at(o->posi, strength);
    frame(o);
    InitObjWork(b);
    if (strength < 3.0f) {
      EXPECT_EQ(o->bun0, UG_IS_REST) << "strength 2 is too weak";
      UgKillObj(o, nullptr);
      continue;
    }
    EXPECT_EQ(o->bun0, UG_IS_BROKEN);
    // A broken stone is finished after 14 frames, far sooner than a box, which shows its broken
    // model for 60.
    frames(o, 1 + 13);
    EXPECT_EQ(o->bun0, UG_IS_FINISHED);
  }
}

TEST_F(PlacedItems, AKeySetsItsFlagOnlyWhileTheHeroHasLife) {
  ITEM_SUB00 key = row(0, 3);
  rows({key});
  // The key stands where the hero already touches it, so life has to be 0 before the set-up frame
  // runs.
  GameGbl.pirLife[0] = 0;
  OBJWORK* o = item(0, 17, kHeroX);
  // 5 is a mark that shows whether the frame without life changes pad0.
  o->pad0 = 5;
  frame(o);
  EXPECT_EQ(UggetKeyFlag(3), 0) << "nothing is collected without life";
  EXPECT_EQ(o->pad0, 5);
  EXPECT_EQ(o->bun0, UG_IS_REST);

  GameGbl.pirLife[0] = 2;
  frame(o);
  EXPECT_EQ(o->bun0, UG_IS_COLLECTED);
  EXPECT_EQ(UggetKeyFlag(3), 1);
  EXPECT_EQ(UggetKeyFlag(35), 1) << "key numbers wrap at 32";
  EXPECT_EQ(UgGetKeyID(), 3);
  EXPECT_EQ(UgGetKeyID(), -1) << "each key is reported once";
}

TEST_F(PlacedItems, ASwingingItemReachesItsTargetAQuarterPeriodIn) {
  ITEM_SUB00 swing = row();
  // For a swing the route fields hold a point: t_rno is the target x, t_yofs the y and t_mcn the
  // z, while t_time is a quarter of the period.
  swing.t_rno = 1200;
  swing.t_yofs = -100.0f;
  swing.t_mcn = 50;
  swing.t_time = 10;
  rows({swing});
  OBJWORK* o = item(0, 2, 1100, -50.0f);
  EXPECT_EQ(o->bun0, UG_IS_SWING);
  frame(o);
  EXPECT_NEAR(o->posi[0], 1100.0f, 1e-3f) << "the centre at pad0 0";
  // Each frame places the item from pad0 and then counts it up. After these nine pad0 is 10, so
  // the next frame shows the target: 1100 + 100 * sin(90 degrees) = 1200.
  frames(o, 9);
  frame(o);
  EXPECT_NEAR(o->posi[0], 1200.0f, 1e-3f) << "pad0 10 of a quarter of 10";
  EXPECT_NEAR(o->posi[1], -100.0f, 1e-3f);
  EXPECT_NEAR(o->posi[2], 50.0f, 1e-3f);
  frames(o, 29);
  EXPECT_EQ(o->pad0, 0) << "back to 0 at four quarters";
}

TEST_F(PlacedItems, ReleasedKindsWrapAfterEightAndAnUntimedSpreadIsNotDivided) {
  rows({row()});
  OBJWORK* parent = placed(UG_TYPE_ITEM_SUB, 0, 2, 1300, 0.0f, true, 7);
  // Eight kinds fit into out, so items 8 and 9 start again with the lowest digit and get kinds 1
  // and 2. With an o_time of 0 the spread stays at whole steps of 131072, from -5 to 4.
  ITEM_SUB00 rec = row(10, static_cast<int>(0x87654321u), 1, 0);
  UgItemChildSet(parent, &rec, 10);
  const std::vector<OBJWORK*> items = released();
  ASSERT_EQ(items.size(), 10u);
  for (int i = 0; i < 10; ++i) {
    EXPECT_EQ(items[i]->reg0, i % 8 + 1) << i;
    EXPECT_EQ(items[i]->reg1, (i - 5) * 131072) << i;
  }
  for (OBJWORK* o : items) UgFreeOBJWORK(o);
  // The record still says 10, but the count passed in decides, so nothing is released.
  UgItemChildSet(parent, &rec, 0);
  EXPECT_TRUE(released().empty());
}

TEST_F(PlacedItems, AReleasedRestartItemSavesTheRestartPointOfItsRecord) {
  // Here 6 is the released kind, and o_time is not a time but the direction to restart in.
  ITEM_SUB00 rec = row(1, 6, 2, 3);
  rec.t_rno = 1;
  rec.t_mcn = 700;
  rec.t_yofs = -30.0f;
  rows({rec});
  OBJWORK* parent = placed(UG_TYPE_ITEM_SUB, 0, 2, 1300, 0.0f, true, 7);
  hero->bun1 = 4;
  UgItemChildSet(parent, &tekidata.item_sub00[0], 1);
  ASSERT_EQ(released().size(), 1u);
  frame(released()[0]);
  EXPECT_EQ(restartData.flag, 1);
  EXPECT_EQ(restartData.rno, 1);
  EXPECT_EQ(restartData.mcn, 700);
  EXPECT_EQ(restartData.ypos, -30.0f);
  EXPECT_EQ(restartData.pirmode, 4);
  EXPECT_EQ(restartData.pirdir, 3) << "o_time as the direction";
  EXPECT_EQ(released()[0]->bun0, UG_IS_COLLECTED) << "kind 6 is taken wherever it is";
}

TEST_F(PlacedItems, ALineGoesStraightToTheGs) {
  testutil::GsTrace trace;
  int a[4] = {100 << 4, 50 << 4, 7, 0}, b[4] = {300 << 4, 80 << 4, 9, 0};
  _ugDraw2DLine(a, b, 0x800000ffu, 0x8000ff00u);
  std::vector<testutil::GsWrite> kicks;
  for (const testutil::GsWrite& w : trace.writes)
    if (w.reg == SCE_GS_XYZ2 || w.reg == SCE_GS_RGBAQ || w.reg == SCE_GS_PRIM) kicks.push_back(w);
  // One PRIM write is followed by a colour and a vertex for each end, 1 + 2 * 2 = 5. The colour
  // must come before its vertex, because the XYZ2 write kicks the vertex with the colour set at
  // that moment.
  ASSERT_EQ(kicks.size(), 5u);
  EXPECT_EQ(kicks[0].value & 0x7ff, gspk::prim(gspk::PRIM_LINE, gspk::PRIM_IIP));
  // Only the low 32 bits of RGBAQ hold the colour; the upper half is Q.
  EXPECT_EQ(kicks[1].value & 0xffffffffu, 0x800000ffu);
  EXPECT_EQ(kicks[2].value, gspk::xyz(100 << 4, 50 << 4, 7));
  EXPECT_EQ(kicks[3].value & 0xffffffffu, 0x8000ff00u);
  EXPECT_EQ(kicks[4].value, gspk::xyz(300 << 4, 80 << 4, 9));
}

TEST(ItemMotion, ThrowVelocityAndRoutePoints) {
  // Each axis gets distance / cnt, and y also loses 0.25 * cnt / 2 for the pull. Over 60 frames x
  // is 120 / 60 = 2 and y is -7.5; over 10 frames y is 40 / 10 - 1.25 = 2.75. A cnt of 0 counts as
  // 1, which gives 5 and -0.125.
  const struct {
    int cnt;
    float start[4], end[4];
    float spd[3];
  } cases[] = {
      {60, {0, 0, 0, 1}, {120, 0, -60, 1}, {2.0f, -7.5f, -1.0f}},
      {10, {0, -40, 0, 1}, {0, 0, 0, 1}, {0.0f, -(1.25f - 4.0f), 0.0f}},
      {0, {0, 0, 0, 1}, {5, 0, 0, 1}, {5.0f, -0.125f, 0.0f}},
  };
  for (const auto& c : cases) {
    float s[4] = {};
    float a[4], b[4];
    std::copy(std::begin(c.start), std::end(c.start), a);
    std::copy(std::begin(c.end), std::end(c.end), b);
    Uggetv0Spd(c.cnt, a, b, s, 0.25f);
    for (int k = 0; k < 3; ++k) EXPECT_FLOAT_EQ(s[k], c.spd[k]) << c.cnt << " " << k;
  }
}

}  // namespace
