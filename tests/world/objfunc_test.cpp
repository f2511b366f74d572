#include "world/objfunc.h"

#include <gtest/gtest.h>

#include <vector>

#include "world/drawof.h"
#include "world/objrfunc.h"

namespace {

std::vector<int> ran;
void (*on_run)(OBJWORK*) = nullptr;

int slot_of(OBJWORK* o) { return static_cast<int>(o - ObjWorkBuff); }
void record(OBJWORK* o) {
  ran.push_back(slot_of(o));
  if (on_run) on_run(o);
}
void record_other(OBJWORK* o) { ran.push_back(1000 + slot_of(o)); }

// Families 3 and 5 record the slots they run; everything else is untouched.
class ObjPool : public testing::Test {
 protected:
  void SetUp() override {
    saved_[0] = ObjJTbl[3];
    saved_[1] = ObjJTbl[5];
    saved_[2] = objrfunc::ObjJTbl[1];
    ObjJTbl[3] = record;
    ObjJTbl[5] = record_other;
    InitAllObjWork(ObjWorkBuff, OBJ_POOL_SIZE);
    ran.clear();
    on_run = nullptr;
  }
  void TearDown() override {
    ObjJTbl[3] = saved_[0];
    ObjJTbl[5] = saved_[1];
    objrfunc::ObjJTbl[1] = saved_[2];
    InitAllObjWork(ObjWorkBuff, OBJ_POOL_SIZE);
  }
  static OBJWORK* live(int slot, s16 prty, s16 family = 3) {
    OBJWORK* o = &ObjWorkBuff[slot];
    o->stat0 = family;
    o->prty = prty;
    return o;
  }
  static int frame() {
    SortObjWork(ObjWorkBuff, OBJ_POOL_SIZE);
    return ObjFunc(ObjWorkBuff);
  }

 private:
  OBJJFUNC saved_[3];
};

TEST_F(ObjPool, LogicRunsByDescendingPriorityWithTiesInPoolOrder) {
  struct Case {
    std::vector<std::pair<int, s16>> slots;  // slot, priority
    std::vector<int> order;
  };
  const Case cases[] = {
      {{}, {}},
      {{{5, 0}, {9, 3}, {12, 0}}, {9, 5, 12}},
      {{{2, -1}, {3, 0}, {4, -300}}, {3, 2, 4}},
      {{{0, 1}, {1, 2}, {2, 3}, {127, 4}}, {127, 2, 1, 0}},
      {{{10, 128}, {11, 128}, {12, 128}}, {10, 11, 12}},
  };
  for (const Case& c : cases) {
    InitAllObjWork(ObjWorkBuff, OBJ_POOL_SIZE);
    ran.clear();
    for (auto [slot, prty] : c.slots) live(slot, prty);
    EXPECT_EQ(frame(), static_cast<int>(c.order.size()));
    EXPECT_EQ(ran, c.order);
    EXPECT_EQ(obj_id[c.order.size()], -1);
  }
}

TEST_F(ObjPool, SlotsFreedOrClaimedDuringTheFrame) {
  live(1, 10);
  live(2, 5);
  on_run = [](OBJWORK* o) {
    if (slot_of(o) != 1) return;
    InitObjWork(&ObjWorkBuff[2]);  // frees the slot that runs next
    ObjWorkBuff[40].stat0 = 3;     // claims one: it waits for the next sort
  };
  EXPECT_EQ(frame(), 2);
  EXPECT_EQ(ran, (std::vector<int>{1}));

  // Freed and claimed again by another family before its turn: it runs at the
  // old object's place with its new family.
  InitAllObjWork(ObjWorkBuff, OBJ_POOL_SIZE);
  ran.clear();
  live(1, 10);
  live(2, 5);
  live(3, 0);
  on_run = [](OBJWORK* o) {
    if (slot_of(o) != 1) return;
    InitObjWork(&ObjWorkBuff[2]);
    ObjWorkBuff[2].stat0 = 5;
  };
  frame();
  EXPECT_EQ(ran, (std::vector<int>{1, 1002, 3}));
}

TEST_F(ObjPool, SearchFindsTheFirstFreeSlot) {
  for (int i = 0; i < OBJ_POOL_SIZE; ++i) live(i, 0);
  EXPECT_EQ(SearchOBJWORK(ObjWorkBuff, OBJ_POOL_SIZE), nullptr) << "full pool";

  // The only free slot is the last: its callbacks are cleared, nothing else.
  OBJWORK* last = &ObjWorkBuff[127];
  last->stat0 = 0;
  last->Draw = record;
  last->Pers = record;
  last->bun0 = 7;
  last->prty = 9;
  EXPECT_EQ(SearchOBJWORK(ObjWorkBuff, OBJ_POOL_SIZE), last);
  EXPECT_FALSE(last->Draw);
  EXPECT_FALSE(last->Pers);
  EXPECT_EQ(last->bun0, 7);
  EXPECT_EQ(last->prty, 9);
  EXPECT_EQ(SearchOBJWORK(ObjWorkBuff, 127), nullptr) << "only the first n_objw slots";
  EXPECT_EQ(SearchOBJWORK(ObjWorkBuff, 0), nullptr);
}

TEST_F(ObjPool, EmptyFamilyRowsAreNeverCalled) {
  live(3, 0, 4);   // row 4 is empty
  live(4, 0, 12);  // past the table
  live(5, 0, 3);
  EXPECT_EQ(frame(), 3);
  EXPECT_EQ(ran, (std::vector<int>{5}));
}

TEST_F(ObjPool, FamilyOneDispatchesByType) {
  objrfunc::ObjJTbl[1] = record;
  live(6, 0, 1)->stat1 = 1;
  live(7, 0, 1)->stat1 = 0;  // type 0 does nothing
  frame();
  EXPECT_EQ(ran, (std::vector<int>{6}));
}

std::vector<std::pair<char, int>> drawn;
void draw(OBJWORK* o) { drawn.push_back({'d', slot_of(o)}); }
void mirror(OBJWORK* o) { drawn.push_back({'m', slot_of(o)}); }
void effect(OBJWORK* o) { drawn.push_back({'e', slot_of(o)}); }

TEST_F(ObjPool, DrawPassesWalkThePoolInOrder) {
  drawn.clear();
  live(100, 99)->Draw = draw;  // priority plays no part
  live(3, 0)->Draw = draw;
  live(4, 0);                  // no callback
  ObjWorkBuff[5].Draw = draw;  // freed with its callback still set
  live(6, 0)->DrMir = mirror;
  ObjWorkBuff[6].DrEff = effect;
  DrawObjFunc(ObjWorkBuff);
  DrMirObjFunc(ObjWorkBuff);
  DrEffObjFunc(ObjWorkBuff);
  EXPECT_EQ(drawn, (std::vector<std::pair<char, int>>{{'d', 3}, {'d', 100}, {'m', 6}, {'e', 6}}));
}

}  // namespace
