#include <gtest/gtest.h>

#include "render/packet.h"
#include "render/vu/testtri.h"
#include "tests/platform/gs_test_util.h"

namespace {

// The whole path: a VIF1 chain links the test microprogram, unpacks three
// vertices into the double buffer and calls the program, whose XGKICK draws a
// Gouraud triangle on the GS.
TEST(Vu1EndToEnd, ChainWithProgramDrawsItsTriangle) {
  rvInitDma();
  gstest::Drawer d(*platform::console().gs);
  d.target(320, 224);
  d.fill(0, 0, 320, 224, gstest::rgba(0, 0, 0));
  d.set(gs::kXyoffset_1, gstest::xyoffset(1728 << 4, 1936 << 4));

  alignas(16) static u_long128 chain[64];
  const VU1TESTVTX v[3] = {
      {255, 0, 0, 128, 1748, 1956, 100}, {0, 255, 0, 128, 2028, 1990, 100}, {0, 0, 255, 128, 1860, 2150.5f, 100}};
  vu1TestTriChain(chain, v);
  rvDmaSendVif1(chain);
  gstest::expect_golden(d.image(), "render/vu1_triangle");
}

}  // namespace
