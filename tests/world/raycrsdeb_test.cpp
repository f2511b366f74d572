/*
 * Points a camera straight down at a hit map of one square and checks what the debug code
 * produces: projected coordinates, numbers of GS vertex writes and rows of debug text. look_down
 * leaves its matrix in GameGbl.wsm and install leaves the map in HitMapInfo, so both must run
 * before anything is drawn.
 */
#include "world/raycrsdeb.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "platform/graph/gstypes.h"
#include "platform/vu/vu.h"
#include "system/debugtext.h"
#include "system/gamework.h"
#include "system/memory.h"
#include "tests/common/console_capture.h"
#include "tests/platform/gs_trace.h"
#include "tools/lib/hitmap_writer.h"
#include "world/raycrs.h"

namespace {

using tools::HitTriangle;

// A camera 300 units above (100, 0, 100) looking down, world +z down the
// screen; the square below it fills the middle of the picture.
void look_down() {
  FMATRIX vs, wv;
  sceVu0ViewScreenMatrix(vs, 512, 1, 0.5f, 2048, 2048, 1, 16777215, 1, 65536);
  FVECTOR eye = {100, -300, 100, 1}, ahead = {0, 1, 0, 0}, down = {0, 0, 1, 0};
  sceVu0CameraMatrix(wv, eye, ahead, down);
  sceVu0MulMatrix(GameGbl.wsm, vs, wv);
}

void install(bool from_above) {
  const tools::HitPoint a{20, 0, 20}, b{180, 0, 20}, c{180, 0, 180}, d{20, 0, 180};
  std::vector<HitTriangle> t;
  if (from_above) {
    t = {{{a, b, c}, 1}, {{a, c, d}, 1}};
  } else {
    // Exchanging the last two corners of each triangle reverses its winding, so the same square is
    // hit only from below.
    t = {{{a, c, b}, 1}, {{a, d, c}, 1}};
  }
  const auto map = tools::build_hit_map(t);
  std::memcpy(ee_ptr<void>(MAIN_BUFF_START), map.data(), map.size());
  testutil::begin_capture();
  InitHitPoly(ee_ptr<u32>(MAIN_BUFF_START));
  testutil::end_capture();
}

TEST(RayCrsDebug, ProjectionToScreenCoordinates) {
  look_down();
  float p[4] = {100, 0, 100, 1};
  int s[4];
  vu0_RotTransPers2(s, GameGbl.wsm, p);
  EXPECT_EQ(s[0], 2048 * 16);
  EXPECT_EQ(s[1], 2048 * 16);
  EXPECT_EQ(s[3], 300) << "w, the depth along the view";

  // A base point and 12.4 offsets in VU0's data memory project as the
  // points they make.
  float* vf = ee_ptr<float>(vu::kVu0Data);
  // The offsets count sixteenths of a unit: -800 / 16 = -50 and 320 / 16 = 20, so the second point
  // is (50, 0, 120), the q projected below for comparison.
  vf[0] = 100;
  vf[1] = 0;
  vf[2] = 100;
  const int offs[2][3] = {{0, 0, 0}, {-800, 0, 320}};
  for (int i = 0; i < 2; ++i) std::memcpy(ee_ptr<void>(vu::kVu0Data + 16 * (i + 1)), offs[i], 12);
  int out[2][4];
  StTriFloat(&out[0][0], GameGbl.wsm, 2);
  float q[4] = {50, 0, 120, 1};
  int want[4];
  vu0_RotTransPers2(want, GameGbl.wsm, q);
  EXPECT_EQ(out[0][0], s[0]);
  for (int k = 0; k < 4; ++k) EXPECT_EQ(out[1][k], want[k]) << k;

  SetVu0MemImage();
  EXPECT_EQ(std::memcmp(vu0mem_image, ee_ptr<void>(vu::kVu0Data), sizeof vu0mem_image), 0);
}

TEST(RayCrsDebug, OnlyTrianglesWhoseHitSideFacesTheCameraAreDrawn) {
  look_down();
  for (const bool from_above : {true, false}) {
    install(from_above);
    testutil::GsTrace gs;
    float at[4] = {100, 0, 100, 1};
    DrawHitBlock(at);
    // Two triangles at six vertex writes each give 12. With the winding reversed the hit side
    // faces away from the camera and nothing may be written.
    EXPECT_EQ(gs.values_of(SCE_GS_XYZ2).size(), from_above ? 2u * 3 * 2 : 0u) << from_above;
  }
}

TEST(RayCrsDebug, TheGridAndTheHerosCell) {
  look_down();
  install(true);
  testutil::GsTrace gs;
  DrawBlockGrid();
  // One cell across and one deep, at two heights: lines along x and z at
  // each corner row, all on the picture.
  const auto n = gs.values_of(SCE_GS_XYZ2).size();
  // Two lines along x and two along z at each of two heights make 8 lines, or 16 end points.
  EXPECT_EQ(n, 2u * (2 + 2) * 2) << HitMapInfo.gdx << " " << HitMapInfo.gdy << " " << HitMapInfo.gdz;

  UgPrintSysInit(1, 640, 224, 12, 8);
  UgFontScreenClr(scr_p[1]);
  float posi[4] = {150, -50, 25, 1};
  rvMonPirHit(posi);
  const int cols = PDbuf[1].cols;
  auto row = [&](int r) { return std::string(reinterpret_cast<char*>(scr_p[1]) + r * cols + 1); };
  EXPECT_EQ(row(22).substr(0, 40), "PIR posi X:150.000000 Y:-50.000000 Z:25.");
  // Block coordinates are the position in cells of 200: 150 / 200 = 0.75, -50 / 200 = -0.25 and 25
  // / 200 = 0.125.
  EXPECT_EQ(row(23).substr(0, 40), "PIR block X:0.750000 Y:-0.250000 Z:0.125");

  OBJWORK hero{};
  // 450 / 200 = 2.25, so the hero stands in column 2, beyond the grid's single cell.
  hero.posi[0] = 450;
  GameGbl.pirwen = &hero;
  EXPECT_EQ(TestHitPoly(), 2);
  // hero is a local object, so the global pointer must be cleared before it goes out of scope.
  GameGbl.pirwen = nullptr;
}

}  // namespace
