// The VU1 kernels' shared pieces: a projected point's XYZF2 words.
#include "render/vu/mapkernel.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

// Coordinates become integers with 4 fraction bits: 2048.5 * 16 = 32776 and 100 * 16 = 1600.
// Values beyond 32 bits stop at the signed limits, NaN gives 0, and fog 3 lands above bit 4 as 48.
TEST(MapKernel, XyzfSaturatesPointsFarOffScreenAsTheVuDoes) {
  struct Case {
    float x, y;
    u32 wx, wy;
  } cases[] = {
      {2048.5f, 100.25f, 32776, 1604},
      {1e30f, -1e30f, 0x7fffffffu, 0x80000000u},
      {std::nanf(""), -2.0f, 0, static_cast<u32>(-32)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.x);
    vu1map::Screen s{};
    s.x = c.x;
    s.y = c.y;
    u32 out[4];
    vu1map::xyzf(out, s, 100.0f, 3);
    EXPECT_EQ(out[0], c.wx);
    EXPECT_EQ(out[1], c.wy);
    EXPECT_EQ(out[2], 1600u);
    EXPECT_EQ(out[3], 48u);
  }
}

}  // namespace
