// Stage 1 area 0 played headless: the map animations beside route 0, the
// sign swapping its patterns and the spinning part, seen in the displayed
// frames. PW_DUMP_FRAMES=DIR also writes the frames there as PNG files.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <string>

#include "platform/console.h"
#include "platform/display/display.h"
#include "platform/display/image.h"
#include "platform/display/readout.h"
#include "platform/vu/libvu0.h"
#include "render/map.h"
#include "render/vpa.h"
#include "system/gamework.h"
#include "tests/system/game_fixture.h"
#include "tools/lib/sample_vpa.h"
#include "tools/lib/sample_world.h"

namespace {

namespace sample = tools::sample;

// The tests' camera is written straight into the game's globals, so the mode must be one that
// leaves those values as place_camera set them.
constexpr int kCamModeStill = 5;  // the camera control moves nothing

// Fills both the camera record and the matrices derived from it. The world-view matrix is a turn
// about y followed by a shift that brings the camera's position to the origin, and the
// world-screen matrix is the view-screen matrix times that one.
void place_camera(float x, float y, float z, float yaw) {
  CAM_WORK& c = GameGbl.cam;
  c.posi[0] = x;
  c.posi[1] = y;
  c.posi[2] = z;
  c.posi[3] = 1;
  c.ang[0] = 0;
  c.ang[1] = yaw;
  c.ang[2] = 0;
  c.scr_z = 582;
  c.mode = kCamModeStill;
  FMATRIX r;
  sceVu0UnitMatrix(r);
  sceVu0RotMatrixY(r, r, yaw);
  // With w at 0 the product is the rotated negative position alone, which is the translation row
  // the matrix needs. Only x, y and z are copied into row 3, so its w keeps the value from the
  // unit matrix.
  const FVECTOR back = {-x, -y, -z, 0};
  FVECTOR t;
  sceVu0ApplyMatrix(t, r, back);
  sceVu0CopyMatrix(GameGbl.wvm, r);
  for (int i = 0; i < 3; ++i) GameGbl.wvm[3][i] = t[i];
  sceVu0ViewScreenMatrix(GameGbl.vsm, c.scr_z, 1.0f, 0.47f, 2048, 2048, 1.0f, 16777215.0f, 0.1f, 65535.0f);
  sceVu0MulMatrix(GameGbl.wsm, GameGbl.vsm, GameGbl.wvm);
}

// Projects a world point, shifted by dx along x, to a picture pixel. A point on the view axis
// comes out at 2048, 2048 and so lands at 2048 - 1728 = 320 and 2 * (2048 - 1936) = 224. Doubling
// y makes every row even.
bool on_picture(const sample::Vec3& w, float dx, int* px, int* py) {
  const FVECTOR p = {static_cast<float>(w[0]) + dx, static_cast<float>(w[1]), static_cast<float>(w[2]), 1};
  FVECTOR q;
  sceVu0ApplyMatrix(q, GameGbl.wsm, p);
  // A point behind the camera has no pixel, and px and py stay untouched. The negated test also
  // turns away a NaN.
  if (!(q[3] > 0)) return false;
  *px = static_cast<int>(q[0] / q[3]) - 1728;
  *py = 2 * (static_cast<int>(q[1] / q[3]) - 1936);
  return *px >= 0 && *px < display::kWidth && *py >= 0 && *py < display::kHeight;
}

int r_of(uint32_t c) { return c & 0xff; }
int g_of(uint32_t c) { return (c >> 8) & 0xff; }

class VpaFrame : public testing::Test {
 protected:
  void SetUp() override {
    testutil::boot_game(0x100);
    testutil::load_stage();
    testutil::clear_weather();
    // A fatal failure in the set-up keeps the test body from running in the wrong mode.
    ASSERT_EQ(SysGbl.smode, 2);
  }
  // Places the camera again before each frame, then returns the displayed picture by reference.
  // The test stores it by value, so that picture a still holds its own pixels after the second
  // call.
  const display::Image& play(int frames, const std::string& name) {
    const float top = static_cast<float>(sample::kA0TopY);
    for (int i = 0; i < frames; ++i) {
      place_camera(4820, top - 90, -250, 0);
      testutil::play_frame();
    }
    const display::Image& pic = platform::console().display->picture();
    if (const char* dir = std::getenv("PW_DUMP_FRAMES"))
      display::write_png(std::string(dir) + "/" + name + ".png", pic);
    return pic;
  }
  // Pixels across the spinning part's middle row in its orange, which
  // neither the sky nor the hills show.
  static int spin_width(const display::Image& pic) {
    int px = 0, py = 0;
    // The -1 sets a middle outside the picture apart from a row without orange, which gives 0.
    if (!on_picture(sample::kA0SpinPos, 0, &px, &py)) return -1;
    int n = 0;
    // Looks at up to 121 columns around the middle and skips those beyond the picture's edges.
    for (int x = px - 60; x <= px + 60; ++x) {
      if (x < 0 || x >= pic.width) continue;
      const uint32_t c = pic.at(x, py);
      const int b = static_cast<int>((c >> 16) & 0xff);
      n += r_of(c) > 150 && r_of(c) > g_of(c) && b < 100;
    }
    return n;
  }
};

TEST_F(VpaFrame, SignSwapsItsPatternsAndThePartTurns) {
  EXPECT_EQ(infovpa.n, 2u);
  EXPECT_EQ(infovpa.ver, 2u);
  // Whole frames of 10 fields apart from the first drawn one.
  const display::Image a = play(40, "stage1_vpa_a");
  int px = 0, py = 0;
  ASSERT_TRUE(on_picture(sample::kA0SignPos, 0, &px, &py));
  // The camera stands at the same place for both pictures, so one projected pixel serves for both.
  const uint32_t sign_a = a.at(px, py);
  const int spin_a = spin_width(a);
  const display::Image b = play(10, "stage1_vpa_b");
  const uint32_t sign_b = b.at(px, py);
  const int spin_b = spin_width(b);
  // The margin of 20 leaves a greyish or mixed colour neither red nor green, and the swap check
  // then fails instead of passing on a slight tint.
  const bool red_a = r_of(sign_a) > g_of(sign_a) + 20, green_a = g_of(sign_a) > r_of(sign_a) + 20;
  const bool red_b = r_of(sign_b) > g_of(sign_b) + 20, green_b = g_of(sign_b) > r_of(sign_b) + 20;
  EXPECT_TRUE((red_a && green_b) || (green_a && red_b)) << std::hex << sign_a << " " << sign_b;
  // Without this, one width of 0 and one of -1 would count as a change.
  EXPECT_GT(std::max(spin_a, spin_b), 0);
  EXPECT_NE(spin_a, spin_b) << "the part's width changes as it turns";
}

}  // namespace
