// Stage 1 played headless by the game's own steps, with the view matrices
// set for a camera on the area's route: the displayed frame shows the
// textured map fading into the area's fog. PW_DUMP_FRAMES=DIR also writes
// the frames there as PNG files.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <set>
#include <string>

#include "effects/environment/cvshizukua.h"
#include "platform/console.h"
#include "platform/display/display.h"
#include "platform/display/image.h"
#include "platform/display/readout.h"
#include "platform/vu/libvu0.h"
#include "render/map.h"
#include "render/mapanm.h"
#include "render/mapbg.h"
#include "render/mapdraw.h"
#include "system/gamestep.h"
#include "system/gamework.h"
#include "tests/system/game_fixture.h"
#include "tools/lib/sample_map.h"
#include "tools/lib/sample_world.h"
#include "world/objwork.h"

namespace {

namespace sample = tools::sample;

constexpr float kPi = 3.141592f;
constexpr int kCamModeStill = 5;  // the light editor's mode: the camera control moves nothing

// The camera record and the matrices the camera's matrix step makes of it.
void place_camera(float x, float y, float z, float pitch, float yaw) {
  CAM_WORK& c = GameGbl.cam;
  c.posi[0] = x;
  c.posi[1] = y;
  c.posi[2] = z;
  c.posi[3] = 1;
  c.ang[0] = pitch;
  c.ang[1] = yaw;
  c.ang[2] = 0;
  c.scr_z = 582;
  c.mode = kCamModeStill;
  FMATRIX r;
  sceVu0UnitMatrix(r);
  sceVu0RotMatrixY(r, r, yaw);
  sceVu0RotMatrixX(r, r, pitch);
  sceVu0RotMatrixZ(r, r, 0);
  const FVECTOR back = {-x, -y, -z, 0};
  FVECTOR t;
  sceVu0ApplyMatrix(t, r, back);
  sceVu0CopyMatrix(GameGbl.wvm, r);
  for (int i = 0; i < 3; ++i) GameGbl.wvm[3][i] = t[i];
  sceVu0ViewScreenMatrix(GameGbl.vsm, c.scr_z, 1.0f, 0.47f, 2048, 2048, 1.0f, 16777215.0f, 0.1f, 65535.0f);
  sceVu0MulMatrix(GameGbl.wsm, GameGbl.vsm, GameGbl.wvm);
}

// Where a world point lands in the displayed picture (both fields).
bool on_picture(float x, float y, float z, int* px, int* py) {
  const FVECTOR p = {x, y, z, 1};
  FVECTOR q;
  sceVu0ApplyMatrix(q, GameGbl.wsm, p);
  if (!(q[3] > 0)) return false;
  *px = static_cast<int>(q[0] / q[3]) - 1728;
  *py = 2 * (static_cast<int>(q[1] / q[3]) - 1936);
  return *px >= 0 && *px < display::kWidth && *py >= 0 && *py < display::kHeight;
}

int r_of(uint32_t c) { return c & 0xff; }
int g_of(uint32_t c) { return (c >> 8) & 0xff; }
int b_of(uint32_t c) { return (c >> 16) & 0xff; }
int distance(uint32_t c, const s32 rgb[3]) {
  return std::abs(r_of(c) - rgb[0]) + std::abs(g_of(c) - rgb[1]) + std::abs(b_of(c) - rgb[2]);
}

// Pictures of the game begun on an area.
class AreaFrame : public testing::Test {
 protected:
  void begin(int vision) {
    testutil::boot_game(vision);
    testutil::load_stage();
    testutil::clear_weather();
    ASSERT_EQ(SysGbl.smode, 2);
    // The vision-start caption would fade in over the probes.
    rvVisionStart_Flag = 1;
  }

  // Frames enough for the area's fade-in and for path 1's frame of delay.
  const display::Image& play_with_camera(float x, float y, float z, float pitch, float yaw, const char* name) {
    for (int i = 0; i < 40; ++i) {
      place_camera(x, y, z, pitch, yaw);
      testutil::play_frame();
    }
    const display::Image& pic = platform::console().display->picture();
    if (const char* dir = std::getenv("PW_DUMP_FRAMES"))
      display::write_png(std::string(dir) + "/" + name + ".png", pic);
    return pic;
  }
  // Frames played with the game's own camera.
  const display::Image& play(int frames, const char* name) {
    for (int i = 0; i < frames; ++i) testutil::play_frame();
    const display::Image& pic = platform::console().display->picture();
    if (const char* dir = std::getenv("PW_DUMP_FRAMES"))
      display::write_png(std::string(dir) + "/" + name + ".png", pic);
    return pic;
  }
};

class MapFrame : public AreaFrame {
 protected:
  void SetUp() override { begin(0x100); }
};

TEST_F(MapFrame, StageOneGroundAndBoxesFadeIntoTheFogAhead) {
  const MAPVWORK view = tools::sample_map_view(0);
  EXPECT_EQ(VpmInfo.fog_near, view.fog_near);
  const float top = static_cast<float>(sample::kA0TopY);
  const auto& pic = play_with_camera(3300, top - 300, 0, 0.2f, -kPi / 2, "stage1_ahead");
  EXPECT_GT(VpmInfo.block_list[0], 0u);

  // Near ground: the ground's texture, many shades of green.
  std::set<uint32_t> shades;
  int px = 0, py = 0;
  for (float x = 3900; x < 4300; x += 5) {
    ASSERT_TRUE(on_picture(x, top, 60, &px, &py));
    const uint32_t c = pic.at(px, py);
    EXPECT_GT(g_of(c), r_of(c)) << x;
    shades.insert(c & 0xffffff);
  }
  EXPECT_GT(shades.size(), 10u);

  // The far end of the route's ground is far nearer the fog colour than the
  // ground close by.
  ASSERT_TRUE(on_picture(6300, top, 0, &px, &py));
  const int far = distance(pic.at(px, py), view.fog_col);
  ASSERT_TRUE(on_picture(4000, top, 0, &px, &py));
  const int near = distance(pic.at(px, py), view.fog_col);
  EXPECT_LT(2 * far, near) << far << " " << near;

  // The first scenery box beside the route: its front face in the box's
  // wooden colours, redder than the ground and the fog.
  ASSERT_TRUE(on_picture(4400, top - 30, 140, &px, &py));
  const uint32_t box = pic.at(px, py);
  EXPECT_GT(r_of(box), g_of(box) + 10) << std::hex << box;
}

TEST_F(MapFrame, StageOneWallStandsBeyondTheSlopeBehind) {
  const float top = static_cast<float>(sample::kA0TopY);
  const auto& pic = play_with_camera(2300, top - 300, 0, 0.2f, kPi / 2, "stage1_behind");
  int px = 0, py = 0;
  // The wall's face towards the slope, halfway up: brick red.
  ASSERT_TRUE(on_picture(static_cast<float>(sample::kA0WallX + sample::kA0WallThick), -80, 0, &px, &py));
  const uint32_t wall = pic.at(px, py);
  EXPECT_GT(r_of(wall), g_of(wall)) << std::hex << wall;
  // The slope: ground texture between the camera and the wall.
  ASSERT_TRUE(on_picture(1500, -100, 60, &px, &py));
  const uint32_t slope = pic.at(px, py);
  EXPECT_GT(g_of(slope), r_of(slope)) << std::hex << slope;
}

// Distinct colours along a picture row.
size_t colours_in_row(const display::Image& pic, int y) {
  std::set<uint32_t> c;
  for (int x = 0; x < display::kWidth; ++x) c.insert(pic.at(x, y) & 0xffffff);
  return c.size();
}

TEST_F(MapFrame, StageOneSkyTurnsBehindTheHillsAndTheMap) {
  const float top = static_cast<float>(sample::kA0TopY);
  // Looking along the route, level: the upper half of the picture is
  // background.
  const display::Image first = play_with_camera(3300, top - 300, 0, 0.0f, -kPi / 2, "stage1_sky0");
  EXPECT_EQ(tscntbg, 2);
  EXPECT_EQ(tscntdrawbg, 2);
  // The sky's texture, not the plain gradient of the view record.
  EXPECT_GT(colours_in_row(first, 4), 10u);
  int px = 0, py = 0;
  ASSERT_TRUE(on_picture(4300, top, -100, &px, &py));
  const uint32_t ground = first.at(px, py);
  // A second later the sky has turned by its animation under the same
  // camera; the map stands where it was.
  const display::Image& later = play_with_camera(3300, top - 300, 0, 0.0f, -kPi / 2, "stage1_sky1");
  int moved = 0;
  for (int x = 0; x < display::kWidth; ++x) moved += later.at(x, 4) != first.at(x, 4);
  EXPECT_GT(moved, display::kWidth / 2);
  EXPECT_EQ(later.at(px, py), ground);
}

TEST_F(AreaFrame, StageOneAreaOneShowsTheGradientOfItsViewRecord) {
  begin(0x101);
  // The area's falling drops would streak across the top row: their record
  // is stopped.
  if (CObjShizukuA::m_objw != nullptr) cvEraseObjwork(CObjShizukuA::m_objw);
  const display::Image& pic = play_with_camera(600, -300, 0, 0.0f, -kPi / 2, "stage1_area1_gradient");
  EXPECT_EQ(tscntbg, 0);
  EXPECT_EQ(tscntdrawbg, 0);
  // The top row is the gradient's top colour, the same all along.
  const MAPVWORK view = tools::sample_map_view(1);
  const s32 want[3] = {view.bgt[MAPV_RED], view.bgt[MAPV_GREEN], view.bgt[MAPV_BLUE]};
  EXPECT_EQ(colours_in_row(pic, 0), 1u);
  EXPECT_LT(distance(pic.at(display::kWidth / 2, 0), want), 12) << std::hex << pic.at(display::kWidth / 2, 0);
}

TEST_F(AreaFrame, DarkHallIsLitBlueAroundTheHeroAndRedAboveIt) {
  begin(0x0D00);
  const display::Image& pic = play(60, "stage13_lit");
  EXPECT_EQ(tsavcnt, 1);
  EXPECT_EQ(tsmapoff, 1);
  ASSERT_NE(GameGbl.pirwen, nullptr);
  const float hx = GameGbl.pirwen->posi[0], hz = GameGbl.pirwen->posi[2];
  const float back = static_cast<float>(sample::kD0BackZ);
  int px = 0, py = 0;
  // The floor just beside the hero: bluer than red.
  ASSERT_TRUE(on_picture(hx + 80, 0, hz, &px, &py));
  const uint32_t floor = pic.at(px, py);
  EXPECT_GT(b_of(floor), r_of(floor) + 20) << std::hex << floor;
  // The wall 200 units above the hero: redder than blue.
  ASSERT_TRUE(on_picture(hx, -200, back, &px, &py));
  const uint32_t above = pic.at(px, py);
  EXPECT_GT(r_of(above), b_of(above) + 20) << std::hex << above;
  // The floor farther along lies in the dark.
  ASSERT_TRUE(on_picture(hx + 340, 0, hz, &px, &py));
  const uint32_t dark = pic.at(px, py);
  EXPECT_LT(3 * (r_of(dark) + g_of(dark) + b_of(dark)), r_of(floor) + g_of(floor) + b_of(floor)) << std::hex << dark;
}

}  // namespace
