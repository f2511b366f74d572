// The developer menus run headless as a developer would (--menu): R2 steps
// through the ring of menus, RIGHT and LEFT on the top menu's GAME row step
// the stage, and START on GAME plays the chosen stage.
#include <gtest/gtest.h>

#include <string>

#include "platform/display/image.h"
#include "tests/common/damaged_disc.h"

namespace {

// Pixels of the field that are not black.
int lit(const display::Image& img) {
  int n = 0;
  for (int y = 0; y < img.height; ++y)
    for (int x = 0; x < img.width; ++x) n += (img.at(x, y) & 0xffffff) != 0;
  return n;
}

TEST(DevMenusRun, TheRingTheStageSelectorAndGameFromTheTopMenu) {
  testutil::TempDir dir;
  const testutil::Run r = testutil::run_program(
      {"--menu", "--area", "0x0100", "--headless", "--frames", "760", "--gs-threads", "0", "--input",
       std::string(PW_SOURCE_DIR) + "/tests/data/devmenus.input", "--dump-frames", dir.path(), "--every", "30"},
      {}, 120);
  ASSERT_EQ(r.exit_code, 0) << r.err;
  const std::string& out = r.out;
  const size_t ts = out.find("tsInit\n"), pm = out.find("pmInit\n"), up = out.find("vision = 200\n"),
               down = out.find("vision = 100\n"), game = out.find("game init");
  ASSERT_NE(ts, std::string::npos) << out;
  ASSERT_NE(pm, std::string::npos);
  ASSERT_NE(up, std::string::npos);
  ASSERT_NE(down, std::string::npos);
  ASSERT_NE(game, std::string::npos);
  EXPECT_LT(ts, pm);
  EXPECT_LT(pm, up);
  EXPECT_LT(up, down);
  EXPECT_LT(down, game);
  EXPECT_NE(out.find("rvInit\n"), out.rfind("rvInit\n")) << "the ring leads back to the top menu";
  display::Image menu, play;
  ASSERT_TRUE(display::read_png(dir.path() + "/field-000030.png", menu));
  ASSERT_TRUE(display::read_png(dir.path() + "/field-000750.png", play));
  EXPECT_GT(lit(menu), 0) << "the top menu's text and cube";
  EXPECT_GT(lit(play), menu.width * menu.height / 2) << "stage 1 fills the picture";
}

}  // namespace
