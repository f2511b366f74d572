// The two services of the enemy group that the camera triggers use: the
// partner search by placement id and the short-way angle difference.
#include <gtest/gtest.h>

#include "stage/ugsub.h"
#include "tests/stage/zako_fixture.h"

namespace {

TEST(UgAngles, TheDifferenceIsTheShortWayAfterWrappingBoth) {
  const struct {
    float a0, a1, want;
  } cases[] = {
      {0.0f, 1.0f, 1.0f},
      {1.0f, 0.0f, -1.0f},
      {3.0f, -3.0f, 6.283184f - 6.0f},  // across PI
      {-3.0f, 3.0f, 6.0f - 6.283184f},
      {7.0f, 0.0f, -(7.0f - 6.283184f)},  // ang0 wrapped first
      {0.0f, -4.0f, 6.283184f - 4.0f},
  };
  for (const auto& c : cases) EXPECT_NEAR(UgAngDef(c.a0, c.a1), c.want, 1e-5f) << c.a0 << " to " << c.a1;
}

class UgIdSearch : public testutil::ZakoStage {};

TEST_F(UgIdSearch, ObjectsAreFoundByFamilyAndTheLow16BitsOfTheirPlacementId) {
  ObjWorkBuff[4].stat0 = 3;
  ObjWorkBuff[4].htblid = 0x10007;  // id 7 with high bits
  ObjWorkBuff[6].stat0 = 2;
  ObjWorkBuff[6].htblid = 7;  // another family
  ObjWorkBuff[9].stat0 = 3;
  ObjWorkBuff[9].htblid = 7;
  int next = 0;
  EXPECT_EQ(UgGetOBJWORKIDS(3, 7, 0, &next), &ObjWorkBuff[4]);
  EXPECT_EQ(next, 5);
  EXPECT_EQ(UgGetOBJWORKIDS(3, 7, next, &next), &ObjWorkBuff[9]);
  EXPECT_EQ(next, 10);
  EXPECT_EQ(UgGetOBJWORKIDS(3, 7, next, &next), nullptr);
  EXPECT_EQ(next, 129);
  EXPECT_EQ(UgGetOBJWORKIDS(2, 7, 0, &next), &ObjWorkBuff[6]);
  EXPECT_EQ(UgGetOBJWORKIDS(3, 8, 0, &next), nullptr);
}

}  // namespace
