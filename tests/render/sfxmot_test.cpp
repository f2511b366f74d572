/*
 * Checks how actions are started, faded, mixed and freed in the four blocks of a MOTION, and how
 * their tracks become joint, skin and screen matrices. A new model already plays action 1 in block
 * 0, and the expected block layouts build on that. The block tests start actions through the
 * SetAct family and compare the block types, while the decoding tests write MotionCnt directly and
 * call DecodeMotion, so a frame can be examined without playing those before it. Expected matrices
 * are computed separately and compared within a tolerance.
 */
#include "render/sfxmot.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "render/sfxworld.h"
#include "tests/render/sfx_fixture.h"

namespace {

using sfxtest::expect_matrix_near;
using sfxtest::key_matrix;
using sfxtest::ramp_action;
using sfxtest::ramp_key;

// A looping action of `frames` frames that cross-fades in over incnt frames.
tools::ActionData fading(int frames, int incnt, int inmode = 1, int sync = 0) {
  // The action is built for two joints, which matches the default joint count of Motion::model().
  tools::ActionData a = ramp_action(frames, 2, false);
  a.incnt = incnt;
  a.inmode = inmode;
  a.sync = sync;
  return a;
}

class Motion : public sfxtest::ModelTest {
 protected:
  // Actions are numbered from 1 in the order given, so SetActIp(o, 2) starts actions[1].
  SFXOBJ* model(const std::vector<tools::ActionData>& actions, int joints = 2) {
    SFXOBJ* o = build(sfxtest::moving_model(tools::build_motion_container(sfxtest::chain_joints(joints), actions)));
    EXPECT_NE(o, nullptr);
    return o;
  }
  static std::vector<int> types(const MOTION* m) {
    std::vector<int> t;
    for (const MBLOCK& b : m->Mb) t.push_back(b.Type);
    return t;
  }
};

// A length of -1 becomes 40 / 4 = 10 frames. The 20-frame action that is fading out would have
// given 5, so the result shows which of the two is measured.
TEST_F(Motion, ANegativeFadeLengthIsAQuarterOfTheNewAction) {
  SFXOBJ* o = model({ramp_action(20, 2, false), fading(40, -1)});
  MOTION* m = o->pMot;
  SetActIp(o, 2);
  EXPECT_EQ(types(m), (std::vector<int>{MB_FADE, MB_BASE, MB_FREE, MB_FREE}));
  EXPECT_EQ(m->BaseIndex, 1);
  EXPECT_EQ(m->IpIndex, 0);
  EXPECT_EQ(m->Mb[0].OutCnt, 10.0f);
  EXPECT_EQ(m->Mb[1].Weight, 0.0f);
  // The old action's weight falls by a tenth per frame and it is freed after ten.
  for (int k = 1; k <= 10; ++k) {
    // The type is checked before each step because the block must last through the tenth
    // evaluation, which frees it. That is also why the weight is read only for k below 10, for
    // example 0.7 after three steps.
    ASSERT_EQ(m->Mb[0].Type, MB_FADE) << k;
    GetSfxWorldMatrix(o);
    if (k < 10) {
      EXPECT_NEAR(m->Mb[0].Weight, (10 - k) / 10.0f, 1e-6) << k;
    }
  }
  EXPECT_EQ(m->Mb[0].Type, MB_FREE);
}

TEST_F(Motion, WithoutAnInModeSetActIpSwitchesAtOnceAndKeepsMixAndWorldBlocks) {
  // The fade length of 8 has no effect here, because an inmode of 0 rules out the cross-fade.
  SFXOBJ* o = model({ramp_action(20, 2, false), fading(40, 8, 0)});
  MOTION* m = o->pMot;
  SetActMix(o, 1);
  float wip[2] = {3, 3};
  SetMotionWorldIp(m, wip);
  EXPECT_EQ(types(m), (std::vector<int>{MB_BASE, MB_MIX, MB_WORLD_IP, MB_FREE}));
  SetActIp(o, 2);
  EXPECT_EQ(types(m), (std::vector<int>{MB_BASE, MB_MIX, MB_WORLD_IP, MB_FREE}));
  // The new action reuses block 0, so the type list looks unchanged and only pAct shows that the
  // switch took place.
  EXPECT_EQ(m->Mb[0].pAct.get(), reinterpret_cast<ACT_HEADER*>(Fadr(reinterpret_cast<int*>(m->ActAdrs.get()), 2)));
  // SetAct, unlike SetActIp, also drops the mix and world blocks.
  SetAct(o, 1);
  EXPECT_EQ(types(m), (std::vector<int>{MB_BASE, MB_FREE, MB_FREE, MB_FREE}));
}

TEST_F(Motion, BlockRulesOfTheStarts) {
  tools::ActionData one = ramp_action(1, 2, true);
  one.sync = 3;
  one.inmode = 1;
  one.incnt = 4;
  // Action 1 loops over 20 frames, action 2 is the single stopping frame and action 3 stops after
  // 20.
  SFXOBJ* o = model({ramp_action(20, 2, false), one, ramp_action(20, 2, true)});
  MOTION* m = o->pMot;
  SetActIp(o, 2);
  // The block is looked up through BaseIndex after the start, since a cross-fade puts the new
  // action in a different block from the old one.
  const MBLOCK& b = m->Mb[m->BaseIndex];
  EXPECT_EQ(b.MotionEndCnt, 0.0f) << "one frame that stops";
  EXPECT_EQ(b.SyncFlag, 0) << "and no phase to keep";
  SetAct(o, 3);
  EXPECT_EQ(m->Mb[0].MotionEndCnt, 19.0f) << "a stopping action ends on its last frame";
  EXPECT_EQ(m->Mb[0].StopFlag, 1);
  SetAct(o, 1);
  // A looping action ends at its frame count, 20, and not at 19, so the last frame still has a
  // full frame of time before the wrap.
  EXPECT_EQ(m->Mb[0].MotionEndCnt, 20.0f);
  EXPECT_EQ(m->Mb[0].CntSpeed, 1.0f);
  // All 64 bits are set, one for each joint a model may have.
  EXPECT_EQ(m->Mb[0].OnFlag, ~u64{0});
}

TEST_F(Motion, ActionsOfOneSyncGroupKeepTheirPhase) {
  SFXOBJ* o = model({fading(20, 4, 1, 5), fading(40, 4, 1, 5), fading(40, 4, 1, 0)});
  MOTION* m = o->pMot;
  SetActIp(o, 1);
  SetActCnt(o, 5.0f);
  SetActIp(o, 2);
  // Frame 5 of 20 is a quarter of the way through, and a quarter of 40 frames is 10.
  EXPECT_EQ(m->Mb[m->BaseIndex].MotionCnt, 10.0f);
  // Action 3 has sync group 0 and does not share group 5, so it starts from frame 0.
  SetActIp(o, 3);
  EXPECT_EQ(m->Mb[m->BaseIndex].MotionCnt, 0.0f);
}

TEST_F(Motion, AStartWithoutAFreeBlockChangesNothing) {
  SFXOBJ* o = model({ramp_action(20, 2, false), fading(40, 8)});
  MOTION* m = o->pMot;
  SetActIp(o, 2);
  float wip[2] = {3, 3};
  SetMotionWorldIp(m, wip);
  // The fade, the new base and the world block use three of the four blocks. Taking the last one
  // by hand leaves SetActMix nowhere to go.
  m->Mb[3].Type = MB_MIX_FADE;
  SetActMix(o, 1);
  EXPECT_EQ(types(m), (std::vector<int>{MB_FADE, MB_BASE, MB_WORLD_IP, MB_MIX_FADE}));
  // The refused start must not leave its action number behind, so ActNum still names the action of
  // the last successful one.
  EXPECT_EQ(m->ActNum, 2);
}

TEST_F(Motion, RawKeysGiveRotationAndTranslation) {
  // Joint 0 (the root) has a translation track, joint 1 keeps its default.
  tools::ActionData a = ramp_action(4, 2, false);
  // Bit 0 gives joint 0 a translation track. Joint 1 has none and takes its default of (0, -10,
  // 0).
  a.tra_flags = 1;
  a.scale = 0.5f;
  a.offset = {1, 2, 3};
  for (int f = 0; f < 4; ++f) a.tra.push_back({{10, 20, static_cast<int16_t>(30 + f)}});
  SFXOBJ* o = model({a});
  MOTION* m = o->pMot;
  struct Case {
    // A count of 3.5 shows frame 3 alone, because no later frame exists to blend with and the
    // decoder does not wrap round to frame 0.
    float cnt;
    int frame;  // the frame shown alone, or -1 for a blend of frames 1 and 2
  } cases[] = {{0.0f, 0}, {2.0f, 2}, {3.5f, 3}, {1.5f, -1}};
  for (const Case& c : cases) {
    m->Mb[0].MotionCnt = c.cnt;
    FMATRIX* out = SfxDecodeBuff();
    DecodeMotion(out, m, 0);
    if (c.frame >= 0) {
      FMATRIX want0, want1;
      // Stored values are multiplied by the scale of 0.5 and moved by the offset: 10 * 0.5 + 1 =
      // 6, 20 * 0.5 + 2 = 12, and z is (30 + frame) * 0.5 + 3.
      key_matrix(want0, {ramp_key(c.frame, 0), 0, 0}, 6, 12, 15.0f + 0.5f * c.frame + 3);
      key_matrix(want1, {ramp_key(c.frame, 1), 0, 0}, 0, -10, 0);
      expect_matrix_near(out[0], want0, 1e-5f, "root");
      expect_matrix_near(out[1], want1, 1e-5f, "child");
    } else {
      FMATRIX a1, a2, want;
      key_matrix(a1, {ramp_key(1, 1), 0, 0}, 0, -10, 0);
      key_matrix(a2, {ramp_key(2, 1), 0, 0}, 0, -10, 0);
      LinerInterPolateMatrix(want, a1, a2, 0.5f);
      expect_matrix_near(out[1], want, 1e-5f, "between frames");
    }
  }
}

TEST_F(Motion, KeyframesOnBetweenAndAfterTheKeys) {
  tools::ActionData a;
  a.name = "keys";
  a.frames = 30;
  a.stop = true;
  a.keyframe = true;
  a.scale = 2.0f;
  a.offset = {0, 5, 0};
  // The scale of 2 turns the stored translations 1 and 2 into 2 and 4, and the offset adds 5 to y
  // alone.
  a.key_tra = {{{0, 10}, {{1, 1, 1}, {2, 2, 2}}}};
  a.key_rot = {{{0, 10, 20}, {{0, 0, 0}, {4096, 0, 0}, {8192, 0, 0}}}};
  SFXOBJ* o = model({a}, 1);
  MOTION* m = o->pMot;
  struct Case {
    float cnt;
    int16_t rot;  // a single key's angle, or -1 for the blend of keys 0 and 1
    float tra;    // translation x
  } cases[] = {{10.0f, 4096, 4}, {10.00005f, 4096, 4}, {20.0f, 8192, 4},
               {25.0f, 8192, 4}, {29.0f, 8192, 4},     {5.0f, -1, 2}};
  // A count within a tiny distance of a key, such as 10.00005, shows that key unblended. After the
  // last key its value is held, so frames 25 and 29 both give 8192.
  for (const Case& c : cases) {
    m->Mb[0].MotionCnt = c.cnt;
    FMATRIX* out = SfxDecodeBuff();
    DecodeMotion(out, m, 0);
    FMATRIX want;
    if (c.rot >= 0) {
      key_matrix(want, {c.rot, 0, 0}, c.tra, c.tra + 5, c.tra);
    } else {
      FMATRIX k0, k1;
      key_matrix(k0, {0, 0, 0}, 0, 0, 0);
      key_matrix(k1, {4096, 0, 0}, 0, 0, 0);
      LinerInterPolateMatrix(want, k0, k1, 0.5f);
      // At frame 5 the rotation is halfway between keys 0 and 1, but the translation keeps key 0's
      // value of 2 instead of the midpoint 3. The translation row is therefore written over the
      // interpolated one.
      want[3][0] = c.tra;
      want[3][1] = c.tra + 5;
      want[3][2] = c.tra;
      want[3][3] = 1;
    }
    expect_matrix_near(out[0], want, 1e-5f, "key");
  }
}

// v turned about the axes in the order given (the first acts first), then moved.
void turn(float v[3], const char* order, const float r[3]) {
  for (const char* a = order; *a; ++a) {
    const int i = *a - 'X';
    const float c = std::cos(r[i]), s = std::sin(r[i]);
    // Taking the next two axes cyclically lets one formula serve all three: X turns y toward z, Y
    // turns z toward x and Z turns x toward y.
    const int p = (i + 1) % 3, q = (i + 2) % 3;
    const float vp = v[p], vq = v[q];
    v[p] = c * vp - s * vq;
    v[q] = s * vp + c * vq;
  }
}

TEST_F(Motion, BaseMatrixRotationOrders) {
  SFXOBJ* o = model({ramp_action(2, 2, false)});
  COORD* base = o->pMot->pBaseCoord;
  // The fourth components are set to 9 so that a stray use of them would show up in the results.
  FVECTOR rot = {0.3f, 0.5f, 0.7f, 9}, pos = {1, 2, 3, 9};
  // The index is the order argument of SetBaseMatrix. Orders 0 and 5 turn the same way.
  const char* orders[6] = {"XYZ", "ZXY", "YZX", "YXZ", "XZY", "XYZ"};
  for (int k = 0; k < 6; ++k) {
    SetBaseMatrix(o, &rot, &pos, k);
    FVECTOR v = {4, 5, 6, 1}, got;
    sceVu0ApplyMatrix(got, base->Mtx, v);
    turn(v, orders[k], rot);
    for (int i = 0; i < 3; ++i) EXPECT_NEAR(got[i], v[i] + pos[i], 1e-4) << "order " << k << " axis " << i;
    EXPECT_EQ(base->Flag, -1);
  }
  // An order outside 0 to 5 still stores the rotation and position, but leaves the matrix as it
  // was.
  for (const int k : {6, -1}) {
    FMATRIX before;
    sceVu0CopyMatrix(before, base->Mtx);
    FVECTOR other = {1, 1, 1, 0}, at = {7, 8, 9, 0};
    SetBaseMatrix(o, &other, &at, k);
    EXPECT_EQ(std::memcmp(before, base->Mtx, sizeof before), 0) << k;
    EXPECT_EQ(base->Trans[0], 7.0f);
    // The position was given with 0 as its fourth component, so the 1 comes from SetBaseMatrix.
    EXPECT_EQ(base->Trans[3], 1.0f);
    EXPECT_EQ(base->Rot[0], 1.0f);
    EXPECT_EQ(base->Rot[3], 0.0f);
  }
}

TEST_F(Motion, ScreenMatricesTakeThePivotsAndTheScale) {
  SFXOBJ* o = build(tools::sample_jointed_model());
  place_at(o, 10, 0, 500);
  FVECTOR s = {2, 2, 2, 1};
  SetObjScale(o, &s);
  // The joint matrices and the Sfx matrix arrays read below are filled by this call, so placement
  // and scale must be set first.
  GetMotion(o);
  const FMATRIX& w = o->pMot->pCoord[2].Mtx;  // the head
  const auto pivot = tools::sample_model_joints()[2].pivot;
  // The skin matrix moves the pivot to the joint; the scale acts about the base.
  for (int i = 0; i < 3; ++i) {
    const float base = i == 0 ? 10.0f : i == 2 ? 500.0f : 0.0f;
    // Carrying the pivot through the joint's rotation and subtracting it gives the translation
    // before scaling. The scale of 2 then doubles its distance from the base.
    const float t = w[3][i] - (w[0][i] * pivot[0] + w[1][i] * pivot[1] + w[2][i] * pivot[2]);
    EXPECT_NEAR(SfxSkinMtx[2][3][i], base + 2 * (t - base), 1e-3) << i;
    EXPECT_NEAR(SfxLvSpecMtx[2][3][i], w[3][i], 1e-4) << "the specular view takes no pivot or scale";
  }
  // Applying a matrix to the origin yields its translation, so this compares the joint's screen
  // matrix with the view-screen matrix applied to the skin translation.
  FVECTOR p = {0, 0, 0, 1}, a, b;
  sceVu0ApplyMatrix(a, SfxLsMtx[2], p);
  sceVu0ApplyMatrix(b, Scr.VsMtx, SfxSkinMtx[2][3]);
  for (int i = 0; i < 4; ++i) EXPECT_NEAR(a[i], b[i], 1e-2) << i;
}

TEST(MotionMixing, MotionMixCopiesNearTheEndsAndBlendsBetween) {
  FMATRIX a[3], b[3], out[3];
  for (int j = 0; j < 3; ++j) {
    sceVu0UnitMatrix(a[j]);
    sceVu0UnitMatrix(b[j]);
    // The inputs differ only in x, 0 against 10, so the blended x is simply ten times the weight.
    b[j][3][0] = 10.0f;
  }
  struct Case {
    float weight;
    float x;
  } cases[] = {{0.005f, 0.0f}, {0.995f, 10.0f}, {0.25f, 2.5f}};
  // A weight of 0.005 gives 0 and not 0.05, and 0.995 gives 10 and not 9.95, which shows that the
  // ends are copied. Only 0.25 is really blended.
  for (const Case& c : cases) {
    for (auto& m : out) sceVu0UnitMatrix(m), m[3][0] = -1.0f;
    MotionMix(out, a, b, 3, 0b101, c.weight);
    EXPECT_FLOAT_EQ(out[0][3][0], c.x) << c.weight;
    EXPECT_EQ(out[1][3][0], -1.0f) << "joint 1 is not in the mask";
    EXPECT_FLOAT_EQ(out[2][3][0], c.x) << c.weight;
  }
}

TEST(MotionSetUp, InitCoordTakesTheParentsFromByteTwo) {
  // The first value is the joint count and the rest are parent numbers. The parents 0 and 1 map to
  // coords[1] and coords[2], because coords[0] is the base, and -1 means no parent.
  alignas(16) s16 inf[4] = {3, -1, 0, 1};
  alignas(16) float itr[12] = {}, itrw[12] = {};
  alignas(16) COORD coords[4];
  MOTION m{};
  InitCoord(&m, reinterpret_cast<int*>(inf), reinterpret_cast<int*>(itr), reinterpret_cast<int*>(itrw), coords);
  EXPECT_EQ(m.CoordNum, 3);
  EXPECT_EQ(m.pBaseCoord.get(), &coords[0]);
  EXPECT_EQ(m.pCoord[0].Super.get(), nullptr);
  EXPECT_EQ(m.pCoord[1].Super.get(), &coords[1]);
  EXPECT_EQ(m.pCoord[2].Super.get(), &coords[2]);
  EXPECT_EQ(m.pItr.get(), itr);
}

}  // namespace
