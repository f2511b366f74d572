/*
 * Runs the console's division helpers over tables of operands and expected results, mostly where
 * the host's own division would trap or give an infinity or a NaN. Integer rows check the quotient
 * and the remainder together; float rows check that the quotient is finite and exact.
 */
#include "platform/ee/arith.h"

#include <gtest/gtest.h>

#include <cfloat>
#include <climits>
#include <cmath>

namespace {

// With divisor 0 the remainder is the dividend and the quotient is -1, or 1 for a negative
// dividend. INT32_MIN / -1 would be 2147483648, which does not fit, so the quotient stays
// INT32_MIN with remainder 0.
TEST(EeArith, IntegerDivisionGivesTheConsolesResultsWhereX86Traps) {
  struct Case {
    int32_t a, b, quot, rem;
  } cases[] = {
      {7, 2, 3, 1},
      {-7, 2, -3, -1},
      {7, -2, -3, 1},
      {-7, -2, 3, -1},  // truncation towards 0
      {0, 5, 0, 0},
      {5, 0, -1, 5},
      {0, 0, -1, 0},
      {-5, 0, 1, -5},  // divisor 0
      {INT32_MAX, 0, -1, INT32_MAX},
      {INT32_MIN, 0, 1, INT32_MIN},  //
      {INT32_MIN, -1, INT32_MIN, 0},
      {INT32_MIN, 1, INT32_MIN, 0},  // the one overflow
      {INT32_MIN, 2, INT32_MIN / 2, 0},
      {INT32_MIN + 1, -1, INT32_MAX, 0},  //
      {INT32_MAX, -1, -INT32_MAX, 0},
      {-1, INT32_MIN, 0, -1},  //
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.a << " / " << c.b);
    EXPECT_EQ(ee_div(c.a, c.b), c.quot);
    EXPECT_EQ(ee_rem(c.a, c.b), c.rem);
  }
}

TEST(EeArith, UnsignedDivisionByZeroGivesAllOnesAndTheDividend) {
  struct Case {
    uint32_t a, b, quot, rem;
  } cases[] = {{7, 2, 3, 1},
               {7, 0, 0xffffffffu, 7},
               {0, 0, 0xffffffffu, 0},
               {0xffffffffu, 1, 0xffffffffu, 0},
               {0x80000000u, 0xffffffffu, 0, 0x80000000u}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.a << " / " << c.b);
    EXPECT_EQ(ee_divu(c.a, c.b), c.quot);
    EXPECT_EQ(ee_remu(c.a, c.b), c.rem);
  }
}

// The sign comes from both operands, and a zero's sign counts: -1 / -0 gives FLT_MAX, 1 / -0 gives
// -FLT_MAX.
TEST(EeArith, FloatDivisionByZeroGivesTheLargestFloatWithTheOperandsSign) {
  struct Case {
    float a, b, quot;
  } cases[] = {
      {1.0f, 0.0f, FLT_MAX}, {-1.0f, 0.0f, -FLT_MAX},         {1.0f, -0.0f, -FLT_MAX},  {-1.0f, -0.0f, FLT_MAX},
      {0.0f, 0.0f, FLT_MAX}, {-0.0f, 0.0f, -FLT_MAX},         {FLT_MAX, 0.0f, FLT_MAX}, {6.0f, 3.0f, 2.0f},
      {-6.0f, 4.0f, -1.5f},  {1.0f, FLT_MIN, 1.0f / FLT_MIN},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.a << " / " << c.b);
    const float q = ee_fdiv(c.a, c.b);
    EXPECT_TRUE(std::isfinite(q));
    EXPECT_EQ(q, c.quot);
  }
}

}  // namespace
