/*
 * Checks the effects' support calls against fixed numbers: the random step, the point projection
 * in its integer and float forms, and the getters that reach the hero and the enemy it holds. The
 * random calls share the global rndnum, so an expected value depends on the seed set before it.
 * The getters start from GameGbl.pirwen, which the last test fills in step by step.
 */
#include <gtest/gtest.h>

#include <cstring>

#include "effects/framework/cvsupport.h"
#include "effects/framework/cvvu0.h"
#include "tests/effects/framework/effect_fixture.h"
#include "world/objpir0.h"

namespace {

TEST(EffectRandom, StepsFromZero) {
  rndnum = 0;
  EXPECT_EQ(cvRandStep(), 1021);
  EXPECT_EQ(cvRandStep(), 46774);
  rndnum = 0;
  // The step from 0 is 1021, and 1021 mod 257 is 250. Remainders run from 0 to 256, so 1 itself
  // can come out.
  EXPECT_EQ(cvRandf(), 250.0f / 256.0f);
  // A step worth 256 mod 257 gives exactly 1.
  for (int v = 0; v < 65536; ++v) {
    rndnum = static_cast<u16>(v);
    const float r = cvRandf();
    ASSERT_LE(r, 1.0f) << v;
    if (rndnum % 257 == 256) {
      ASSERT_EQ(r, 1.0f) << v;
    }
  }
  cvRandomize(0x12345);
  EXPECT_EQ(rndnum, 0x2345);
}

// Rows are images of the axes; row 3 the translation.
struct Projection {
  const char* what;
  float m[4][4];
  float v[4];
  int want[4];
};

// Results are in sixteenths, cut toward zero: -1.07 * 16 = -17.12 gives -17. In the third case w
// is 4, so x = 2 becomes 0.5 and then 8, while w comes back as 4 * 16 = 64. The positive limit,
// 2147483520, is the largest float below 2^31.
TEST(PointProjection, IntegerFormTruncatesAndKeepsW) {
  const Projection cases[] = {
      {"translation", {{1, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, 1, 0}, {3, -4, 5, 1}}, {0, 0, 0, 1}, {48, -64, 80, 16}},
      {"w of 1 leaves x, y, z unscaled",
       {{1, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, 1, 0}, {0, 0, 0, 1}},
       {-1.07f, -0.03f, 2.5f, 1},
       {-17, 0, 40, 16}},
      {"divided by w, w kept", {{2, 0, 0, 0}, {0, 2, 0, 0}, {0, 0, 2, 1}, {0, 0, 0, 0}}, {1, 2, 4, 1}, {8, 16, 32, 64}},
      {"saturates",
       {{1e20f, 0, 0, 0}, {0, -1e20f, 0, 0}, {0, 0, 1, 0}, {0, 0, 0, 1}},
       {1, 1, 0, 1},
       {2147483647 - 127, -2147483647 - 1, 0, 16}},
  };
  for (const Projection& c : cases) {
    alignas(16) FMATRIX m;
    std::memcpy(m, c.m, sizeof m);
    alignas(16) float v[4];
    std::memcpy(v, c.v, sizeof v);
    alignas(16) int out[4];
    cvRotTransPers(out, m, v);
    for (int i = 0; i < 4; ++i) EXPECT_EQ(out[i], c.want[i]) << c.what << " [" << i << "]";
    alignas(16) int fwd[4];
    cvVu0RotTransPers(fwd, m, v, 1);
    EXPECT_EQ(std::memcmp(fwd, out, sizeof out), 0) << c.what << ": the mode is not used";
  }
}

TEST(PointProjection, FloatFormMayWriteOverItsPoint) {
  alignas(16) FMATRIX m = {{1, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, 1, 1}, {10, 20, 30, 0}};
  alignas(16) float v[4] = {2, 4, 2, 1};  // w = z = 2
  cvRotTransPers(v, m, v);
  EXPECT_EQ(v[0], 6.0f);
  EXPECT_EQ(v[1], 12.0f);
  EXPECT_EQ(v[2], 16.0f);
  EXPECT_EQ(v[3], 2.0f);
  // A w of 0 gives large finite values, never an infinity or NaN.
  alignas(16) FMATRIX flat = {{1, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, 1, 0}, {0, 0, 0, 0}};
  alignas(16) float p[4] = {1, 0, -1, 1};
  // Dividing 1 and -1 by 0 saturates to the largest float of that sign, and 0 over 0 stays 0.
  cvRotTransPers(p, flat, p);
  EXPECT_EQ(p[0], 3.402823466e38f);
  EXPECT_EQ(p[1], 0.0f);
  EXPECT_EQ(p[2], -3.402823466e38f);
}

class HeroAccess : public testutil::EffectWorld {};

TEST_F(HeroAccess, HeldEnemyNeedsAHero) {
  EXPECT_EQ(cvGetMochifuku(), nullptr) << "no hero";
  _objwork* hero = &ObjWorkBuff[0];
  GameGbl.pirwen = hero;
  hero->Work = nullptr;
  EXPECT_EQ(cvGetMochifuku(), nullptr) << "a hero without its record";
  auto* work = ee_ptr<HERO_WORK>(getBuff(1, sizeof(HERO_WORK), nullptr, nullptr));
  // Clearing the record makes mochifuku null, so the next call meets a hero that holds nobody.
  std::memset(static_cast<void*>(work), 0, sizeof *work);
  hero->Work = work;
  EXPECT_EQ(cvGetMochifuku(), nullptr);
  work->mochifuku = &ObjWorkBuff[5];
  EXPECT_EQ(cvGetMochifuku(), &ObjWorkBuff[5]);
  EXPECT_EQ(cvGetPirwen(), hero);
}

}  // namespace
