// Pictures of the water end to end: the planes' and the spray's packets
// through VIF1 and their VU1 programs into a 320 x 224 frame.
#include <gtest/gtest.h>

#include <cmath>
#include <map>

#include "effects/water/euwave.h"
#include "effects/water/nobbwave.h"
#include "render/vpclip.h"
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
  const u64 t = texture(
      0x3480, [&](int x, int y) { return quarter[(y >= 16) * 2 + (x >= 16)]; }, 2);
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

TEST_F(WavePicture, SprayBurstInFlight) {
  wqDataPtr data{};
  data.tex0[2] = texture(
      0x2400, [](int x, int) { return 0x80000000u | ((x & 16) ? 0x806030u : 0xa08040u); }, 3);
  data.tex0[3] = texture(
      0x2800,
      [](int x, int y) {
        const float d = std::hypot(x - 15.5f, y - 15.5f) / 16.0f;
        const uint32_t a = d < 1 ? static_cast<uint32_t>((1 - d) * 128) : 0;
        return 0xfff0e0u | a << 24;
      },
      2);
  nobbWaveParam p = fixture_plane();
  p.basetex = NOBB_BASETEX_FIXED;
  p.alphablend = 1.0f;
  start({p}, &data);
  GameGbl.vision = 0x0100;
  y_vp_init(&cvpm, 0, 582, 0, 65536, 1024, 1024, 1024);
  std::vector<EuParam> src;
  for (int i = 0; i < 3; ++i) {
    EuParam e = tools::spray_source(-150.0f + 150 * i, 130, 1300, 8, 90);
    e.sw = 1;
    e.fr = 40 + 15 * i;
    e.ptcl = 8;
    e.scale = 4500;
    for (int k = 0; k < 3; ++k) e.color[k] = 190;
    e.color[3] = 110;
    src.push_back(e);
  }
  data.spray_data_buf = place(tools::build_spray_data(8, src));
  wqWaveGlobal.eustruct = euWaveInit(&data);
  wqWaveGlobal.splash_flag = 1;
  wqWaveGlobal.pause = 1;  // the bursts stand where they are
  run_frame();
  alignas(16) static u_long128 chain[512];
  send(chain, euExecWave(chain));
  sceGsSyncPath(0, 0);
  gstest::expect_golden(d_.image(), "effects/spray_burst");
}

}  // namespace
