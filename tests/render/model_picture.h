// Model objects drawn as the game draws them: the drawing environment of the
// frame being drawn, the outline pass set up for the frame, the specular
// pass's sphere map in place, and the frame read back.
#pragma once

#include <gtest/gtest.h>

#include "platform/console.h"
#include "platform/display/image.h"
#include "platform/gs/gs.h"
#include "render/gsenv.h"
#include "render/outline.h"
#include "render/packet.h"
#include "render/screnv.h"
#include "render/sfxsys.h"
#include "render/sfxworld.h"
#include "system/gamework.h"
#include "tests/render/sfx_fixture.h"
#include "tools/lib/gms_writer.h"
#include "tools/lib/sample_models.h"

namespace sfxtest {

// A white 2 x 2 32-bit texture at block 0x3480, and its TEX0 (modulate, so
// the lit colour shows).
constexpr u32 kWhiteTexture = 0x3480;
inline u64 white_tex0() { return kWhiteTexture | u64{1} << 14 | u64{1} << 26 | u64{1} << 30 | u64{1} << 34; }
inline tools::GmsImage white_texture() {
  tools::GmsImage white;
  white.dbp = kWhiteTexture;
  white.psm = 0;  // 32-bit
  white.w = white.h = 2;
  white.pixels.assign(16, 0x80);
  return white;
}

class ModelPicture : public ModelTest {
 protected:
  void SetUp() override {
    ModelTest::SetUp();
    rvInitDma();
    rvGsInitEnv();
    // An even frame draws page 0 with context 2.
    GameGbl.fr = 0;
    SetDefaultDrawEnv();
    GmsLoad(place<u_long128>(tools::build_gms(tools::sample_sphere_map())));
    OutLineEnvInit(GameGbl.fr, 0);
  }

  // The model at (x, y, z), turned by yaw about y, shown frame `frame` of
  // its walk.
  SFXOBJ* sample_at(float x, float y, float z, float yaw, int frame) {
    SFXOBJ* o = build(tools::sample_jointed_model());
    FVECTOR rot = {0, yaw, 0, 0}, pos = {x, y, z, 1};
    SetBaseMatrix(o, &rot, &pos, 0);
    SetActCnt(o, static_cast<float>(frame));
    return o;
  }

  // A w x h piece of page 0 from (x, y), alpha shown opaque.
  static display::Image frame_piece(int x, int y, int w, int h) {
    const gs::Gs& g = *platform::console().gs;
    display::Image img(w, h);
    for (int j = 0; j < h; ++j) {
      for (int i = 0; i < w; ++i) img.at(i, j) = g.memory().read(gs::Psm::CT32, 0, 10, x + i, y + j) | 0xff000000u;
    }
    return img;
  }
  static u32 frame_pixel(int x, int y) { return platform::console().gs->memory().read(gs::Psm::CT32, 0, 10, x, y); }
};

}  // namespace sfxtest
