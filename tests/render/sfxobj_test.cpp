/*
 * Checks the life of a model object: building it from container data into work pages, choosing,
 * clipping and drawing its records, and returning the pages. Objects come either from build(),
 * which takes a model directly, or from GetSfxObjectData, which looks one up in the pack given to
 * SetSfxData and also applies its clip and shadow values. Drawing is observed from outside through
 * the GS register writes a GsTrace collects, where texture uploads show which records were drawn,
 * and through MotionCnt, which shows whether the motion was evaluated. Further tests cover CLUT
 * blending, textures tied to action frames, shared motions and the refusal of bad input.
 */
#include "render/sfxobj.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "platform/console.h"
#include "platform/graph/gstypes.h"
#include "render/gsenv.h"
#include "render/packet.h"
#include "render/sfxworld.h"
#include "system/gamework.h"
#include "tests/common/console_capture.h"
#include "tests/platform/gs_trace.h"
#include "tests/render/sfx_fixture.h"
#include "tools/lib/fhm.h"

namespace {

using sfxtest::ModelTest;
using testutil::GsTrace;

// GS blocks the texture uploads of a draw went to, in order.
std::vector<u64> upload_blocks(const GsTrace& t) {
  // The destination block of a transfer is the 14-bit field that starts at bit 32 of BITBLTBUF.
  std::vector<u64> out;
  for (const u64 v : t.values_of(SCE_GS_BITBLTBUF)) out.push_back((v >> 32) & 0x3fff);
  return out;
}

// A 2 x 2 32-bit picture at block dbp.
tools::GmsImage small_image(int dbp) {
  tools::GmsImage im;
  im.dbp = dbp;
  im.psm = SCE_GS_PSMCT32;
  im.w = im.h = 2;
  // Two by two pixels of four bytes each make 16 bytes.
  im.pixels.assign(16, 0x40);
  return im;
}

class ModelObjects : public ModelTest {
 protected:
  void SetUp() override {
    // The fixture's own set-up runs first, then DMA and the GS environment are prepared, because
    // these tests send real draw packets.
    ModelTest::SetUp();
    rvInitDma();
    rvGsInitEnv();
  }
};

TEST_F(ModelObjects, AJointedModelIsOneBlockOfRecordsPartsAndJoints) {
  SFXOBJ* top = build(tools::sample_jointed_model());
  ASSERT_NE(top, nullptr);
  SFXOBJ* hat = top->pObjSub;
  ASSERT_NE(hat, nullptr);
  EXPECT_EQ(hat->pObjSub.get(), nullptr);
  EXPECT_EQ(ee_addr(top), SfxWorkBuff);
  EXPECT_EQ(top->pObjTop.get(), top);
  EXPECT_EQ(hat->pObjTop.get(), top);

  // Record, parts, motion and joints follow each other on 16-byte steps.
  const u32 parts = ee_addr(top) + 160;
  // The sizes are spelled out as numbers so that a change of a structure's layout fails here: a
  // record takes 160 bytes, a part 352 and the motion 544.
  EXPECT_EQ(ee_addr(top->pParts.get()), parts);
  EXPECT_EQ(ee_addr(top->pMot.get()), parts + 4 * 352);
  EXPECT_EQ(ee_addr(top->pMot->pBaseCoord.get()), parts + 4 * 352 + 544);
  // The base coordinate comes before the joints, so four joints use five COORD entries and the
  // second record starts right after pCoord[3].
  EXPECT_EQ(top->pMot->pCoord.get(), top->pMot->pBaseCoord.get() + 1);
  EXPECT_EQ(ee_addr(hat), ee_addr(top->pMot->pCoord.get() + 4));
  EXPECT_EQ(MemFlag[0], 1) << "one page holds it all";
  ASSERT_NE(top->pMime.get(), nullptr);
  EXPECT_EQ(ee_addr(top->pMime.get()), ee_addr(hat->pParts.get() + 1)) << "the morph record comes last";

  EXPECT_EQ(hat->pMot.get(), top->pMot.get()) << "an empty motion container shares the top's";
  EXPECT_EQ(hat->GmsAdrs.get(), top->GmsAdrs.get()) << "an empty texture container uses the top's";
  // Each record has its own flag bit, which Condition is tested against. The starting Condition of
  // 1 selects the first record alone.
  EXPECT_EQ(top->Flag, 1u);
  EXPECT_EQ(hat->Flag, 2u);
  EXPECT_EQ(top->Condition, 1u);
  EXPECT_EQ(top->pMot->CoordNum, 4);
  EXPECT_EQ(top->pMot->ActNum, 1);
  EXPECT_EQ(top->pMot->ActNumMax, 3);
  EXPECT_EQ(top->Cbp, tools::kSampleClutBlock);
  for (SFXOBJ* o : {top, hat}) {
    // These are the values of a model built directly. One taken from a pack gets them replaced by
    // the pack's row.
    EXPECT_EQ(o->ClipOffset, -15.0f);
    EXPECT_EQ(o->ClipZone, 50.0f);
    EXPECT_EQ(o->pMime.get(), top->pMime.get()) << "one morph record for the chain";
    EXPECT_EQ(o->OutLineFlag, 1);
    EXPECT_EQ(o->pLightColor.get(), &Light3.LightColor);
  }
  // The first record has an environment block and takes its outline settings from there. The
  // second has none and falls back to the defaults.
  EXPECT_EQ(top->LineEnv.status.get(), reinterpret_cast<u8*>(top->EnvAdrs->outline));
  EXPECT_EQ(hat->EnvAdrs.get(), nullptr);
  EXPECT_EQ(hat->LineEnv.status.get(), OutLineStatusDef);
  EXPECT_EQ(top->LineEnv.partsmax, 3u);

  const PARTS& body = top->pParts[tools::kSampleBodyPart];
  EXPECT_EQ(body.type, SFX_PARTS_SKIN);
  EXPECT_EQ(body.jblock_num, 2);
  EXPECT_EQ(body.vert_num, 20);
  EXPECT_EQ(body.prim_num, 3);
  EXPECT_EQ(body.SpecType, 1);
  EXPECT_EQ(body.OutLine, 3);
  EXPECT_EQ(body.gs_tex0, tools::sample_jointed_tex0());
  EXPECT_EQ(top->pParts[0].type, SFX_PARTS_FIX);
  EXPECT_EQ(top->pParts[0].jblock_adrs.get(), nullptr);
}

TEST_F(ModelObjects, PartsEnvironmentIsSevenContext2Writes) {
  SFXOBJ* o = build(tools::sample_jointed_model());
  const PARTS& p = o->pParts[0];
  const u64* q = reinterpret_cast<const u64*>(p.GsEnv);
  // The index counts quadwords: one GIF tag and seven register writes.
  EXPECT_EQ(p.GsEnvInd, 8);
  // The low 15 bits of a GIF tag are its loop count, and the register descriptor 0xe selects
  // address-and-data mode, in which each quadword names its own register.
  EXPECT_EQ(q[0] & 0x7fff, 7u);
  EXPECT_EQ(q[1], 0xeu);
  const u64 want[7][2] = {{tools::sample_jointed_tex0(), SCE_GS_TEX0_2},
                          {0x60, SCE_GS_TEX1_2},
                          {0x50003, SCE_GS_TEST_2},
                          {0x7F00000064, SCE_GS_ALPHA_2},
                          {0x3A00008C, SCE_GS_ZBUF_2},
                          {1, SCE_GS_FBA_2},
                          {0, SCE_GS_CLAMP_2}};
  for (int i = 0; i < 7; ++i) {
    // Two 64-bit words of tag come first. After them each pair holds the value and then the
    // register address, so write i sits at q[2 + 2 * i].
    EXPECT_EQ(q[2 + 2 * i], want[i][0]) << i;
    EXPECT_EQ(q[3 + 2 * i], want[i][1]) << i;
  }
}

TEST_F(ModelObjects, AStaticModelHasOneRecordAndNoClipTest) {
  // A second sub-model is ignored when the first has no motion.
  tools::SubModel s;
  s.geometry = sfxtest::quad_geometry();
  s.textures = tools::build_texture_container({{small_image(0x3480)}});
  const tools::Bytes sub = tools::build_sub_model(s);
  SFXOBJ* o = build(tools::build_model({sub, sub}));
  ASSERT_NE(o, nullptr);
  EXPECT_EQ(o->pObjSub.get(), nullptr);
  // The motion record exists even without joints, so code may read pMot without testing for a
  // static model.
  EXPECT_EQ(o->pMot->CoordNum, 0);
  sfxtest::ModelTest::place_at(o, 0, 0, -500);  // behind the camera
  // The clip check does report the model as off screen. ModelDraw draws it regardless, because the
  // test is not applied to a model without joints.
  ASSERT_EQ(SfxObjBallClipCheck(o), 1);
  GsTrace t;
  ModelDraw(o);
  EXPECT_EQ(upload_blocks(t), std::vector<u64>{0x3480}) << "drawn all the same";
}

TEST_F(ModelObjects, ConditionChoosesTheRecordsDrawnAndAnimated) {
  struct Case {
    short condition;
    int records;
    float frame;
  } cases[] = {{0, 0, 0.0f}, {1, 1, 1.0f}, {2, 1, 1.0f}, {-1, 2, 1.0f}};
  for (const Case& c : cases) {
    // The work area is set up afresh for each case, so objects of earlier cases do not use up
    // pages.
    SfxSystemInit(PsfxWorkBuff);
    SFXOBJ* o = build(tools::sample_jointed_model());
    place_at(o, 0, 0, 500);
    SetObjCondition(o, c.condition);
    GsTrace t;
    ModelDraw(o);
    // Each drawn record loads the images and the CLUT variations (two pictures each).
    EXPECT_EQ(upload_blocks(t).size(), 4u * static_cast<size_t>(c.records)) << c.condition;
    // With both records drawn the count is still 1 and not 2. Evaluating a shared motion once for
    // each record would play it at double speed.
    EXPECT_EQ(o->pMot->Mb[0].MotionCnt, c.frame) << "records sharing a motion evaluate it once";
  }
}

TEST_F(ModelObjects, GetSfxObjectDataAppliesThePacksClipAndShadowRow) {
  SetSfxData(place(tools::sample_model_pack()));
  SFXOBJ* o = GetSfxObjectData(tools::kSampleJointedModel);
  ASSERT_NE(o, nullptr);
  EXPECT_EQ(o->ObjNum, tools::kSampleJointedModel);
  for (SFXOBJ* r = o; r; r = r->pObjSub) {
    // The pack's row replaces the built-in -15 and 50, and it must reach every record of the
    // chain.
    EXPECT_EQ(r->ClipOffset, -30.0f);
    EXPECT_EQ(r->ClipZone, 60.0f);
    EXPECT_EQ(r->ShadowType, tools::kGroundShadow);
    EXPECT_EQ(r->ShadowRange, tools::kShadowDepth);
  }
  // One capture spans the three failing calls, so the expected text also fixes the order and
  // number of the messages. The empty entry is reported by SetSfxObject, the other two by the
  // lookup.
  testutil::begin_capture();
  EXPECT_EQ(GetSfxObjectData(7), nullptr) << "an empty entry";
  EXPECT_EQ(GetSfxObjectData(SFX_CLIP_TABLE), nullptr) << "the clip table is no model";
  EXPECT_EQ(GetSfxObjectData(-1), nullptr);
  EXPECT_EQ(testutil::end_capture(),
            "SetSfxObject: 0 sub-models (1 to 32)\nGetSfxObjectData: no model 936\nGetSfxObjectData: no model -1\n");
  SetSfxData(nullptr);
  EXPECT_EQ(GetSfxObjectData(tools::kSampleJointedModel), nullptr) << "no pack";
}

TEST_F(ModelObjects, CreationWithoutFreePagesGivesNullWhichEveryCallIgnores) {
  // Large requests take most of the memory quickly, and one-byte requests then use up what is left
  // until GetMem returns 0.
  for (int i = 0; i < 4; ++i) ASSERT_NE(GetMem(127 * SFX_PAGE_BYTES), 0u);
  while (GetMem(1) != 0) {
  }
  SFXOBJ* o = build(tools::sample_jointed_model());
  EXPECT_EQ(o, nullptr);
  FVECTOR v = {1, 1, 1, 1};
  FMATRIX m;
  // Game code may keep the null result of a failed creation and go on calling. Any new call that
  // takes an object should be added here.
  ModelDraw(o);
  EraseSfxObject(o);
  SetObjScale(o, &v);
  SetObjNormalLight(o, &m);
  SetObjClipZone(o, 1, 2);
  SetObjCondition(o, 3);
  SetAct(o, 1);
  SetActIp(o, 1);
  SetActCnt(o, 3);
  SetBaseMatrix(o, &v, &v, 0);
  EXPECT_EQ(GetActiveSfx(o), nullptr);
  EXPECT_EQ(GetObjShadowData(o, &v), 0);
}

TEST_F(ModelObjects, MoreThan64JointsAreRefused) {
  // The container is built with the permitted 64 joints and only its count is raised afterwards,
  // so everything else about it stays well formed.
  tools::Bytes motion = tools::build_motion_container(sfxtest::chain_joints(64), {sfxtest::ramp_action(2, 64, false)});
  // The joint set-up's count, patched past the limit.
  const u32 setup = motion[4] | motion[5] << 8;  // entry 0's offset
  // The limit matches the 64-bit joint masks, which have no bit for a 65th joint.
  motion[setup] = 65;
  testutil::begin_capture();
  EXPECT_EQ(build(sfxtest::moving_model(motion)), nullptr);
  EXPECT_EQ(testutil::end_capture(), "SetSfxObject: 65 joints (64 at most)\n");
  // The refusal must not leave a page taken.
  EXPECT_EQ(MemFlag[0], 0);
}

TEST_F(ModelObjects, EraseReturnsThePages) {
  SFXOBJ* a = build(tools::sample_jointed_model());
  SFXOBJ* b = build(tools::sample_jointed_model());
  // Each sample model fits in one page, so the second starts exactly one page after the first.
  EXPECT_EQ(ee_addr(b), SfxWorkBuff + SFX_PAGE_BYTES);
  EraseSfxObject(a);
  // The search for free pages starts from the beginning, so the next object lands at the address
  // the erased one had.
  EXPECT_EQ(build(tools::sample_static_model()), a);
}

TEST_F(ModelObjects, ShadowDataGrowsWithTheLargestScale) {
  SFXOBJ* o = build(tools::sample_jointed_model());
  SetObjShadow(o, 3, 10.0f, 4.0f, 100.0f);
  // The scales differ per axis, and only the largest counts: 2 turns 10, 4 and 100 into 20, 8 and
  // 200.
  FVECTOR s = {2.0f, 1.0f, 0.5f, 1.0f}, out;
  SetObjScale(o, &s);
  EXPECT_EQ(GetObjShadowData(o, &out), 3);
  EXPECT_EQ(out[0], 20.0f);
  EXPECT_EQ(out[1], 8.0f);
  EXPECT_EQ(out[2], 200.0f);
  EXPECT_EQ(o->pObjSub->ScaleVector[0], 2.0f) << "the whole chain";
}

TEST_F(ModelObjects, MotionSyncNeedsTheSameJointsAndParts) {
  SFXOBJ* a = build(tools::sample_jointed_model());
  SFXOBJ* b = build(tools::sample_jointed_model());
  SFXOBJ* stat = build(tools::sample_static_model());
  // This model has the right four joints but a single part, where the sample's first record has
  // four. Together with the static model it covers both reasons for refusal.
  SFXOBJ* other = build(sfxtest::moving_model(
      tools::build_motion_container(sfxtest::chain_joints(4), {sfxtest::ramp_action(2, 4, false)})));
  MOTION* own = a->pMot;
  SetSfxMotionSync(a, stat);
  SetSfxMotionSync(a, other);  // four joints but one part
  // A refused request leaves the object with its own motion and the flag at 0.
  EXPECT_EQ(a->pMot.get(), own);
  EXPECT_EQ(a->MotionSyncFlag, 0);
  SetSfxMotionSync(a, b);
  // Both records must change over. One left on the old motion would be drawn in a different pose
  // from the rest.
  for (SFXOBJ* r = a; r; r = r->pObjSub) {
    EXPECT_EQ(r->pMot.get(), b->pMot.get());
    EXPECT_EQ(r->MotionSyncFlag, 1);
  }
  // A synchronised motion is advanced by its owner alone.
  place_at(b, 0, 0, 500);
  // Drawing the follower reads the shared pose but does not move the counter. Otherwise two
  // objects on one motion would advance it twice per frame.
  ModelDraw(a);
  EXPECT_EQ(b->pMot->Mb[0].MotionCnt, 0.0f);
}

TEST_F(ModelObjects, ActiveRecordAndFlagQueries) {
  SFXOBJ* o = build(tools::sample_jointed_model());
  // The search begins at the top of the chain even when a later record is passed in.
  EXPECT_EQ(GetActiveSfx(o->pObjSub), o);
  SetObjCondition(o, 2);
  EXPECT_EQ(GetActiveSfx(o), o->pObjSub.get());
  SetObjCondition(o, 0);
  EXPECT_EQ(GetActiveSfx(o), nullptr);
  // A record matches when it shares a bit with the mask, so 3 fits both records and the first is
  // returned.
  EXPECT_EQ(GetFlagObjPtr(o, 3), o);
  EXPECT_EQ(GetFlagObjPtr(o, 2), o->pObjSub.get());
  EXPECT_EQ(GetFlagObjPtr(o, 4), nullptr) << "no record matches: the chain's end";
}

TEST_F(ModelObjects, TheClipBallIsTestedOnScreen) {
  struct Case {
    const char* where;
    float x, y, z;
    int off;
  } cases[] = {
      {"ahead", 0, 0, 500, 0},
      {"ahead, its centre just left of the screen", -520, 0, 1000, 0},
      {"behind the camera", 0, 0, -200, 1},
      {"far left", -3000, 0, 500, 1},
      {"far right", 3000, 0, 500, 1},
      {"far below", 0, 3000, 500, 1},
      {"far above", 0, -3000, 500, 1},
  };
  SFXOBJ* o = build(tools::sample_jointed_model());
  // The ball may overlap the edge. A centre at x = -520 and depth 1000 lies just outside, yet the
  // radius reaches the screen and the model counts as visible.
  for (const Case& c : cases) {
    place_at(o, c.x, c.y, c.z);
    EXPECT_EQ(SfxObjBallClipCheck(o), c.off) << c.where;
  }
  // Clipped records are neither drawn nor animated.
  place_at(o, 0, 0, -200);
  GsTrace t;
  // Nothing is uploaded for a clipped model, so an empty upload list proves that no record was
  // drawn.
  ModelDraw(o);
  EXPECT_TRUE(upload_blocks(t).empty());
  // Clearing the clip flag turns the test off, and the same position behind the camera is drawn.
  SetObjClipFlag(o, 0);
  ModelDraw(o);
  EXPECT_FALSE(upload_blocks(t).empty());
}

TEST_F(ModelObjects, OutlineOffReachesEveryPartOfTheChain) {
  SFXOBJ* o = build(tools::sample_jointed_model());
  SetObjOutlineOff(o);
  for (SFXOBJ* r = o; r; r = r->pObjSub) {
    EXPECT_EQ(r->OutLineFlag, 0);
    // The status pointer moves to the erase table and each part is switched off as well, in both
    // records.
    EXPECT_EQ(r->LineEnv.status.get(), OutLineStatusErase);
    for (int j = 0; j < r->PartsNum; ++j) EXPECT_EQ(r->pParts[j].OutLine, SFX_OUTLINE_OFF);
  }
}

TEST_F(ModelObjects, AnActionOutsideTheContainerIsReportedAndNotEvaluated) {
  // The object comes from the pack so that it carries a model number, which the error message
  // prints before the action number.
  SetSfxData(place(tools::sample_model_pack()));
  SFXOBJ* o = GetSfxObjectData(tools::kSampleJointedModel);
  place_at(o, 0, 0, 500);
  // The container has three entries and entry 0 is the joint set-up, so the valid actions are 1
  // and 2. The values 0 and 3 lie just outside on either side.
  for (const int act : {0, 3}) {
    SetAct(o, act);
    testutil::begin_capture();
    ModelDraw(o);
    EXPECT_EQ(testutil::end_capture(), "MotionNumberError!!! 500 " + std::to_string(act) + "\n");
  }
  // The counter has not moved, so drawing skipped the evaluation instead of reading beyond the
  // container.
  EXPECT_EQ(o->pMot->Mb[0].MotionCnt, 0.0f);
}

// The live CLUT page's first colour after the variations were blended.
u32 live_colour() { return platform::console().gs->memory().read(gs::Psm::CT32, tools::kSampleClutBlock, 1, 1, 0); }

TEST_F(ModelObjects, MixClutBlendsTwoVariationsIntoTheLivePage) {
  SFXOBJ* o = build(tools::sample_jointed_model());
  // The variations are sent to GS memory by hand, because no ModelDraw runs here to upload them
  // before the blend.
  SfxSendGif(Fadr(reinterpret_cast<int*>(o->GmsAdrs.get()), SFX_GMS_CLUT));
  const u32 v0 = tools::sample_clut_variation(0)[1], v1 = tools::sample_clut_variation(1)[1];
  struct Case {
    float weight;
    u32 want;
  } cases[] = {
      {0.0f, v0},
      {1.0f, v1},
  };
  for (const Case& c : cases) {
    GameGbl.fr = 1;
    GsTrace t;
    MixClut(tools::kSampleClutBlock, 0, 1, c.weight);
    // Weights 0 and 1 must give each variation exactly, with no rounding loss from the blend.
    EXPECT_EQ(live_colour(), c.want) << c.weight;
    // The drawing environment is restored last.
    ASSERT_GE(t.writes.size(), 4u);
    EXPECT_EQ(t.writes.back().reg, static_cast<u32>(SCE_GS_SCISSOR_2));
    // Weight 0 takes one ALPHA_2 write fewer than weight 1, since there is nothing of the second
    // variation to blend in.
    EXPECT_EQ(t.values_of(SCE_GS_ALPHA_2).size(), c.weight == 0.0f ? 1u : 2u);
  }
  // The variations are swapped here, so the arguments are seen to select them and not merely their
  // order in memory.
  MixClut(tools::kSampleClutBlock, 1, 0, 0.5f);
  const u32 mixed = live_colour();
  for (int k = 0; k < 3; ++k) {
    const int a = (v1 >> (8 * k)) & 0xff, b = (v0 >> (8 * k)) & 0xff;
    // The GS blends in integers, so each colour byte may differ by one from the mean. The alpha
    // byte is not compared.
    EXPECT_NEAR(static_cast<int>((mixed >> (8 * k)) & 0xff), (a + b) / 2, 1) << k;
  }
}

TEST_F(ModelObjects, SyncTexturesFollowTheActionsFrame) {
  // Frame 0 loads texture entries 3 and 4, frame 1 entry 2.
  tools::ActionData a = sfxtest::ramp_action(2, 1, false);
  // Each row belongs to a frame. A value n selects the n-th sync picture counted from 1, and 0
  // loads nothing, so {2, 3} gives blocks 0x3520 and 0x3530 and {1, 0} gives 0x3510.
  a.tex_table = {{2, 3}, {1, 0}};
  tools::TextureSet tex;
  tex.images = {small_image(0x3500)};
  tex.sync = {{small_image(0x3510)}, {small_image(0x3520)}, {small_image(0x3530)}};
  tools::SubModel s;
  s.geometry = sfxtest::quad_geometry();
  s.textures = tools::build_texture_container(tex);
  s.motion = tools::build_motion_container(sfxtest::chain_joints(1), {a});
  SFXOBJ* o = build(tools::build_model({tools::build_sub_model(s)}));
  place_at(o, 0, 0, 500);
  // The textures are chosen after the evaluation has moved to the next frame.
  GsTrace t;
  ModelDraw(o);
  // The first draw has already moved from frame 0 to frame 1, so frame 1's picture appears. The
  // fixed image at 0x3500 is loaded on each draw, before the sync pictures.
  EXPECT_EQ(upload_blocks(t), (std::vector<u64>{0x3500, 0x3510})) << "no CLUT variations: no blend";
  t.writes.clear();
  ModelDraw(o);
  // The action has two frames and loops, so the second draw is back at frame 0 with its two
  // pictures.
  EXPECT_EQ(upload_blocks(t), (std::vector<u64>{0x3500, 0x3520, 0x3530}));
  // The return value is the number of pictures loaded, two for frame 0.
  EXPECT_EQ(SetSyncTex(o), 2);
}

TEST_F(ModelObjects, AVu1ModelIsDecodedOnce) {
  // The work block is zero apart from the mark that identifies it, so its decoded flag starts out
  // clear.
  tools::Bytes work(48, 0);
  const u32 mark = SVX_MARK;
  std::memcpy(work.data() + SVX_MARK_OFFSET, &mark, 4);
  const tools::Bytes motion =
      tools::build_motion_container(sfxtest::chain_joints(3), {sfxtest::ramp_action(2, 3, true)});
  const tools::Bytes model = tools::fhm_pack({tools::empty_container(), tools::empty_container(), motion, work});
  int* data = place(model);
  int* w = Fadr(data, SVX_WORK);
  SFXOBJ* o = SetSfxObject(data);
  ASSERT_NE(o, nullptr);
  // Decoding happens in place and leaves -1 in this word. Later creations from the same data rely
  // on it to skip the step.
  EXPECT_EQ(w[SVX_DECODED_OFFSET / 4], -1);
  EXPECT_EQ(o->SvxWorkAdrs.get(), reinterpret_cast<u32*>(w));
  EXPECT_EQ(o->SvxAdrs.get(), reinterpret_cast<u32*>(Fadr(data, SVX_DATA)));
  EXPECT_EQ(o->pMot->CoordNum, 3);
  EXPECT_EQ(o->OutLineFlag, 0);
  EXPECT_EQ(o->PartsNum, 0);
  // Changing a word of the decoded data makes a second decoding visible, because it would write
  // over the value. Decoding data that is already decoded would corrupt it.
  w[0] = 0x1234;  // decoded data stay
  ASSERT_NE(SetSfxObject(data), nullptr);
  EXPECT_EQ(w[0], 0x1234);
  EXPECT_EQ(w[SVX_DECODED_OFFSET / 4], -1);
  place_at(o, 0, 0, 500);
  ModelDraw(o);
  // The object has no parts of the usual kind, but its motion still advances when it is drawn.
  EXPECT_EQ(o->pMot->Mb[0].MotionCnt, 1.0f);
}

TEST_F(ModelObjects, JointPositionsScaleAboutTheBase) {
  SFXOBJ* o = build(tools::sample_jointed_model());
  place_at(o, 100, 0, 500);
  // Drawing evaluates the motion, so the joint matrices must be read after it.
  ModelDraw(o);
  FVECTOR at, s = {2, 2, 2, 1};
  GetObjMatrixTrans(o, 0, &at);
  const float* hips = o->pMot->pCoord[0].Mtx[3];
  EXPECT_FLOAT_EQ(at[0], hips[0]);
  // The scale does not change the joint matrix. The hips pointer still shows the unscaled
  // position, from which the expected values are worked out.
  SetObjScale(o, &s);
  GetObjMatrixTrans(o, 0, &at);
  // The base lies at (100, 0, 500), so a scale of 2 doubles the distance from that point and not
  // from the world origin. For y the base is 0 and the value simply doubles.
  EXPECT_NEAR(at[0], 100 + 2 * (hips[0] - 100), 1e-3);
  EXPECT_NEAR(at[1], 2 * hips[1], 1e-3);
  EXPECT_NEAR(at[2], 500 + 2 * (hips[2] - 500), 1e-3);
  EXPECT_EQ(at[3], 1.0f);
}

}  // namespace
