// The event scenes' numbered effects: starting, moving and ending them by
// number through the effect table.
#include <gtest/gtest.h>

#include <vector>

#include "effects/environment/cvbubblea.h"
#include "effects/fire/cvsmokeb.h"
#include "effects/framework/cveffect.h"
#include "effects/framework/cvfixmodel.h"
#include "effects/framework/cvflaera.h"
#include "effects/framework/cvobject.h"
#include "effects/framework/cvpteffect.h"
#include "effects/framework/cvxsi.h"
#include "tests/common/console_capture.h"
#include "tests/common/game_memory.h"
#include "tests/common/globals_guard.h"
#include "tests/effects/framework/pass_fixture.h"
#include "tests/system/picture_memory.h"
#include "tools/lib/strip_writer.h"

namespace {

// Where the banner test places its model in the console's memory.
constexpr u32 kModelAt = 0x00300000;

// Each test starts effects by number and then looks at both sides: the record or object that runs,
// and the table node that lets a later locate or delete find it.
class PtEffects : public testutil::DrawingEffectWorld {
 protected:
  // Holds for flares A and B alike, since both keep a CObjFlaerA behind their record. Use it on no
  // other effect, as the cast is unchecked.
  static CObjFlaerA* flaer(_objwork* objw) { return static_cast<CObjFlaerA*>(objw->Work.get()); }
  static PtEffectManager::Node* node(int i) { return &PtEffectManager::Instance()->m_table[i]; }
  // An id of 0 marks a free node, so nodes_of(0) counts the free ones.
  static int nodes_of(int id) {
    int n = 0;
    for (int i = 0; i < PtEffectManager::TABLE_SIZE; ++i) n += node(i)->m_id == id;
    return n;
  }
  alignas(16) float at_[4] = {10.0f, -20.0f, 30.0f, 1.0f};
  // The banner test clears the model manager and writes an entry into it, hence the guard on this
  // global.
  testutil::GlobalsGuard guard_{CXsiManager::m_instance};
};

// Each start takes the first free node, even for a number already running. A delete ends one
// effect, the one in the lowest node, and frees that node, so the second flare needs a delete of
// its own.
TEST_F(PtEffects, OneNumberStartedTwiceNeedsTwoDeletes) {
  _objwork* first = cvSetPtEffect(1, at_);
  _objwork* second = cvSetPtEffect(1, at_);
  ASSERT_NE(first, nullptr);
  ASSERT_NE(second, nullptr);
  EXPECT_EQ(node(0)->m_objw.get(), first);
  EXPECT_EQ(node(1)->m_objw.get(), second);

  cvDeletePtEffect(1);
  // Deleting does not free the record: it moves the flare to its end phase with a negative alpha
  // speed, and the flare fades out from there.
  EXPECT_EQ(first->bun0, 2) << "the first flare finishes";
  EXPECT_EQ(flaer(first)->m_alpha_speed, -1);
  EXPECT_NE(second->bun0, 2) << "the other runs on";
  EXPECT_EQ(nodes_of(1), 1);

  cvDeletePtEffect(1);
  EXPECT_EQ(second->bun0, 2);
  EXPECT_EQ(nodes_of(1), 0);
  cvDeletePtEffect(1);  // nothing left: nothing happens
}

TEST_F(PtEffects, FlareBFadesTwiceAsFastAndBothFollowLocate) {
  _objwork* b = cvSetPtEffect(3, at_);
  ASSERT_NE(b, nullptr);
  alignas(16) float to[4] = {-5.0f, 6.0f, -7.0f, 1.0f};
  cvLocatePtEffect(3, to);
  // Only x, y and z are compared.
  EXPECT_EQ(std::vector<float>(b->posi, b->posi + 3), std::vector<float>(to, to + 3));
  cvDeletePtEffect(3);
  EXPECT_EQ(flaer(b)->m_alpha_speed, -2);
}

TEST_F(PtEffects, SmokeIsKeptMovedAndEnded) {
  _objwork* s = cvSetPtEffect(6, at_);
  ASSERT_NE(s, nullptr);
  EXPECT_EQ(node(0)->m_id, 6);
  alignas(16) float to[4] = {100.0f, 0.0f, 0.0f, 1.0f};
  cvLocatePtEffect(6, to);
  EXPECT_EQ(s->posi[0], 100.0f);
  cvDeletePtEffect(6);
  EXPECT_EQ(s->bun0, 2);
  EXPECT_EQ(nodes_of(6), 0);
}

// Numbers that give no record never take a node: their delete finds none.
TEST_F(PtEffects, NumbersWithoutARecordTakeNoNode) {
  testutil::begin_capture();
  fontDispID = 5;
  for (int id : {0, 2, 4, 5, 7, 17, -1}) EXPECT_EQ(cvSetPtEffect(id, at_), nullptr) << id;
  fontDispID = 0;
  const std::string out = testutil::end_capture();
  EXPECT_NE(out.find("PT0100_RINGLT\n"), std::string::npos);
  for (int i = 0; i < PtEffectManager::TABLE_SIZE; ++i) EXPECT_EQ(node(i)->m_id, 0) << i;
  // Neither number has a node, so both calls must return without touching a record.
  cvDeletePtEffect(7);
  cvLocatePtEffect(2, at_);
}

// Bubbles have no record in ObjWorkBuff. Their node keeps the emitter in m_data and leaves m_objw
// null, so code that walks the nodes must not count on a record.
TEST_F(PtEffects, BubblesRiseAtTheirFixedPointAndReturnNoRecord) {
  struct Case {
    int id;
    float x, z;
  } const cases[] = {{11, -3.5f, -257.0f}, {13, -197.5f, 139.0f}, {16, 175.0f, 170.0f}};
  for (const Case& c : cases) {
    EXPECT_EQ(cvSetPtEffect(c.id, at_), nullptr) << c.id;
    // The start returned null, so the node is the one way to reach the emitter.
    PtEffectManager::Node* n = PtEffectManager::Instance()->Search(c.id);
    ASSERT_NE(n, nullptr) << c.id;
    EXPECT_EQ(n->m_objw.get(), nullptr);
    auto* e = static_cast<CObjBubbleA*>(n->m_data.get());
    ASSERT_NE(e, nullptr);
    EXPECT_EQ((std::vector<float>{e->m_center.x, e->m_center.y, e->m_center.z}), (std::vector<float>{c.x, 100.0f, c.z}))
        << c.id << ": the given point is not used";
    EXPECT_EQ(e->m_area, 160.0f);
    // The height is a y coordinate, not a length: 400 less than the centre's 100, which gives
    // -300.
    EXPECT_EQ(e->m_height, 100.0f - 400.0f);
    EXPECT_EQ(e->m_stat0, 1);
    cvDeletePtEffect(c.id);
    // No update has run since the start, so no bubble is out and the delete can stop the emitter
    // at once.
    EXPECT_EQ(e->m_stat0, 0) << "stopped, with nothing left in flight";
    EXPECT_EQ(PtEffectManager::Instance()->Search(c.id), nullptr);
  }
}

TEST_F(PtEffects, BannersComeFromTheAreaModelsAndScrollWhenEnded) {
  // Emptied first, so that number 8 has no model to show and must neither start nor take a node.
  CXsiManager::Instance()->Clear();
  EXPECT_EQ(cvSetPtEffect(8, at_), nullptr) << "an empty entry starts nothing";
  EXPECT_EQ(nodes_of(8), 0);

  const std::vector<uint8_t> bytes = tools::build_strip_model(XSI_TAG_PPT, {tools::strip_quad(30)});
  // Number 9 draws the model of this entry, so it must be filled before the start.
  CXsiManager::Instance()->m_data[CXsiManager::PPT_FIRST + 1] =
      reinterpret_cast<CBasicModel::CHeader*>(testutil::in_memory(bytes, kModelAt));
  _objwork* m = cvSetPtEffect(9, at_);
  ASSERT_NE(m, nullptr);
  EXPECT_EQ(m->stat1, CObjPt0706_0Model::STAT1);
  // Copied before the locate call, because the record itself is what that call might change.
  const std::vector<float> was(m->posi, m->posi + 3);
  alignas(16) float far[4] = {999.0f, 999.0f, 999.0f, 1.0f};
  cvLocatePtEffect(9, far);
  EXPECT_EQ(std::vector<float>(m->posi, m->posi + 3), was) << "locate moves no model";
  EXPECT_EQ(m->bun0, 0);
  cvDeletePtEffect(9);
  // A banner's delete moves it to phase 1, where flares and smoke go to phase 2, so bun0 has to be
  // read by the kind of effect.
  EXPECT_EQ(m->bun0, 1) << "its picture starts to slide";
}

TEST_F(PtEffects, AFullTableStartsUnregisteredAndAnAreaStartEmptiesIt) {
  // No effect is started as 99 here; the number just makes each node look taken, so the search for
  // a free one fails.
  for (int i = 0; i < PtEffectManager::TABLE_SIZE; ++i) node(i)->m_id = 99;
  _objwork* f = cvSetPtEffect(1, at_);
  ASSERT_NE(f, nullptr) << "it runs";
  cvDeletePtEffect(1);
  EXPECT_NE(f->bun0, 2) << "but cannot be ended by number";

  // Resets each id to 0, which drops the 99s and makes the whole table free again.
  cvAreaInit();
  EXPECT_EQ(nodes_of(0), PtEffectManager::TABLE_SIZE);
  EXPECT_EQ(PtEffectManager::Instance()->Search(99), nullptr);
}

TEST_F(PtEffects, WithoutItsNodesTheTableStartsEffectsAndForgetsThem) {
  // Takes blocks of the table's size until none is left, so that the initialisation below cannot
  // get its nodes. The flare started afterwards still finds memory for its own object.
  while (!cvMemFailed(getmem(PtEffectManager::TABLE_SIZE * static_cast<int>(sizeof(PtEffectManager::Node))))) {
  }
  testutil::begin_capture();
  // The captured text is dropped, as the null table below is what counts.
  cvPtEffectManagerInitialize();
  testutil::end_capture();
  EXPECT_FALSE(PtEffectManager::Instance()->m_table);
  _objwork* f = cvSetPtEffect(1, at_);
  ASSERT_NE(f, nullptr);
  // With a null table, locate and delete must return before they look at a node. The flare runs
  // on, and its phase shows that the delete never reached it.
  cvLocatePtEffect(1, at_);
  cvDeletePtEffect(1);
  EXPECT_NE(f->bun0, 2);
}

}  // namespace
