// The actors' models: the records from the block pools, the model objects of
// the stage's model data, their placement, motion and size variants, the
// mirror pass's copy and the map-object controllers' forwarding set.
#include "events/tspomel.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "render/light.h"
#include "render/outline.h"
#include "render/sfxmime.h"
#include "render/sfxmot.h"
#include "tests/events/actor_fixture.h"
#include "tools/lib/model_writer.h"
#include "tools/lib/sample_scenes.h"

namespace {

// A quarter turn in radians. The constant is short of pi by less than 1e-6, well inside the 1e-5
// tolerance of the placement test.
constexpr float kQuarter = 3.141592f / 2.0f;

// Fixture for records that carry the jointed sample model. A record from walker() belongs to the
// test, which gives it back with ts_pomel_workDel; draw() stands for one frame of the actor's
// life.
class ActorModel : public testutil::ActorTest {
 protected:
  // A record with model 500 at (0, 0, 300) in front of the camera, walking.
  HOT* walker() {
    HOT* m = ts_pomel_workGet();
    // A failed ASSERT can only return from a void function, so this helper reports the failure,
    // returns null and leaves the ASSERT to its caller.
    EXPECT_NE(m, nullptr);
    if (m == nullptr) return nullptr;
    ts_pomel_modelinit2(m, tools::kSampleJointedModel);
    EXPECT_NE(m->pSfx.get(), nullptr);
    ts_to_setpos(m, 0.0f, 0.0f, 300.0f);
    ts_to_setrot(m, 0.0f, 0.0f, 0.0f);
    ts_pomel_motionSetN(m, tools::kSampleWalk);
    return m;
  }
  // A frame of the model: placed, then drawn.
  static void draw(HOT* m) {
    rvPathReset();
    ts_pomel_motion(m, 0);
    ts_pomel_modeldraw2(m);
  }
};

TEST_F(ActorModel, DeletingNoRecordDoesNothingAndARecordWithoutAModelIsOnlyFreed) {
  ts_pomel_workDel(nullptr);

  HOT* bare = ts_pomel_workGet();
  ASSERT_NE(bare, nullptr);
  EXPECT_EQ(bare->pSfx.get(), nullptr) << "a zeroed record";
  ts_pomel_workDel(bare);
  EXPECT_EQ(ts_pomel_workGet(), bare) << "its block is free again";
}

TEST_F(ActorModel, DeletingARecordErasesItsModelObject) {
  HOT* m = walker();
  ASSERT_NE(m, nullptr);
  // Kept as an address to compare and not to be followed: the object behind it is gone after
  // ts_pomel_workDel.
  SFXOBJ* first = m->pSfx;
  ts_pomel_workDel(m);
  HOT* again = walker();
  ASSERT_NE(again, nullptr);
  EXPECT_EQ(again->pSfx.get(), first) << "the object's pages were given back";
}

TEST_F(ActorModel, ARecordOfNoFreeBlockIsNullWithALine) {
  std::vector<HOT*> held;
  testutil::begin_capture();
  // The bound keeps the loop finite should the pool not run dry; the check on held.size() then
  // tells the two endings apart.
  for (int i = 0; i < 100000; ++i) {
    HOT* m = ts_pomel_workGet();
    if (m == nullptr) break;
    held.push_back(m);
  }
  const std::string out = testutil::end_capture();
  ASSERT_LT(held.size(), 100000u);
  EXPECT_NE(out.find("No Memory!!!!!!(pomel:getmem)\n"), std::string::npos) << out;
  // Each block taken goes back, so the pool is not left empty.
  for (HOT* m : held) ts_pomel_workDel(m);
}

TEST_F(ActorModel, AModelMissingFromTheDataLeavesTheRecordWithout) {
  HOT* m = ts_pomel_workGet();
  ASSERT_NE(m, nullptr);
  testutil::begin_capture();
  // Model 77 is not in the stage's data. The record is still set up, as the Scale of 1 shows, but
  // its object pointer stays null, and the calls below have to cope with that.
  ts_pomel_modelinit2(m, 77);
  testutil::end_capture();
  EXPECT_EQ(m->pSfx.get(), nullptr);
  EXPECT_EQ(m->Scale, 1.0f);
  // Everything on it is safe and draws nothing.
  ts_pomel_motionSet(m, 1);
  ts_pomel_modelsizeCHG(m, 2);
  ts_pomel_modelscale(m, 2.0f);
  EXPECT_EQ(ts_pomel_motion(m, 0), 0);
  EXPECT_EQ(kicks([&] {
              EXPECT_EQ(ts_pomel_modeldraw2(m), 0);
              ts_pomel_modeldrawMir(m);
            }),
            0);
  EXPECT_EQ(ts_pomel_motionGetFMAX(m), 0.0f);
  ts_pomel_workDel(m);
}

TEST_F(ActorModel, SizeVariantsChooseTheirConditionMask) {
  HOT* m = walker();
  ASSERT_NE(m, nullptr);
  const struct {
    int size;
    u32 mask;
  } cases[] = {{0, 1}, {1, 2}, {2, 4}, {3, 8}, {4, 8}, {5, 8}, {-1, 8}};
  // Sizes 0 to 3 give 1 << size, so size 2 gives 4. The sizes 4, 5 and -1 share the mask of size
  // 3, while the record keeps the number it was given, unclamped.
  for (const auto& c : cases) {
    EXPECT_EQ(static_cast<u32>(ts_pomel_sizemask(c.size)), c.mask) << c.size;
    ts_pomel_modelsizeCHG(m, c.size);
    EXPECT_EQ(m->Size, c.size);
    EXPECT_EQ(m->pSfx->Condition, c.mask) << c.size;
  }
  // A motion started keeps the variant's mask.
  ts_pomel_modelsizeCHG(m, 1);
  // Spoiled on purpose: the 2 expected below can then come only from ts_pomel_motionSet working
  // the mask out again for size 1.
  m->pSfx->Condition = 0xff;
  ts_pomel_motionSet(m, tools::kSampleJump);
  EXPECT_EQ(m->pSfx->Condition, 2u);
}

TEST_F(ActorModel, ThePlacementTurnsAboutZThenXThenYThenMoves) {
  // Rotation (x, y, z) in quarter turns, a direction in, where it points.
  const struct {
    float rx, ry, rz;
    float in[3], out[3];
  } cases[] = {
      {1, 0, 0, {0, 1, 0}, {0, 0, 1}},  // +y to +z
      {0, 0, 1, {1, 0, 0}, {0, 1, 0}},  // +x to +y
      {0, 1, 0, {0, 0, 1}, {1, 0, 0}},  // +z to +x
      {1, 0, 1, {1, 0, 0}, {0, 0, 1}},  // Z first (to +y), then X: X first would give +y
      {0, 1, 1, {1, 0, 0}, {0, 1, 0}},  // Z to +y, which Y keeps: Y first would give -z
      {1, 1, 0, {0, 1, 0}, {1, 0, 0}},  // X to +z, then Y to +x: Y first would give +z
  };
  // Building the matrix needs only the Base values, so a plain record without a model object will
  // do.
  HOT m{};
  for (const auto& c : cases) {
    m.Base.Rot[0] = c.rx * kQuarter;
    m.Base.Rot[1] = c.ry * kQuarter;
    m.Base.Rot[2] = c.rz * kQuarter;
    m.Base.Trans[0] = 5.0f;
    m.Base.Trans[1] = 6.0f;
    m.Base.Trans[2] = 7.0f;
    m.Base.Trans[3] = 1.0f;
    ts_pomel_GetLCMatYXZ(&m);
    // With w at 0 the vector is a direction and the translation does not touch it. The translation
    // is checked apart from it, in row 3 of the matrix.
    FVECTOR v = {c.in[0], c.in[1], c.in[2], 0.0f}, out;
    sceVu0ApplyMatrix(out, m.Base.LcMtx, v);
    for (int i = 0; i < 3; ++i) EXPECT_NEAR(out[i], c.out[i], 1e-5) << c.rx << c.ry << c.rz << " [" << i << "]";
    EXPECT_EQ(m.Base.LcMtx[3][0], 5.0f);
    EXPECT_EQ(m.Base.LcMtx[3][1], 6.0f);
    EXPECT_EQ(m.Base.LcMtx[3][2], 7.0f);
    EXPECT_EQ(m.Base.LcMtx[3][3], 1.0f);
  }
}

TEST_F(ActorModel, AStoppingMotionEndsWithItsEndFlag) {
  HOT* m = walker();
  ASSERT_NE(m, nullptr);
  ts_pomel_motionSetN(m, tools::kSampleJump);
  EXPECT_GT(ts_pomel_motionGetFMAX(m), 0.0f);
  int ended = 0;
  // The loop stops at the first frame whose ret is 1. Frames count from 1, so ended still being 0
  // afterwards means that the motion did not stop within 60 frames.
  for (int f = 1; f <= 60 && ended == 0; ++f) {
    draw(m);
    if (m->ret == 1) ended = f;
  }
  EXPECT_GT(ended, 0) << "the jump stops";
  ts_pomel_motionSetFrm(m, 3.0f);
  EXPECT_EQ(ts_pomel_motionGetFrm(m), 3.0f);
  ts_pomel_workDel(m);
}

TEST_F(ActorModel, APausedDrawHoldsTheFrame) {
  HOT* m = walker();
  ASSERT_NE(m, nullptr);
  for (int f = 0; f < 5; ++f) draw(m);
  const float at = ts_pomel_motionGetFrm(m);
  GameGbl.pause_flag = 1;
  draw(m);
  EXPECT_EQ(ts_pomel_motionGetFrm(m), at) << "the game's pause";
  // The game's pause is lifted before the second half, so that only the record's own pause can
  // hold the frame there.
  GameGbl.pause_flag = 0;
  ts_pomel_motionPause(m, 1);
  ts_pomel_motion(m, 0);
  ts_pomel_modeldraw(m, 1);
  EXPECT_EQ(ts_pomel_motionGetFrm(m), at) << "its own pause, held";
  ts_pomel_workDel(m);
}

TEST_F(ActorModel, AMirrorDrawLeavesTheMotionOutlineAndLipsAsTheyWere) {
  HOT* m = walker();
  ASSERT_NE(m, nullptr);
  // The track has to lie in main memory, since the model keeps a pointer to it, which is compared
  // after the mirror pass.
  s16* track = ee_ptr<s16>(testutil::to_main(tools::sample_lip_track(0)));
  ts_pomel_lips(m, track);
  for (int f = 0; f < 6; ++f) draw(m);
  SFXOBJ* o = m->pSfx;
  ASSERT_NE(o->pMime.get(), nullptr);
  const float frame = ts_pomel_motionGetFrm(m);
  const s16 flag = o->OutLineFlag, pause = o->Pause;
  const u8* status = o->LineEnv.status;
  std::vector<s16> lines;
  // The object is a chain of records linked by pObjSub, each with its own parts. Both walks use
  // the same order, so the two lists can be compared entry by entry.
  for (SFXOBJ* r = o; r; r = r->pObjSub)
    for (int j = 0; j < r->PartsNum; ++j) lines.push_back(r->pParts[j].OutLine);
  const s16 ind = o->pMime->VmimeInd;
  const float cnt = o->pMime->VmimeCnt;

  rvPathReset();
  // Without this check the test would also pass if the mirror pass drew nothing, as the state
  // would then be unchanged anyway.
  EXPECT_GT(kicks([&] { ts_pomel_modeldrawMir(m); }), 0) << "the copy was drawn";

  EXPECT_EQ(ts_pomel_motionGetFrm(m), frame);
  EXPECT_EQ(o->OutLineFlag, flag);
  EXPECT_EQ(o->Pause, pause);
  EXPECT_EQ(o->LineEnv.status.get(), status);
  std::vector<s16> after;
  for (SFXOBJ* r = o; r; r = r->pObjSub)
    for (int j = 0; j < r->PartsNum; ++j) after.push_back(r->pParts[j].OutLine);
  EXPECT_EQ(after, lines);
  EXPECT_EQ(o->pMime->pVmime.get(), track);
  EXPECT_EQ(o->pMime->VmimeInd, ind);
  EXPECT_EQ(o->pMime->VmimeCnt, cnt);

  // The model's next draw moves on from where it was.
  draw(m);
  // A pause left behind by the mirror pass would show here as a frame that stands still.
  EXPECT_NE(ts_pomel_motionGetFrm(m), frame);
  ts_pomel_lipsOFF(m);
  EXPECT_EQ(o->pMime->pVmime.get(), nullptr);
  ts_pomel_workDel(m);
}

TEST_F(ActorModel, AMirrorDrawWithoutAFreeBlockDrawsNothing) {
  HOT* m = walker();
  ASSERT_NE(m, nullptr);
  draw(m);
  // The copy's block: the object and, per record and part, what it saves.
  int records = 0, parts = 0;
  for (SFXOBJ* r = m->pSfx; r; r = r->pObjSub) {
    records += 1;
    parts += r->PartsNum;
  }
  // The size has to follow what the mirror pass allocates. Two records with five parts between
  // them make sizeof(SFXOBJ) + 16 + 10 bytes. If this came out larger than the real request, a
  // smaller free block could remain and the copy would still be drawn.
  const int bytes = static_cast<int>(sizeof(SFXOBJ)) + 8 * records + 2 * parts;
  std::vector<u32> held;
  testutil::begin_capture();
  for (int i = 0; i < 100000; ++i) {
    const u32 a = getmem(bytes);
    if (a == 0xffffffffu || a == 0) break;
    held.push_back(a);
  }
  testutil::end_capture();
  rvPathReset();
  // The ordinary draw still works with those blocks gone, so the 0 that follows is due to the
  // copy's missing block and not to the model.
  EXPECT_GT(kicks([&] { draw(m); }), 0) << "the model itself is drawn";
  EXPECT_EQ(kicks([&] { ts_pomel_modeldrawMir(m); }), 0);
  for (u32 a : held) freemem(ee_ptr<void>(a));
  ts_pomel_workDel(m);
}

TEST_F(ActorModel, TheControllersSetScalesClipsAndLightsForOneDraw) {
  // The controllers' own records (ts_to_workget) may be lent by a test of
  // theirs: this one takes the actors'.
  HOT* m = ts_pomel_workGet();
  ASSERT_NE(m, nullptr);
  ts_to_modelinit2(m, tools::kSampleJointedModel);
  ASSERT_NE(m->pSfx.get(), nullptr);
  ts_to_setscale(m, 6.4f);
  EXPECT_EQ(m->Scale, 6.4f);
  EXPECT_EQ(m->pSfx->ScaleVector[0], 6.4f);
  // Clipping is switched on first, so that the 0 below is the work of ts_to_modelclip.
  ts_pomel_modelclip(m, 1);
  ts_to_modelclip(m);
  EXPECT_EQ(m->pSfx->ClipFlag, 0);
  ts_to_setpos(m, 1.0f, 2.0f, 300.0f);
  ts_to_setrot(m, 0.0f, 0.5f, 0.0f);
  EXPECT_EQ(m->Base.Trans[2], 300.0f);
  EXPECT_EQ(m->Base.Rot[1], 0.5f);
  // The record points at these two locals from here on, so it has to be freed before they go out
  // of scope, as it is at the end of the test.
  FMATRIX own_n, own_c;
  sceVu0UnitMatrix(own_n);
  sceVu0UnitMatrix(own_c);
  m->pNormalLight = &own_n;
  m->pLightColor = &own_c;
  ts_to_motion(m, 0);
  ts_to_modeldrawRL(m, 0);
  EXPECT_EQ(m->pNormalLight.get(), &own_n) << "the record's lights come back";
  EXPECT_EQ(m->pLightColor.get(), &own_c);
  ts_to_modeldrawF(m);
  EXPECT_EQ(m->pSfx->OutLineFlag, 0) << "drawn with the outline off";
  ts_pomel_workDel(m);
}

TEST_F(ActorModel, TheViewersBufferKeepsTheModelsInsideIt) {
  // Read before ts_pomel_init, because the viewer's buffer is expected to start where the free
  // area starts now and to reach 0x100000 bytes from there.
  const u32 top = buffstartptr;
  testutil::begin_capture();
  ts_pomel_init();
  testutil::end_capture();
  const u32 buff = top, end = top + 0x100000;
  // Runs of the largest size until none is left: each lies in the buffer.
  int runs = 0;
  for (int i = 0; i < 10000; ++i) {
    const u_int a = GetMem(SFX_RUN_MAX * SFX_PAGE_BYTES);
    if (a == 0) break;
    ++runs;
    EXPECT_GE(a, buff);
    // The end of the run is checked as well as its start: a run may begin inside the buffer and
    // still reach past it.
    EXPECT_LE(a + SFX_RUN_MAX * SFX_PAGE_BYTES, end) << "run " << runs;
  }
  EXPECT_GT(runs, 0);
  // The runs are not freed one by one. Setting the system up again on PsfxWorkBuff takes the
  // models away from the viewer's buffer.
  SfxSystemInit(PsfxWorkBuff);
}

TEST_F(ActorModel, TheScreenTakesTheGameCamerasMatrices) {
  sceVu0UnitMatrix(GameGbl.wvm);
  sceVu0UnitMatrix(GameGbl.vsm);
  sceVu0UnitMatrix(GameGbl.wsm);
  // Each matrix gets a different value in a different column, so two matrices copied into each
  // other's place would be noticed.
  GameGbl.wvm[3][0] = 1.0f;
  GameGbl.vsm[3][1] = 2.0f;
  GameGbl.wsm[3][2] = 3.0f;
  ts_pomel_setM();
  EXPECT_EQ(Scr.WvMtx[3][0], 1.0f);
  EXPECT_EQ(Scr.VsMtx[3][1], 2.0f);
  EXPECT_EQ(Scr.WsMtx[3][2], 3.0f);
}

}  // namespace
