// The frame being drawn, for tests that draw into it: the game's GS
// environments set up as at boot, the second half of the double buffer
// current (an even frame draws with its environments, as the swap before
// it sends them), and helpers that fill and read the frame.
#pragma once

#include <gtest/gtest.h>

#include "platform/console.h"
#include "platform/display/image.h"
#include "platform/gs/gs.h"
#include "render/gsenv.h"
#include "render/packet.h"
#include "system/gamework.h"
#include "tests/common/globals_guard.h"

namespace testutil {

class FramePicture : public testing::Test {
 protected:
  void SetUp() override {
    rvInitDma();
    rvGsInitEnv();
    GameGbl.fr = 0;
    sceGsSwapDBuffDc(&GameGbl.db, 1);
    env0 = &GameGbl.db.draw11;
    env1 = &GameGbl.db.draw01;
    bp = static_cast<u32>(env0->frame1.FBP) * 32;
  }
  void fill(u32 (*colour)(int x, int y)) const {
    gs::Gs& g = *platform::console().gs;
    for (int y = 0; y < 224; ++y)
      for (int x = 0; x < 640; ++x) g.memory().write(gs::Psm::CT32, bp, 10, x, y, colour(x, y));
  }
  void fill(u32 colour) const {
    gs::Gs& g = *platform::console().gs;
    for (int y = 0; y < 224; ++y)
      for (int x = 0; x < 640; ++x) g.memory().write(gs::Psm::CT32, bp, 10, x, y, colour);
  }
  u32 pixel(int x, int y) const { return platform::console().gs->memory().read(gs::Psm::CT32, bp, 10, x, y); }
  display::Image piece(int x, int y, int w, int h) const {
    display::Image img(w, h);
    for (int j = 0; j < h; ++j)
      for (int i = 0; i < w; ++i) img.at(i, j) = pixel(x + i, y + j) | 0xff000000u;
    return img;
  }
  display::Image picture() const { return piece(0, 0, 640, 224); }
  // Pixels of the rectangle whose colour is not that of colour.
  int differing(int x, int y, int w, int h, u32 colour) const {
    int n = 0;
    for (int j = 0; j < h; ++j)
      for (int i = 0; i < w; ++i) n += (pixel(x + i, y + j) & 0xffffff) != (colour & 0xffffff);
    return n;
  }

  GlobalsGuard guard_{GameGbl};
  sceGsDrawEnv1 *env0 = nullptr, *env1 = nullptr;
  u32 bp = 0;
};

}  // namespace testutil
