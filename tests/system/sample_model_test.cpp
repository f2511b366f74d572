// The sample disc's models, loaded with stage 1 and played by the model
// system, against the keys the writer stored; and the model system's start
// notice at every area start.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "render/sfxobj.h"
#include "render/sfxsys.h"
#include "render/sfxworld.h"
#include "system/stageinit.h"
#include "tests/common/console_capture.h"
#include "tests/system/game_fixture.h"
#include "tools/lib/sample_models.h"

namespace {

const std::string kNotice = "\x8f\x89\x8a\xfa\x89\xbb\n";

int notices(const std::string& out) {
  int n = 0;
  for (size_t at = out.find(kNotice); at != std::string::npos; at = out.find(kNotice, at + 1)) ++n;
  return n;
}

// A joint's local matrix from its keys: turned X, then Y, then Z, and moved.
void local(FMATRIX m, const tools::Key3& r, const float t[3]) {
  const float k = SFX_PI / 32768.0f;
  FVECTOR rot = {r[0] * k, r[1] * k, r[2] * k, 0};
  FMATRIX unit;
  sceVu0UnitMatrix(unit);
  sceVu0RotMatrix(m, unit, rot);
  for (int i = 0; i < 3; ++i) m[3][i] = t[i];
}

// World matrices of the joints from their local matrices (the base is the unit).
void world(FMATRIX* out, FMATRIX* loc, const std::vector<tools::MotionJoint>& joints) {
  for (size_t j = 0; j < joints.size(); ++j) {
    if (joints[j].parent < 0) {
      sceVu0CopyMatrix(out[j], loc[j]);
    } else {
      sceVu0MulMatrix(out[j], out[joints[j].parent], loc[j]);
    }
  }
}

void expect_pose(const SFXOBJ* o, FMATRIX* want, const std::string& what) {
  for (int j = 0; j < o->pMot->CoordNum; ++j) {
    for (int r = 0; r < 4; ++r) {
      for (int i = 0; i < 4; ++i)
        EXPECT_NEAR(o->pMot->pCoord[j].Mtx[r][i], want[j][r][i], 1e-4)
            << what << " joint " << j << " [" << r << "][" << i << "]";
    }
  }
}

class SampleModels : public testing::Test {
 protected:
  void SetUp() override {
    testutil::boot_game(0x100);
    testutil::begin_capture();
    testutil::load_stage();
    load_output_ = testutil::end_capture();
    Vu0ProgTrans();  // as each game frame does before the models draw
  }
  std::string load_output_;
};

TEST_F(SampleModels, TheJointedModelPlaysItsWalkAsTheWriterKeyedIt) {
  SFXOBJ* o = GetSfxObjectData(tools::kSampleJointedModel);
  ASSERT_NE(o, nullptr);
  SetObjClipFlag(o, 0);
  FVECTOR zero = {0, 0, 0, 0};
  SetBaseMatrix(o, &zero, &zero, 0);
  const tools::ActionData walk = tools::sample_walk();
  const auto joints = tools::sample_model_joints();
  for (int draw = 0; draw <= 40; ++draw) {
    ModelDraw(o);
    EXPECT_EQ(GetActStopFlag(o), draw == 39 ? 2 : 0) << "the draw of the last frame wraps, draw " << draw;
    const int f = draw % 40;
    if (f != 0 && f != 7 && f != 39) continue;
    FMATRIX loc[4], want[4];
    for (size_t j = 0; j < joints.size(); ++j) {
      float t[3] = {joints[j].trans[0], joints[j].trans[1], joints[j].trans[2]};
      if (j == 0) {
        for (int i = 0; i < 3; ++i) t[i] = walk.tra[static_cast<size_t>(f)][0][i] * walk.scale + walk.offset[i];
      }
      local(loc[j], walk.rot[static_cast<size_t>(f)][j], t);
    }
    world(want, loc, joints);
    expect_pose(o, want, "walk frame " + std::to_string(f));
  }
  EXPECT_EQ(GetActCnt(o), 1.0f);
}

TEST_F(SampleModels, TheJointedModelJumpsOnItsKeysAndStops) {
  SFXOBJ* o = GetSfxObjectData(tools::kSampleJointedModel);
  ASSERT_NE(o, nullptr);
  SetObjClipFlag(o, 0);
  FVECTOR zero = {0, 0, 0, 0};
  SetBaseMatrix(o, &zero, &zero, 0);
  SetAct(o, tools::kSampleJump);
  const tools::ActionData jump = tools::sample_jump();
  const auto joints = tools::sample_model_joints();
  for (int draw = 0; draw < 40; ++draw) {
    ModelDraw(o);
    if (draw != 10 && draw != 20) continue;
    // On a key: every joint shows that key alone; the hips' translation keys
    // sit on the same frames, the others hold one key.
    const size_t key = draw == 10 ? 1 : 2;
    FMATRIX loc[4], want[4];
    for (size_t j = 0; j < joints.size(); ++j) {
      const tools::KeyTrack& tr = jump.key_tra[j];
      const tools::Key3& v = tr.values[j == 0 ? key : 0];
      const float t[3] = {v[0] * jump.scale, v[1] * jump.scale, v[2] * jump.scale};
      local(loc[j], jump.key_rot[j].values[key], t);
    }
    world(want, loc, joints);
    expect_pose(o, want, "jump frame " + std::to_string(draw));
  }
  EXPECT_EQ(GetActCnt(o), 29.0f);
  EXPECT_EQ(GetActStopFlag(o), 1);
}

TEST_F(SampleModels, TheStaticModelIsOneRecordWithoutMotion) {
  SFXOBJ* o = GetSfxObjectData(tools::kSampleStaticModel);
  ASSERT_NE(o, nullptr);
  EXPECT_EQ(o->pObjSub.get(), nullptr);
  EXPECT_EQ(o->pMot->CoordNum, 0);
  EXPECT_EQ(o->ClipZone, 40.0f);
}

TEST_F(SampleModels, EveryAreaStartPrintsTheModelSystemsNotice) {
  EXPECT_EQ(notices(load_output_), 1);
  GameGbl.vision = 0x101;
  testutil::begin_capture();
  rvAreaInit();
  EXPECT_EQ(notices(testutil::end_capture()), 1);
}

TEST(BootModels, TheBootPseudoStagesAreaStartPrintsTheNoticeToo) {
  testutil::boot_game(0x1e00);
  testutil::begin_capture();
  testutil::load_stage();
  EXPECT_EQ(notices(testutil::end_capture()), 1);
}

}  // namespace
