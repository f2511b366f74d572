// Morph: requests and the first-request rule, absent targets, the return to
// plain skinning, lip-sync tracks and the action's morph track.
#include "render/sfxmime.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <vector>

#include "render/sfxcalc.h"
#include "render/sfxobj.h"
#include "render/sfxworld.h"
#include "tests/render/sfx_fixture.h"

namespace {

using sfxtest::ModelTest;

// A skinned part of one block of three vertices at height y.
tools::JointBlock block(s16 y) {
  // Only the first joint slot is filled and each vertex puts its full weight of 255 on it, so no
  // blending between joints enters the results. The height y is what tells one block from another
  // in the tests.
  tools::JointBlock b;
  b.joints = {0, -1, -1, -1};
  b.verts = {{-10, y, 0}, {10, y, 0}, {0, static_cast<s16>(y - 20), 0}};
  b.norms = {{0, 0, -4096}, {0, 0, -4096}, {0, 0, -4096}};
  b.weights = {{255, 0, 0, 0}, {255, 0, 0, 0}, {255, 0, 0, 0}};
  return b;
}

// The middle index of each strip corner stays 0 because the part has a single uv, while the outer
// two run over the three vertices and normals.
tools::GeomPart skinned(s16 y) {
  tools::GeomPart p;
  p.type = SFX_PARTS_SKIN;
  p.blocks = {block(y)};
  p.uvs = {{0, 0}};
  p.strips = {{{0, 0, 0}, {1, 0, 1}, {2, 0, 2}}};
  return p;
}

// Every listed part gets the same block at height y, so the y of a vertex reveals which target a
// request picked.
tools::MorphTarget target(std::vector<int> parts, s16 y) {
  tools::MorphTarget t;
  for (const int p : parts) t.parts.push_back({p, {block(y)}});
  return t;
}

// Parts: 0 rigid, 1 and 2 skinned. Targets: 0 and 1 shape part 1, 2 is
// absent, 3 shapes parts 1 and 2, 4 names part 9 and the rigid part 0.
tools::SubModel morph_sub() {
  // The skinned parts sit at heights 0 and 50 and the targets at 100 to 400, so no two shapes can
  // be mistaken for each other.
  tools::SubModel s;
  s.geometry = tools::build_geometry({1.0f, {sfxtest::quad_part(), skinned(0), skinned(50)}});
  s.motion = tools::build_motion_container(sfxtest::chain_joints(1), {sfxtest::ramp_action(4, 1, false)});
  // The empty braces hold the place of target 2. Without them the targets after it would move down
  // by one number.
  s.morph =
      tools::build_morph_container({target({1}, 100), target({1}, 200), {}, target({1, 2}, 300), target({9, 0}, 400)});
  return s;
}

class Morph : public ModelTest {
 protected:
  SFXOBJ* object() { return build(tools::build_model({tools::build_sub_model(morph_sub())})); }
  // The y of the first vertex a part's morph address points at.
  static int y_of(const int* verts) { return reinterpret_cast<const TYPE_VERT*>(verts)->y; }
};

// Targets 0 and 1 both shape part 1. The first MimeSet sets bit 1 of IdFlag, so the second finds
// the part taken and leaves weight 0.25 and both addresses alone.
TEST_F(Morph, TheFirstRequestOfAFrameWins) {
  SFXOBJ* o = object();
  ASSERT_NE(o->pMime.get(), nullptr);
  MimeSet(o, 0, 1, 0.25f);
  MimeSet(o, 1, 0, 0.75f);
  const PARTS& p = o->pParts[1];
  EXPECT_EQ(p.type, SFX_PARTS_MIME);
  EXPECT_EQ(p.MimeWeight, 0.25f);
  EXPECT_EQ(y_of(p.vert_adrs_mime0), 100);
  EXPECT_EQ(y_of(p.vert_adrs_mime1), 200);
  EXPECT_EQ(o->pMime->IdFlag, 1u << 1);
  // A request for other parts still counts.
  MimeSet(o, 3, 3, 0.5f);
  // Target 3 has the mask 0b110, which overlaps the taken bit 0b010. Part 2 is free, but it stays
  // skinned because a request is taken whole or not at all.
  EXPECT_EQ(o->pParts[2].type, SFX_PARTS_SKIN) << "part 1 of target 3 was taken: the whole request is refused";
}

TEST_F(Morph, AnAbsentTargetIsReplacedByThePresentOne) {
  SFXOBJ* o = object();
  place_at(o, 0, 0, 100);
  // Target 2 holds no shapes, so target 0 fills both ends of the blend.
  MimeSet(o, 0, 2, 0.6f);
  const PARTS& p = o->pParts[1];
  EXPECT_EQ(p.vert_adrs_mime0.get(), p.vert_adrs_mime1.get());
  EXPECT_EQ(p.norm_adrs_mime0.get(), p.norm_adrs_mime1.get());
  // So the shape is target 0's at any weight.
  IVECTOR at[2][3];
  for (const float w : {0.0f, 1.0f}) {
    // The weight is written directly, since a second MimeSet in the same frame would be refused
    // while part 1 is marked in IdFlag.
    o->pParts[1].MimeWeight = w;
    GetSimpleSfxMatrix(o);
    SfxMimeCalc(o, &o->pParts[1], SfxVertexI, SfxColorI, SfxSpecUVI);
    // The result is copied out because the next pass writes its vertices to the same SfxVertexI
    // buffer.
    std::memcpy(at[w == 0.0f ? 0 : 1], SfxVertexI, sizeof at[0]);
  }
  EXPECT_EQ(std::memcmp(at[0], at[1], sizeof at[0]), 0);
  // Clearing the mask by hand starts a new frame. With bit 1 still set from the earlier request,
  // the check for 0 below could not show that nothing was requested.
  o->pMime->IdFlag = 0;
  MimeSet(o, 2, 2, 0.5f);
  EXPECT_EQ(o->pMime->IdFlag, 0u) << "both absent: no request";
}

// MimeWork reads IdFlag as the requests made since its last call. A set mask keeps the parts in
// morph mode and is then cleared, so the second call finds 0 and restores skinning.
TEST_F(Morph, AFrameWithoutRequestsReturnsThePartsToSkinning) {
  SFXOBJ* o = object();
  MimeSet(o, 0, 1, 0.5f);
  MimeWork(o);  // the frame with the request
  EXPECT_EQ(o->pParts[1].type, SFX_PARTS_MIME);
  EXPECT_EQ(o->pMime->IdFlag, 0u) << "cleared for the next frame";
  MimeWork(o);
  EXPECT_EQ(o->pParts[1].type, SFX_PARTS_SKIN);
  EXPECT_EQ(y_of(o->pParts[1].vert_adrs_mime0), 100) << "the addresses stay";
}

// Condition 3 has the bits of both records set, so one MimeSet switches part 1 in each. MimeOff
// does not follow the chain, and a caller who wants all records back must call it for each one.
TEST_F(Morph, MimeOffActsOnTheGivenRecordAlone) {
  SFXOBJ* o = build(tools::build_model({tools::build_sub_model(morph_sub()), tools::build_sub_model(morph_sub())}));
  SetObjCondition(o, 3);
  MimeSet(o, 0, 1, 0.5f);
  ASSERT_EQ(o->pObjSub->pParts[1].type, SFX_PARTS_MIME) << "the request reaches every record drawn";
  MimeOff(o);
  EXPECT_EQ(o->pParts[1].type, SFX_PARTS_SKIN);
  EXPECT_EQ(o->pObjSub->pParts[1].type, SFX_PARTS_MIME);
}

TEST_F(Morph, RecordsNamingMissingOrRigidPartsAreIgnored) {
  SFXOBJ* o = object();
  // Target 4 names part 9, which the model does not have, and the rigid part 0, so neither may be
  // switched to morphing.
  MimeSet(o, 4, 4, 0.5f);
  EXPECT_EQ(o->pParts[0].type, SFX_PARTS_FIX);
  EXPECT_EQ(o->pParts[0].vert_adrs_mime0.get(), nullptr);
  EXPECT_EQ(o->pMime->IdFlag, (1u << 9) | 1u) << "the mask is the data's";
  // Target 3 shapes parts 1 and 2, and target 0 adds nothing beyond part 1, which gives 0b110.
  EXPECT_EQ(MimeIdCheck(o, 3, 0), 0b110u);
  EXPECT_EQ(MimeIdCheck(o, 2, 2), 0u);
  EXPECT_EQ(MimeIdCheck(o, 99, 0), 1u << 1) << "a target past the container is absent";
  SFXOBJ* none = build(sfxtest::moving_model(
      tools::build_motion_container(sfxtest::chain_joints(1), {sfxtest::ramp_action(2, 1, false)})));
  EXPECT_EQ(MimeIdCheck(none, 0, 1), 0u) << "no morph container";
  // The three calls check that a model without a morph container is left alone rather than
  // dereferenced.
  MimeSet(none, 0, 1, 0.5f);
  SetVoiceMime(none, nullptr);
  MimeWork(none);
}

TEST_F(Morph, ALipKeyBlendsTowardTheNextKeysTarget) {
  SFXOBJ* o = object();
  // Each pair is a key's length in frames and its target. The first key therefore runs ten frames
  // from target 0 toward target 1, with weight f / 10.
  const tools::Bytes track = tools::build_lip_track({{10, 0}, {0, 1}, {2, 0}});
  SetVoiceMime(o, place<s16>(track));
  std::vector<float> weights;
  std::vector<int> firsts;
  // Ten frames of the first key, one of the empty key and two of the last make 13. The 14th call
  // finds no key left, which is what returns the part to skinning.
  for (int f = 0; f < 14; ++f) {
    MimeWork(o);
    weights.push_back(o->pParts[1].MimeWeight);
    firsts.push_back(y_of(o->pParts[1].vert_adrs_mime0));
  }
  for (int f = 0; f < 10; ++f) {
    EXPECT_FLOAT_EQ(weights[f], f / 10.0f) << f;
    EXPECT_EQ(firsts[f], 100);
  }
  // A key of no frames lasts one; the last key blends its target with itself.
  EXPECT_EQ(weights[10], 0.0f);
  EXPECT_EQ(firsts[10], 200);
  EXPECT_EQ(weights[11], 0.0f);
  EXPECT_EQ(weights[12], 0.5f);
  EXPECT_EQ(o->pMime->pVmime.get(), nullptr) << "the track ended";
  EXPECT_EQ(o->pParts[1].type, SFX_PARTS_SKIN) << "and the next frame had no request";
}

TEST_F(Morph, ErasingTheLipTrackEndsItAtOnce) {
  SFXOBJ* o = object();
  const tools::Bytes track = tools::build_lip_track({{10, 0}, {10, 1}});
  SetVoiceMime(o, place<s16>(track));
  // Three frames of a ten-frame key leave the track well inside its first key, so it is the erase
  // that ends it and not its length.
  for (int f = 0; f < 3; ++f) MimeWork(o);
  ASSERT_NE(o->pMime->pVmime.get(), nullptr);
  EraseVoiceMime(o);
  EXPECT_EQ(o->pMime->pVmime.get(), nullptr);
  EXPECT_EQ(o->pMime->VmimeInd, 0);
  EXPECT_EQ(o->pMime->VmimeCnt, 0.0f);
  // The erase itself does not touch the parts. They change back in the next MimeWork, which finds
  // no request.
  MimeWork(o);
  EXPECT_EQ(o->pParts[1].type, SFX_PARTS_SKIN) << "no request: back to skinning";
  EraseVoiceMime(nullptr);
}

TEST_F(Morph, TheActionsMorphTrackBlendsTheSampleFace) {
  SFXOBJ* o = build(tools::sample_jointed_model());
  const tools::ActionData walk = tools::sample_walk();
  for (const int frame : {0, 5, 10}) {
    SetActCnt(o, static_cast<float>(frame));
    EXPECT_EQ(SetSyncMime(o), 1);
    const PARTS& face = o->pParts[tools::kSampleFacePart];
    EXPECT_EQ(face.type, SFX_PARTS_MIME);
    // The weight is a byte of the table divided by 255 in double and then narrowed. The test
    // repeats these steps in the same order so that exact equality holds.
    EXPECT_EQ(face.MimeWeight, static_cast<float>(walk.mime_table[frame][0][2] / 255.0)) << frame;
    // MimeWork is not called here, so the mask is cleared by hand. Otherwise the next frame's
    // request would be refused and the old weight would remain.
    o->pMime->IdFlag = 0;
  }
  SetAct(o, tools::kSampleJump);
  EXPECT_EQ(SetSyncMime(o), 0) << "the jump has no track";
}

}  // namespace
