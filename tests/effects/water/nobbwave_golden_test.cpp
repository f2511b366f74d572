// Pictures of the wave mesh end to end: the planes' packet through VIF1 and
// the wave program into a 320 x 224 frame.
#include <gtest/gtest.h>

#include <cmath>
#include <map>

#include "effects/water/nobbwave.h"
#include "tests/effects/water/wave_fixture.h"
#include "tests/platform/gs_test_util.h"
#include "tools/lib/gms_writer.h"

namespace {

constexpr int kW = 320, kH = 224;

class WavePicture : public testutil::WaveWorld {
 protected:
  void SetUp() override {
    WaveWorld::SetUp();
    testutil::map_picture(d_, kW, kH, 140);
    d_.set(SCE_GS_TEX1_1, 0x60);
  }
  // A 32 x 32 texture at block dbp from colour(x, y).
  static u64 texture(int dbp, const std::function<uint32_t(int, int)>& colour, int slot) {
    return testutil::load_texture(tools::ct32_square(dbp, 32, colour), slot);
  }
  gstest::Drawer d_{*platform::console().gs};
};

TEST_F(WavePicture, FixturePlaneWithBaseAndCrestPasses) {
  wqDataPtr data{};
  // Crest foam: white, its alpha in stripes; base: blue bands.
  data.tex0[0] = texture(
      0x2000, [](int x, int y) { return 0xf0f0f0u | static_cast<uint32_t>(((x + y) & 8) ? 0x60 : 0x10) << 24; }, 2);
  data.tex0[2] = texture(
      0x2400, [](int x, int) { return 0x80000000u | ((x & 16) ? 0x806030u : 0xa08040u); }, 3);
  nobbWaveParam p = fixture_plane();
  p.basetex = NOBB_BASETEX_FIXED;
  p.headtex = 1;
  p.headtexval = 150;  // foam on the crests only
  p.fog = 1;
  p.height = 2;
  p.radiusx = 8;
  p.radiusz = 6;
  p.alphablend = 1.0f;
  start({p}, &data);
  wqWaveGlobal.count = 100;
  run_frame();
  sceGsSyncPath(0, 0);
  gstest::expect_golden(d_.image(), "effects/wave_fixture");
}

TEST_F(WavePicture, MovieQuarterFourRepeatsTheBottomLeftQuarter) {
  // A movie picture of four coloured quarters in GS memory.
  const uint32_t quarter[4] = {0x80200020u, 0x80002000u, 0x80c00000u, 0x8000c0c0u};  // TL, TR, BL, BR
  const u64 t = texture(0x3480, [&](int x, int y) { return quarter[(y >= 16) * 2 + (x >= 16)]; }, 2);
  (void)t;
  wembMovieStruct slot{};
  slot.movie.texbp = 0x3480;
  slot.movie.texbw = 1;
  slot.movie.tw = slot.movie.th = 5;
  wqWaveGlobal.wembstruct[NOBB_MOVIE_SLOT] = &slot;
  nobbWaveParam p = fixture_plane();
  p.basetex = NOBB_BASETEX_MOVIE;
  p.basetexarea = 4;
  p.radiusx = p.radiusz = 0;
  p.headtex = 0;
  p.alphablend = 1.0f;
  // Lit to exactly 1.0: no light, a white ambient.
  for (float& c : p.color0) c = 0;
  for (int i = 0; i < 3; ++i) p.ambient[i] = 1.0f;
  start({p});
  run_frame();
  sceGsSyncPath(0, 0);
  const display::Image img = d_.image();
  std::map<uint32_t, int> colours;
  for (int y = 0; y < kH; ++y)
    for (int x = 0; x < kW; ++x) ++colours[img.at(x, y) & 0xffffff];
  ASSERT_EQ(colours.size(), 2u) << "black and the quarter's colour";
  EXPECT_GT(colours[0xc00000u], kW * kH / 8) << "the water fills the lower part";
}

}  // namespace
