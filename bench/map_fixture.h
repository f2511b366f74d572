// The fixture the map benchmarks share: the console with its path-1 DMA and
// the GS's drawing registers, the eye at the origin looking down z, a wall of
// blocks of 2 x 2 quads facing it, and one field of the map draw.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "platform/console.h"
#include "platform/graph/libgraph.h"
#include "platform/gs/gs.h"
#include "platform/vu/libvu0.h"
#include "render/map.h"
#include "render/mapdraw.h"
#include "render/packet.h"
#include "render/vpclip.h"
#include "render/vpm.h"
#include "system/gamework.h"
#include "tools/lib/vpm_writer.h"

namespace mapbench {

constexpr float kWallZ = 1000, kHalfW = 540, kHalfH = 400;  // the wall's distance and half size

// A fresh console, its DMA channels set up for drawing, and a 640 x 224
// frame with a depth buffer.
inline void set_up_gs() {
  platform::reset_console();
  sceGsResetPath();
  rvInitDma();
  gs::Gs& g = *platform::console().gs;
  g.write_reg(gs::kFrame_1, 0 | 10ull << 16);
  g.write_reg(gs::kZbuf_1, 0x8c | 0xaull << 24);
  g.write_reg(gs::kXyoffset_1, uint64_t{1728 << 4} | uint64_t{1936 << 4} << 32);
  g.write_reg(gs::kScissor_1, uint64_t{639} << 16 | uint64_t{223} << 48);
  g.write_reg(gs::kPrmodecont, 1);
  g.write_reg(gs::kColclamp, 1);
}

// The eye at the origin looking down z, its matrices and the map's clip view.
inline void set_up_view() {
  const FVECTOR eye = {0, 0, 0, 1}, dir = {0, 0, 1, 0}, down = {0, 1, 0, 0};
  sceVu0CameraMatrix(GameGbl.wvm, eye, dir, down);
  sceVu0ViewScreenMatrix(GameGbl.vsm, 582, 1.0f, 0.47f, 2048, 2048, 1.0f, 16777215.0f, 0.1f, 65535.0f);
  sceVu0MulMatrix(GameGbl.wsm, GameGbl.vsm, GameGbl.wvm);
  GameGbl.cam.scr_z = 582;
  for (int i = 0; i < 3; ++i) GameGbl.cam.ang[i] = 0;
  y_vp_init(&cvpm, 0, 582, 0, 65536, 1024, 1024, 1024);
}

// Block (bx, by) of a wall of cols x rows blocks at kWallZ: 2 x 2 quads,
// each with the whole texture.
inline std::vector<tools::MapQuad> wall_quads(int cols, int rows, int bx, int by) {
  std::vector<tools::MapQuad> q;
  const float w = 2 * kHalfW / cols, h = 2 * kHalfH / rows;
  for (int j = 0; j < 2; ++j) {
    for (int i = 0; i < 2; ++i) {
      const float x0 = -kHalfW + bx * w + i * w / 2, y0 = -kHalfH + by * h + j * h / 2;
      tools::MapQuad m;
      m.v = {tools::MapVertex{x0, y0, kWallZ, 0, 0}, tools::MapVertex{x0 + w / 2, y0, kWallZ, 1, 0},
             tools::MapVertex{x0, y0 + h / 2, kWallZ, 0, 1}, tools::MapVertex{x0 + w / 2, y0 + h / 2, kWallZ, 1, 1}};
      q.push_back(m);
    }
  }
  return q;
}

// The map model written from blocks, copied to model (room bytes) and
// decoded as the area's map, fogged from fog_near to fog_far, with the map's
// scroll state cleared.
inline void load_map(uint8_t* model, size_t room, const std::vector<tools::MapBlock>& blocks, int fog_near,
                     int fog_far) {
  const auto vpm = tools::build_vpm(blocks);
  if (vpm.size() > room) {
    std::fprintf(stderr, "map model of %zu bytes does not fit %zu\n", vpm.size(), room);
    std::exit(1);
  }
  std::memcpy(model, vpm.data(), vpm.size());
  DecodeVpm2(reinterpret_cast<u32*>(model), &VpmInfo);
  VpmInfo.fog_near = fog_near;
  VpmInfo.fog_far = fog_far;
  tsmapoff = 0;
  ts_scrst_init(&tsmapst);
}

// One field of the plain map: list, packets, VIF1, kernel, GS.
inline int map_field() {
  rvPathReset();
  tsSetMapREG();
  tsmapoff = 0;
  tsDrawMap();
  rvP1Flush(p1_ot + EN_P1OT_MAP);
  rvPathFlush();
  return 0;
}

}  // namespace mapbench
