// Stage 1 of the sample disc played by the game's own frames with the sample
// model drawn by an object of the pool, 150 units ahead of the game camera:
// the frame the display shows holds the model with its outline.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "effects/water/nobbwave.h"
#include "frontend/lmjob.h"
#include "platform/console.h"
#include "platform/display/display.h"
#include "render/sfxobj.h"
#include "render/sfxsys.h"
#include "system/gamework.h"
#include "tests/platform/gs_test_util.h"
#include "tests/system/game_fixture.h"
#include "tools/lib/gms_writer.h"
#include "tools/lib/sample_models.h"
#include "world/objfunc.h"

namespace {

SFXOBJ* g_model;

// Placed in view space at (0, 25, 150), facing the camera.
void draw_model(OBJWORK*) {
  FMATRIX view_to_world, place;
  sceVu0InversMatrix(view_to_world, GameGbl.wvm);
  sceVu0UnitMatrix(place);
  place[3][1] = 25.0f;
  place[3][2] = 150.0f;
  sceVu0MulMatrix(place, view_to_world, place);
  SetBaseMatrix2(g_model, place);
  ModelDraw(g_model);
}

// The picture after `frames` frames of area 0x100, with the model drawn or
// not.
display::Image play(bool with_model, int frames) {
  // From a console as it powers on: what earlier tests left in GS memory
  // would show at the model's edges.
  platform::reset_console();
  testutil::begin_capture();
  testutil::boot_game(0x100);
  testutil::load_stage();
  testutil::clear_weather();
  testutil::play_frame();
  // The vision-start caption, started on the area's first frame, would fade
  // in over the model: put away.
  td_jobcnt_next0 = TD_JOB_IDLE;
  lmTD_Change_Job();
  // Nor does the sea, whose wave table takes its jitter from rand (in
  // another state in the second play).
  for (u32 i = 0; i < NOBB_MAX_PLANES; ++i) nobbWaveDrawDisable(i);
  alignas(16) static u8 sphere[0x2000];
  const tools::Bytes gms = tools::build_gms(tools::sample_sphere_map());
  std::memcpy(sphere, gms.data(), gms.size());
  GmsLoad(reinterpret_cast<u_long128*>(sphere));
  if (with_model) {
    g_model = GetSfxObjectData(tools::kSampleJointedModel);
    OBJWORK* o = SearchOBJWORK(SysGbl.objwork, SysGbl.n_objw);
    o->stat0 = 4;  // a family without logic
    o->Draw = draw_model;
  }
  // The hero stands in front of the model's foot; its figure keeps state
  // that a new boot in the same process does not reset, so it is left out.
  for (int f = 0; f < frames; ++f) {
    GameGbl.pirwen->Draw = nullptr;
    testutil::play_frame();
  }
  testutil::end_capture();
  return platform::console().display->picture();
}

// Past the area's 30-frame fade-in, the model's pixels are those that differ from the same frames played
// without it; what the map draws around it does not enter the comparison.
TEST(ModelFrames, TheSampleModelIsDrawnInTheGamesFrame) {
  const display::Image with = play(true, 40);
  const display::Image without = play(false, 40);
  constexpr int kX = 240, kY = 64, kW = 160, kH = 224;
  display::Image model(kW, kH);
  int drawn = 0;
  for (int y = 0; y < kH; ++y) {
    for (int x = 0; x < kW; ++x) {
      const u32 a = with.at(kX + x, kY + y);
      const bool mine = a != without.at(kX + x, kY + y);
      model.at(x, y) = mine ? a : 0;
      drawn += mine;
    }
  }
  int outside = 0;
  for (int y = 0; y < with.height; ++y) {
    for (int x = 0; x < with.width; ++x) {
      const bool in = x >= kX && x < kX + kW && y >= kY && y < kY + kH;
      outside += !in && with.at(x, y) != without.at(x, y);
    }
  }
  EXPECT_GT(drawn, 2000);
  EXPECT_EQ(outside, 0) << "the model lies within the piece compared";
  gstest::expect_golden(model, "system/model_frame");
}

}  // namespace
