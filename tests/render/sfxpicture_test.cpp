// The sample model drawn as the game draws it, compared with golden
// pictures: posed at a fixed frame of its walk, skinned, lit by the default
// lights, with its specular pass and morphed face; then the same with the
// outline modes of its environment record.
#include <gtest/gtest.h>

#include "render/sfxobj.h"
#include "tests/platform/gs_test_util.h"
#include "tests/render/model_picture.h"

namespace {

using sfxtest::ModelPicture;

constexpr int kX = 256, kY = 40, kSize = 128;

TEST_F(ModelPicture, TheSampleModelPosedLitAndSpecular) {
  SFXOBJ* o = sample_at(0, 28, 170, 0.4f, 5);
  // Every part's outline off, the outline pass itself still on (it carries
  // the specular pass).
  o->LineEnv.status = OutLineStatusErase;
  for (int j = 0; j < o->PartsNum; ++j) o->pParts[j].OutLine = SFX_OUTLINE_OFF;
  ModelDraw(o);
  gstest::expect_golden(frame_piece(kX, kY, kSize, kSize), "render/sample_model");
}

TEST_F(ModelPicture, TheSampleModelWithItsOutline) {
  ModelDraw(sample_at(0, 28, 170, 0.4f, 5));
  gstest::expect_golden(frame_piece(kX, kY, kSize, kSize), "render/sample_model_outline");
}

}  // namespace
