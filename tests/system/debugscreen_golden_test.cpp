#include <gtest/gtest.h>

#include "platform/display/image.h"
#include "tests/platform/gs_test_util.h"
#include "tests/system/debugscreen_render.h"

namespace {

// Text in cells of two layouts, drawn with the tools' font through the GIF and
// the GS, as a frame's debug-text flush draws it.
TEST(DebugScreen, GoldenPicture) {
  const std::vector<uint32_t> px = testutil::render_debug_screen();
  ASSERT_EQ(px.size(), 640u * 224u);
  display::Image img(640, 224);
  for (int y = 0; y < 224; ++y)
    for (int x = 0; x < 640; ++x) img.at(x, y) = px[y * 640 + x] | 0xff000000u;
  gstest::expect_golden(img, "system/debug_screen");
}

}  // namespace
