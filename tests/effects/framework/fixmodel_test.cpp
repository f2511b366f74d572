/*
 * Builds small strip models at one place in emulated memory, starts effect records from them and
 * checks the records as set up, their life under repeated cvObjFunc calls, and what DrEffObjFunc
 * draws. Drawing tests call cvEff2Begin first, since each model group is expected to end by
 * putting back the state that call sets. Register checks trace the GS writes, while the picture
 * tests compare frame memory with golden images. The fixture drops the area's own drawing records,
 * so what is counted, traced or pictured comes from the models.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "effects/framework/cveffect.h"
#include "effects/framework/cvfixmodel.h"
#include "effects/framework/cvobjfunc.h"
#include "effects/framework/cvtexmanager.h"
#include "effects/framework/cvxsi.h"
#include "platform/console.h"
#include "platform/display/image.h"
#include "platform/graph/gstypes.h"
#include "platform/gs/gs.h"
#include "tests/common/globals_guard.h"
#include "tests/effects/framework/pass_fixture.h"
#include "tests/platform/gs_test_util.h"
#include "tests/platform/gs_trace.h"
#include "tests/system/picture_memory.h"
#include "tools/lib/effect_writer.h"
#include "tools/lib/sample_area_effects.h"
#include "tools/lib/strip_writer.h"
#include "world/drawof.h"

namespace {

using gs::Psm;

// Models are written here one over the other, so a test can use only the one it built last.
constexpr u32 kModelAt = 0x00300000;

class FixedModels : public testutil::DrawingEffectWorld {
 protected:
  // Only the models draw: the records of the area start, the star pool's
  // and the screen distortion's, are let go.
  void SetUp() override {
    // The base set-up starts the records dropped below, so it has to run first.
    DrawingEffectWorld::SetUp();
    for (_objwork& o : ObjWorkBuff)
      if (o.stat0 == 6 && (o.stat1 == 20 || o.stat1 == 62)) o.stat0 = 0;
  }

  static CBasicModel::CHeader* in_memory(const std::vector<uint8_t>& bytes) {
    return reinterpret_cast<CBasicModel::CHeader*>(testutil::in_memory(bytes, kModelAt));
  }
  // Repeats one quad for every group; 0 groups still gives a header, but with nothing to draw.
  static CBasicModel::CHeader* quads(u32 tag, int groups) {
    return in_memory(tools::build_strip_model(tag, std::vector<tools::StripGroup>(groups, tools::strip_quad(30))));
  }
  // The cast is unchecked: T has to be the class that the record's start function made.
  template <class T>
  static T* obj(_objwork* objw) {
    return static_cast<T*>(objw->Work.get());
  }
  // The middle 256 x 128 of the half drawn.
  static display::Image middle() {
    // Column 192 is (640 - 256) / 2 and row 48 is (224 - 128) / 2. Alpha is forced to 0xff, so the
    // comparison sees colour alone.
    display::Image img(256, 128);
    const gs::LocalMemory& vram = platform::console().gs->memory();
    // FBP counts pages of 2048 words and the memory is addressed in blocks of 64 words, hence the
    // factor of 32.
    const u32 frame = GameGbl.db.draw02.frame2.FBP * 32;
    for (int y = 0; y < 128; ++y)
      for (int x = 0; x < 256; ++x) img.at(x, y) = vram.read(Psm::CT32, frame, 10, 192 + x, 48 + y) | 0xff000000u;
    return img;
  }
  // The frame black and its Z cleared, then the effect pass.
  static void draw_pass() {
    gs::LocalMemory& vram = platform::console().gs->memory();
    const u32 frame = GameGbl.db.draw02.frame2.FBP * 32;
    for (int y = 0; y < 224; ++y)
      for (int x = 0; x < 640; ++x) vram.write(Psm::CT32, frame, 10, x, y, 0);
    cvEff2Begin();
    DrEffObjFunc(ObjWorkBuff);
  }

  // As a member, the guard is built before SetUp and destroyed after TearDown, so it spans the
  // tests that load through the manager.
  testutil::GlobalsGuard guard_{CXsiManager::m_instance};
};

// Two points are enough to give bounds: x runs from -10 to 20, y from 0 to 40, and z is 5 for
// both, so the box is flat. Both corners get a w of 1.
TEST_F(FixedModels, BoundsBecomeTheClipBox) {
  tools::StripGroup g;
  tools::StripPoints s(2);
  s[0].x = -10;
  s[0].y = 0;
  s[0].z = 5;
  s[1].x = 20;
  s[1].y = 40;
  s[1].z = 5;
  g.strips = {s};
  _objwork* objw = cvSetFixedModel(in_memory(tools::build_strip_model(XSI_TAG_OBJ, {g})));
  ASSERT_NE(objw, nullptr);
  const CClipBox& box = obj<CObjFixedModel>(objw)->m_clipbox;
  EXPECT_EQ((std::vector<float>{box.m_min.x, box.m_min.y, box.m_min.z, box.m_min.w}),
            (std::vector<float>{-10.0f, 0.0f, 5.0f, 1.0f}));
  EXPECT_EQ((std::vector<float>{box.m_max.x, box.m_max.y, box.m_max.z, box.m_max.w}),
            (std::vector<float>{20.0f, 40.0f, 5.0f, 1.0f}));
  EXPECT_EQ(box.m_enable, 1);
  EXPECT_EQ(box.m_level, 1);
  EXPECT_EQ(box.Lwm(), nullptr);
  EXPECT_EQ(objw->stat1, 48);
  EXPECT_EQ(objw->DrEff, &CObjFixedModelManager::DrEff);
  EXPECT_EQ((std::vector<float>{objw->posi[0], objw->posi[1], objw->posi[2], objw->posi[3]}),
            (std::vector<float>{0, 0, 0, 1.0f}));
}

TEST_F(FixedModels, StaysUntilItsRecordIsDeleted) {
  _objwork* objw = cvSetFixedModel(quads(XSI_TAG_OBJ, 1));
  cvObjFunc(objw);
  EXPECT_EQ(objw->bun0, 1);
  for (int i = 0; i < 100; ++i) cvObjFunc(objw);
  EXPECT_EQ(objw->bun0, 1);
  EXPECT_EQ(effect_records(), 1);
  // Setting bun0 to 2 only asks for the end; the record stays in the list until the next cvObjFunc
  // call frees it.
  objw->bun0 = 2;
  cvObjFunc(objw);
  EXPECT_EQ(effect_records(), 0);
}

TEST_F(FixedModels, NoFreeRecordStartsNothing) {
  // Any record with a stat0 other than 0 counts as taken. Both start functions then return null,
  // which a caller has to expect.
  for (auto& o : ObjWorkBuff) o.stat0 = 1;
  EXPECT_EQ(cvSetFixedModel(quads(XSI_TAG_OBJ, 1)), nullptr);
  EXPECT_EQ(cvSetPt0706_0Model(quads(XSI_TAG_PPT, 1)), nullptr);
}

TEST_F(FixedModels, EachGroupIsItsOwnPacketWithThePassStateAfterIt) {
  CBasicModel::CHeader* h = quads(XSI_TAG_OBJ, 2);
  InitXsi_Obj(h);
  // The pass state is sent before the trace opens, so the lists below hold only what the models
  // write.
  cvEff2Begin();
  testutil::GsTrace gs;
  DrEffObjFunc(ObjWorkBuff);
  EXPECT_EQ(gs.values_of(SCE_GS_ALPHA_2), (std::vector<u64>{0x44, 0x48, 0x44, 0x48}));
  EXPECT_EQ(gs.values_of(SCE_GS_TEST_2), (std::vector<u64>{0x73001, 0x70000, 0x73001, 0x70000}));
  // Each fan's first two vertices only set up the kick (XYZF3).
  EXPECT_EQ(gs.values_of(SCE_GS_XYZF2).size() + gs.values_of(SCE_GS_XYZF3).size(), 8u);
}

// Without groups not even the pass state is sent again, so the trace stays wholly empty.
TEST_F(FixedModels, AModelWithoutGroupsDrawsNothing) {
  cvSetFixedModel(quads(XSI_TAG_OBJ, 0));
  cvEff2Begin();
  testutil::GsTrace gs;
  DrEffObjFunc(ObjWorkBuff);
  EXPECT_TRUE(gs.writes.empty());
}

TEST_F(FixedModels, ScrollWaitsForItsStartThenRuns300Frames) {
  _objwork* objw = cvSetPt0706_0Model(quads(XSI_TAG_PPT, 1));
  ASSERT_NE(objw, nullptr);
  EXPECT_EQ(objw->stat1, 49);
  auto* m = obj<CObjPt0706_0Model>(objw);
  for (int i = 0; i < 50; ++i) cvObjFunc(objw);
  EXPECT_EQ(objw->bun0, 0) << "no StartScroll: it waits";
  EXPECT_EQ((std::vector<float>{m->m_scroll[0].x, m->m_scroll[0].y, m->m_scroll[1].x, m->m_scroll[1].y}),
            (std::vector<float>{0.0f, 0.85f, 1.0f, 1.0f}));

  // From here each run moves the window up, the first one included: 0.85 over 300 runs is about
  // 0.0028 a run.
  CObjPt0706_0Model::StartScroll(objw);
  float last = m->m_scroll[0].y;
  for (int i = 0; i < 300; ++i) {
    cvObjFunc(objw);
    ASSERT_EQ(objw->bun0, 1) << "run " << i + 1;
    ASSERT_LT(m->m_scroll[0].y, last);
    last = m->m_scroll[0].y;
  }
  // After 300 runs less than one further step is left above 0. The lower edge has moved along with
  // the upper one, from 1.0 to 0.15, so the window keeps its height.
  EXPECT_GT(m->m_scroll[0].y, 0.0f);
  EXPECT_LE(m->m_scroll[0].y, CObjPt0706_0Model::SPEED);
  EXPECT_NEAR(m->m_scroll[1].y, 0.15f, 0.0001f);
  // Run 301 changes bun0 but not the window, and run 302 frees the record. The object m points to
  // belongs to the record, so it is not read after that.
  cvObjFunc(objw);
  EXPECT_EQ(objw->bun0, 2) << "the 301st run ends it";
  EXPECT_EQ(m->m_scroll[0].y, last);
  cvObjFunc(objw);
  EXPECT_EQ(effect_records(), 0);
}

TEST_F(FixedModels, TexturedModelPicture) {
  load_area_textures();
  InitXsi_Obj(quads(XSI_TAG_OBJ, 1));
  draw_pass();
  gstest::expect_golden(middle(), "effects/fixed_model");
}

TEST_F(FixedModels, ScrollWindowPictureHalfWay) {
  load_area_textures();
  CXsiManager::Instance()->Load(testutil::in_memory(
      tools::build_effect_model_pack({tools::build_strip_model(XSI_TAG_PPT, {tools::strip_quad(30)})}), kModelAt));
  // The pack's single PPT model is found under index 3, and the test starts its record itself.
  CBasicModel::CHeader* h = CXsiManager::Instance()->Data(3);
  ASSERT_NE(h, nullptr);
  _objwork* objw = cvSetPt0706_0Model(h);
  draw_pass();
  const display::Image start = middle();
  CObjPt0706_0Model::StartScroll(objw);
  // Half of the 300 runs bring the window's upper edge from 0.85 to about 0.425. The next
  // draw_pass blackens the frame again, so the two pictures do not blend.
  for (int i = 0; i < 150; ++i) cvObjFunc(objw);
  draw_pass();
  const display::Image half = middle();
  EXPECT_FALSE(start == half) << "the window moved";
  gstest::expect_golden(half, "effects/scroll_half");
}

}  // namespace
