// A front end at rest: the DMA channels and the game's double buffer set
// up, drawing in the first half (page 0), the job machines idle, the fade
// clear, no stage data; and helpers that read back what was drawn.
#pragma once

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "frontend/lmjob.h"
#include "frontend/lmmain.h"
#include "frontend/lmmenu.h"
#include "frontend/lmtext.h"
#include "platform/console.h"
#include "platform/display/image.h"
#include "platform/ee/memory.h"
#include "platform/graph/libgraph.h"
#include "platform/gs/gs.h"
#include "render/gsenv.h"
#include "render/packet.h"
#include "system/gamework.h"
#include "system/stagedata.h"
#include "tests/common/console_capture.h"
#include "tests/common/globals_guard.h"
#include "tests/common/place.h"
#include "tests/platform/gs_trace.h"
#include "tools/lib/frontend_pictures.h"
#include "tools/lib/gms_writer.h"

namespace testutil {

class FrontEnd : public testing::Test {
 protected:
  void SetUp() override {
    std::memset(static_cast<void*>(&GameGbl), 0, sizeof GameGbl);
    rvInitDma();
    rvGsInitEnv();
    sceGsPutDrawEnv(&GameGbl.db.giftag0);
    sceGsSyncPath(0, 0);
    GameGbl.fr = 2;  // context 2 on page 0
    GameGbl.vision = 0x100;
    lmTD_Init_All();
    lmWM_Init_All();
    lmTD_Init_Fade(-1);
    zezora_mode = 0;
    first_enter = 1;
    after_puppet_dst = 0;
    cloud_move = 0;
    GameDataTop = SysDataTop = nullptr;
    GameDataSize = SysDataSize = 0;
  }

  static u32* place(const std::vector<uint8_t>& bytes, u32 at) { return testutil::place(bytes, at); }

  // The common pictures in GS memory, as the common upload leaves them.
  static void load_common_pictures() {
    rvLoadGms(place(tools::build_gms(tools::frontend_common_images()), 0x00400000));
  }

  // The whole screen in one colour, drawn as the screens draw.
  static void clear_screen(u8 r, u8 g, u8 b) {
    lmTD_Set_GsEnv_Std();
    LMCOLOR c = {r, g, b, 128};
    lm_Set_TileF4(&ORIGIN, 0xFFFF, &FULLSCR, &c);
  }

  // Frame pixels x0 .. x0 + w - 1, lines y0 .. y0 + h - 1 of page 0 (the
  // logical screen's y is twice the line).
  static display::Image frame(int x0, int y0, int w, int h) {
    display::Image img(w, h);
    const gs::LocalMemory& vram = platform::console().gs->memory();
    for (int y = 0; y < h; ++y)
      for (int x = 0; x < w; ++x) img.at(x, y) = vram.read(gs::Psm::CT32, 0, 10, x0 + x, y0 + y) | 0xff000000u;
    return img;
  }
  static uint32_t pixel(int x, int line) {
    return platform::console().gs->memory().read(gs::Psm::CT32, 0, 10, x, line) & 0xffffffu;
  }
};

}  // namespace testutil
