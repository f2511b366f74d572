/*
 * Checks the switch flags and the objects that set them: first the bit functions on a bare array,
 * then the id functions on the stage's flag sets, and last whole switches stepped frame by frame.
 * The fixture loads parameter rows, places a switch and strikes it with a bullet; the tests follow
 * the phase in pad1, the flags, the event word and the console lines. Rows must be loaded before a
 * switch is placed, since its option picks the row.
 */
#include "stage/ugswitch.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "stage/ugdraw.h"
#include "stage/ugitemse.h"
#include "stage/ugout.h"
#include "stage/ugsub.h"
#include "stage/ugzako.h"
#include "tests/stage/item_fixture.h"

namespace {

using testutil::ItemStage;

// The table starts at group -1, so group g is found at g + 1. Groups -1 and 9 are out of range and
// give -1.
TEST(SwitchFlags, GroupsAndBitFlags) {
  const int tops[] = {-1, 0, 0, 64, 16, 32, 48, 96, 96, 96, -1};
  for (int g = -1; g <= 9; ++g) EXPECT_EQ(UgGetSwIDTop(g), tops[g + 1]) << "group " << g;

  // An id is split into a word and a bit: 33 is bit 1 of word 1, and 2047 is bit 31 of word 63,
  // the last one.
  s32 buf[64] = {};
  ugsetBitFlag(33, buf, 1);
  ugsetBitFlag(2047, buf, 1);
  EXPECT_EQ(buf[1], 2);
  EXPECT_EQ(static_cast<u32>(buf[63]), 0x80000000u);
  EXPECT_EQ(uggetBitFlag(33, buf, 1), 1);
  EXPECT_EQ(uggetBitFlag(32, buf, 1), 0);
  ugresetBitFlag(33, buf, 1);
  EXPECT_EQ(buf[1], 0);
  buf[2] = 0x00000a50;
  EXPECT_EQ(uggetBitFlag2(64 + 4, buf, 1), 5) << "the 4-bit field from bit 4";
}

struct SwitchTable : ItemStage {
  void SetUp() override {
    ItemStage::SetUp();
    // start() gave the stage and area sets.
    ASSERT_NE(UgSIDBufp, nullptr);
  }

  static ITEM_SWIT00 row(int id, int cnt, int x_time, int o_time = 0, int o_mcn = 0) {
    ITEM_SWIT00 r{};
    r.out = id;
    r.cnt = cnt;
    r.x_time = x_time;
    r.o_rno = 0;  // part 1 on route 0
    r.o_mcn = o_mcn;
    r.o_time = o_time;
    return r;
  }
  void rows(const std::vector<ITEM_SWIT00>& struck, const std::vector<ITEM_SWIT01>& near = {}) {
    tools::PlacementSection s;
    s.set(TS_ITEM_SWIT00, struck);
    s.set(TS_ITEM_SWIT01, near);
    section(s);
  }
  // A struck switch of kind sp from row option on route 0 at x; run up to
  // its common step.
  OBJWORK* make(int option, int sp, float x) {
    OBJWORK* o = placed(0x4101, option, sp, x, 0.0f, true);
    for (int i = 0; i < 3; ++i) frame(o);
    EXPECT_EQ(o->bun0, 3);
    return o;
  }
  // The frame's console lines but the sound pass's (the test has no sound
  // data).
  std::string frame(OBJWORK* o) {
    std::string out;
    for (const std::string& l : testutil::lines_of(console([&] { o->stat1 == 0x4102 ? I_Swit01(o) : I_Swit00(o); })))
      if (l.rfind("sereq", 0) != 0) out += l + "\n";
    return out;
  }
  std::string frames(OBJWORK* o, int n) {
    std::string out;
    // A switch that has removed itself has stat0 0 and must not be stepped again.
    for (int i = 0; i < n && o->stat0 != 0; ++i) out += frame(o);
    return out;
  }
  // A strike costs one frame: the bullet is put on the part, the switch steps once, and the bullet
  // leaves so that later frames do not hit again. The frame counts in the tests start after this
  // step.
  std::string strike(OBJWORK* o, int part) {
    strike_at(part_of(o, part)->pos);
    const std::string out = frame(o);
    bullet_away();
    return out;
  }
  static SW_WORK* part_of(OBJWORK* o, int i) { return &UgSwitchParts(o)[i]; }
  static float top_scale(OBJWORK* o, int i) { return UgGetSfx(part_of(o, i)->dbp.get())->ScaleVector[0]; }
};

TEST_F(SwitchTable, SettingResettingAndTheEventWord) {
  EXPECT_EQ(UgGetSwitchID(), 0);
  // Setting writes the id with bit 0x1000 into the event word, and resetting writes the bare id,
  // so the word tells both the last id and what happened to it.
  EXPECT_EQ(console([] { EXPECT_EQ(UgSetSwitchID(0x45), 0x1045); }), "switch id 45\n");
  EXPECT_EQ(UggetSwitchFlag(0x45), 1);
  EXPECT_EQ(UggetSwitchFlag2(0x45), 1);
  // The group's start is added to the number: 16 + 0x35 is 69, or 0x45, the id set above.
  EXPECT_EQ(UgGetSwitchFlag(3, 0x35), 1) << "group 3 starts at 16";
  EXPECT_EQ(UggetSwitchID(), 0x1045);
  UgReSetSwitchID(0x45);
  EXPECT_EQ(UggetSwitchFlag(0x45) + UggetSwitchFlag2(0x45), 0);
  EXPECT_EQ(UgGetSwitchID(), 0x45);

  // Ids outside the sets are ignored with a line.
  for (int bad : {-1, 2048}) {
    const std::string out = console([bad] { EXPECT_EQ(UgSetSwitchID(bad), 0); });
    EXPECT_EQ(out, "UgSetSwitchID: switch id " + std::to_string(bad) + " ignored\n");
    EXPECT_EQ(UgGetSwitchID(), 0x45);
  }
  EXPECT_EQ(UggetSwitchFlag(5000), 0);

  // The toggle sets unless the id's bit of the restart word is set.
  UgSwSwitchID(0x21);
  EXPECT_EQ(UggetSwitchFlag(0x21), 1);
  UgSwSwitchID(0x21);
  EXPECT_EQ(UggetSwitchFlag(0x21), 1) << "the toggle reads the restart word, not the id";
  ugitemSwitchflag = 1 << 1;
  UgSwSwitchID(0x21);
  EXPECT_EQ(UggetSwitchFlag(0x21), 0);
  EXPECT_EQ(UgGetSwitchID(), 0x21);

  // The group setter reports the number alone.
  UgSetSwitchFlag(5, 3);
  EXPECT_EQ(UggetSwitchFlag(48 | 3), 1);
  EXPECT_EQ(UgGetSwitchID(), 0x1003);
}

// Each part marks its own bit in mask. The call returns 7 while parts are missing and 2 when the
// set is complete, which sets the id; the part counts 0 and 5 return 0 and leave mask alone.
// Taking marks back clears the id once no part is left marked.
TEST_F(SwitchTable, CombinedIdsSetWhenEveryPartIsMarked) {
  int mask = 0;
  EXPECT_EQ(UgSetCSwitchID(0x30, &mask, 3, 0), 7);
  EXPECT_EQ(UgSetCSwitchID(0x30, &mask, 3, 2), 7);
  EXPECT_EQ(UggetSwitchFlag(0x30), 0);
  const std::string out = console([&] { EXPECT_EQ(UgSetCSwitchID(0x30, &mask, 3, 1), 2); });
  EXPECT_EQ(out, "switch id 30\nid 1 30\nhit 1030\n");
  UgReSetCSwitchID(0x30, &mask, 3, 1);
  EXPECT_EQ(UggetSwitchFlag(0x30), 1) << "two parts still marked";
  UgReSetCSwitchID(0x30, &mask, 3, 0);
  UgReSetCSwitchID(0x30, &mask, 3, 2);
  EXPECT_EQ(UggetSwitchFlag(0x30), 0);
  EXPECT_EQ(UgGetSwitchID(), 0x30);

  mask = 0;
  for (int max : {0, 5}) {
    EXPECT_EQ(UgSetCSwitchID(0x31, &mask, max, 0), 0) << max;
    EXPECT_EQ(mask, 0);
  }
  EXPECT_EQ(UgSetCSwitchID(0x31, &mask, 1, 0), 2) << "one part completes at once";
}

// pad1 goes from 0, idle, through the pulse in 1 to 2 and 3. The pulse lasts 52 frames, in which
// the top model shrinks from 2.75 towards 2.0 on a sine: at frame 26 it is 2.75 - 0.75 * sin(45
// degrees), about 2.22. Phase 2 ends within 30 frames, and in phase 3 the part neither turns nor
// takes a strike.
TEST_F(SwitchTable, AOneShotSpinsUpPulsesAndStaysOn) {
  rows({row(0x10, 1, 0)});
  OBJWORK* o = make(0, 24, 1100);
  SW_WORK* p = part_of(o, 0);
  EXPECT_EQ(p->type, 0x118);
  EXPECT_FLOAT_EQ(p->pos[0], 1100.0f);
  EXPECT_TRUE(p->dsp && p->dbp) << "base and top models";
  const float idle = p->rot[1];
  frame(o);
  EXPECT_NEAR(p->rot[1] - idle, UG_PI / 64.0f, 1e-6f) << "the idle spin";

  EXPECT_EQ(strike(o, 0), "switch id 10\n");
  EXPECT_EQ(UggetSwitchFlag(0x10), 1);
  EXPECT_EQ(UgGetSwitchID(), 0x1010);
  EXPECT_EQ(p->pad1, 1);
  EXPECT_FLOAT_EQ(top_scale(o, 0), 2.75f);
  EXPECT_EQ(requests(o, 2080), 1);
  frames(o, 26);
  EXPECT_EQ(top_scale(o, 0), static_cast<float>(2.75 - 0.75 * std::sin(26.0 / 52.0 * M_PI / 2.0)));
  frames(o, 25);
  EXPECT_EQ(p->pad1, 1);
  frame(o);
  EXPECT_EQ(p->pad1, 2);
  frames(o, 30);
  EXPECT_EQ(p->pad1, 3);
  const float still = p->rot[1];
  EXPECT_EQ(strike(o, 0), "");
  frames(o, 10);
  EXPECT_EQ(p->rot[1], still);
  EXPECT_EQ(p->pad1, 3);
}

TEST_F(SwitchTable, ATwoPartTimedSwitchNeedsBothPartsWithinTheirTimes) {
  rows({row(0x11, 2, 300, 300, 1150)});
  OBJWORK* o = make(0, 25, 1100);
  EXPECT_FLOAT_EQ(part_of(o, 1)->pos[0], 1150.0f);
  EXPECT_EQ(part_of(o, 1)->type, 0x119);

  EXPECT_EQ(strike(o, 0), "");
  EXPECT_EQ(o->reg1, 1);
  frames(o, 100);
  EXPECT_EQ(strike(o, 1), "switch id 11\nid 1 11\nhit 1011\n");
  EXPECT_EQ(UggetSwitchFlag(0x11), 1);
  EXPECT_EQ(part_of(o, 0)->pad1, 32);
  EXPECT_EQ(part_of(o, 1)->pad1, 32);
  frames(o, 3 + 52 + 30);
  EXPECT_EQ(part_of(o, 0)->pad1, 37);
  EXPECT_EQ(part_of(o, 1)->pad1, 37);
  frames(o, 400);
  EXPECT_EQ(UggetSwitchFlag(0x11), 1) << "a completed switch stays on";

  // The other order, too late: part 0 runs out before part 1 is struck.
  OBJWORK* late = make(0, 25, 1100);
  // The first switch left id 0x11 set, and a switch placed while its id is set starts in the on
  // state. Clearing the id and both phases by hand gives this one an idle start.
  UgReSetSwitchID(0x11);
  late->bun0 = 3;
  for (int i = 0; i < 2; ++i) part_of(late, i)->pad1 = 0;
  strike(late, 0);
  frames(late, 300 + 42 + 1);
  EXPECT_EQ(part_of(late, 0)->pad1, 5);
  EXPECT_EQ(late->reg1, 0) << "the part's mark is taken back";
  const std::string out = strike(late, 1);
  EXPECT_EQ(out, "");
  // Bit 1 alone is marked, because part 0's mark has expired; a mask of 3 would have completed the
  // pair.
  EXPECT_EQ(late->reg1, 2);
  EXPECT_EQ(UggetSwitchFlag(0x11), 0);
}

TEST_F(SwitchTable, ATimedPartSwaysUntilItsTimeRunsOut) {
  // After the 42-frame pulse a part with less than 60 frames left skips the
  // slow sway; with exactly 60 left the sway has no length and is passed.
  const struct { int time, after_pulse, next; } cases[] = {{100, 3, 3}, {101, 3, 3}, {102, 2, 3}, {200, 2, 2}};
  // Worked through: 100 - 42 = 58 and 101 - 42 = 59 go straight to phase 3, 102 - 42 = 60 enters
  // phase 2 and leaves it one frame later, and 200 - 42 = 158 stays in it.
  std::vector<ITEM_SWIT00> r;
  for (const auto& c : cases) r.push_back(row(0x40, 1, c.time));
  rows(r);
  for (size_t k = 0; k < r.size(); ++k) {
    OBJWORK* o = make(static_cast<int>(k), 25, 1100);
    SW_WORK* p = part_of(o, 0);
    strike(o, 0);
    frames(o, 41);
    EXPECT_EQ(p->pad1, 1) << cases[k].time;
    frame(o);
    EXPECT_EQ(p->pad1, cases[k].after_pulse) << cases[k].time;
    frame(o);
    EXPECT_EQ(p->pad1, cases[k].next) << cases[k].time;
    // Dividing by a sway length of 0 would leave NaN in the rotation.
    EXPECT_TRUE(std::isfinite(p->rot[2]));
    if (cases[k].next == 2) {
      // A strike while it sways starts its time again.
      frames(o, 5);
      strike(o, 0);
      EXPECT_EQ(p->pad1, 1) << cases[k].time;
      EXPECT_EQ(p->tmp[2], 0.0f) << cases[k].time;
      frames(o, 42);
    }
    // Time up: the id goes and the part ends idle, off.
    frames(o, cases[k].time + 42);
    EXPECT_EQ(UggetSwitchFlag(0x40), 0) << cases[k].time;
    EXPECT_EQ(UgGetSwitchID(), 0x40);
    EXPECT_EQ(p->pad1, 0) << cases[k].time;
    // The next case stands at the same x, so this switch has to be gone before that one is struck.
    UgKillObj(o, ItemSwitchDrawDieT);
  }
}

TEST_F(SwitchTable, AToggleSetsEveryTimeItIsStruck) {
  rows({row(0x13, 1, 0)});
  OBJWORK* o = make(0, 26, 1100);
  SW_WORK* p = part_of(o, 0);
  EXPECT_EQ(strike(o, 0), "switch id 13\n");
  EXPECT_EQ(requests(o, 2093) + requests(o, 2081), 2);
  const float roll = p->rot[0];
  frames(o, 41);
  // 42 frames of 0.0747998 add up to pi, so the pulse is half a roll.
  EXPECT_NEAR(p->rot[0] - roll, 41 * 0.0747998f, 1e-4f);
  EXPECT_EQ(p->pad1, 1);
  frame(o);
  EXPECT_EQ(p->pad1, 0);
  // The flag is cleared by hand so that the set made by the second strike can be seen.
  UgReSetSwitchID(0x13);
  EXPECT_EQ(strike(o, 0), "switch id 13\n");
  EXPECT_EQ(UggetSwitchFlag(0x13), 1);
}

// An id already set puts the part into phase 64 as it is made. Kind 24 then stands still while 25
// and 26 spin, and a strike takes the timed kind 25 out of that phase.
TEST_F(SwitchTable, ASwitchFoundOnStartsOnAndOnlyTheTimedPartReacts) {
  rows({row(0x20, 1, 0), row(0x20, 1, 120), row(0x20, 1, 0)});
  UgSetSwitchID(0x20);
  const struct {
    int sp;
    bool spins, reacts;
  } cases[] = {{24, false, false}, {25, true, true}, {26, true, false}};
  for (int k = 0; k < 3; ++k) {
    OBJWORK* o = make(k, cases[k].sp, 1100);
    SW_WORK* p = part_of(o, 0);
    EXPECT_EQ(p->pad1, 64) << cases[k].sp;
    const float r0 = p->rot[1];
    frame(o);
    EXPECT_EQ(p->rot[1] != r0, cases[k].spins) << cases[k].sp;
    strike(o, 0);
    EXPECT_EQ(p->pad1 != 64, cases[k].reacts) << cases[k].sp;
    UgKillObj(o, ItemSwitchDrawDieT);
  }
}

TEST_F(SwitchTable, AProximitySwitchSetsItsIdEveryFrameNearTheHero) {
  ITEM_SWIT01 near{};
  near.out = 0x12;
  rows({}, {near, near});
  OBJWORK* o = placed(0x4102, 0, 0, 1200, 0.0f, true);
  EXPECT_EQ(count_line(frames(o, 3), "switch id 12"), 3);
  UgReSetSwitchID(0x12);
  OBJWORK* far = placed(0x4102, 1, 0, 1300, 0.0f, true);
  EXPECT_EQ(frames(far, 3), "");
  EXPECT_EQ(UgGetSwitchID(), 0x12);
}

// The fallback has to limit the models as well: part 0 gets its top model and part 1 gets none.
TEST_F(SwitchTable, PartCountsOutsideOneToThreeReadAsOne) {
  rows({row(0x10, 5, 0), row(0x10, 0, 0)});
  for (int option : {0, 1}) {
    OBJWORK* o = placed(0x4101, option, 24, 1100, 0.0f, true);
    const std::string out = frame(o);
    EXPECT_TRUE(has_line(out, option == 0 ? "switch 10: 5 parts read as 1" : "switch 10: 0 parts read as 1")) << out;
    EXPECT_TRUE(part_of(o, 0)->dbp);
    EXPECT_FALSE(part_of(o, 1)->dbp);
    UgKillObj(o, ItemSwitchDrawDieT);
  }
}

TEST_F(SwitchTable, LeavingTheRangeRemovesTheSwitchAndItsModels) {
  rows({row(0x10, 3, 0)});
  OBJWORK* o = make(0, 24, 1100);
  // With the hero this far off, a single frame is enough to end the switch and free its slot.
  hero_at(0, 9000);
  EXPECT_TRUE(has_line(frame(o), "eff end"));
  EXPECT_EQ(o->stat0, 0);
}

}  // namespace
