// Helpers of the map tests: data from the tools' writers placed in console
// memory, quads facing a direction, the view matrices of a camera, and the
// picture and textures the map pictures draw with.
#pragma once

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "platform/ee/memory.h"
#include "platform/graph/libgraph.h"
#include "platform/vu/libvu0.h"
#include "render/packet.h"
#include "system/gamework.h"
#include "tests/platform/gs_test_util.h"
#include "tools/lib/gms_writer.h"
#include "tools/lib/vpm_writer.h"
#include "world/camera.h"

namespace testutil {

// Bytes copied to a 16-byte aligned spot of console memory that lives as
// long as the test program (one area per slot).
inline u32* place_bytes(const std::vector<uint8_t>& b, int slot = 0) {
  constexpr size_t kSlot = 512 * 1024;
  alignas(16) static uint8_t area[4][kSlot];
  EXPECT_LE(b.size(), kSlot);
  std::memset(area[slot], 0, kSlot);
  std::memcpy(area[slot], b.data(), b.size());
  return reinterpret_cast<u32*>(area[slot]);
}

// A quad in the plane z = z (facing -z) from (x0, y0) to (x1, y1), texture
// coordinates 0 to 1.
inline tools::MapQuad wall_quad(float x0, float y0, float x1, float y1, float z, uint32_t rgba = 0x80808080u,
                                uint32_t prim = tools::kMapPrimOpaque) {
  tools::MapQuad q;
  q.v = {tools::MapVertex{x0, y0, z, 0, 0}, tools::MapVertex{x1, y0, z, 1, 0}, tools::MapVertex{x0, y1, z, 0, 1},
         tools::MapVertex{x1, y1, z, 1, 1}};
  q.rgba = rgba;
  q.prim = prim;
  return q;
}

// A level quad at height y from (x0, z0) to (x1, z1).
inline tools::MapQuad floor_quad(float x0, float z0, float x1, float z1, float y, float st = 1.0f) {
  tools::MapQuad q;
  q.v = {tools::MapVertex{x0, y, z0, 0, 0}, tools::MapVertex{x1, y, z0, st, 0}, tools::MapVertex{x0, y, z1, 0, st},
         tools::MapVertex{x1, y, z1, st, st}};
  return q;
}

// GameGbl's matrices for a camera at p looking along dir (y down), with the
// game's projection of screen distance scrz centred at (2048, 2048).
inline void set_view(const FVECTOR p, const FVECTOR dir, float scrz) {
  const FVECTOR down = {0, 1, 0, 0};
  sceVu0CameraMatrix(GameGbl.wvm, p, dir, down);
  sceVu0ViewScreenMatrix(GameGbl.vsm, scrz, 1.0f, 1.0f, 2048.0f, 2048.0f, 1.0f, 16777215.0f, 0.1f, 65535.0f);
  sceVu0MulMatrix(GameGbl.wsm, GameGbl.vsm, GameGbl.wvm);
  GameGbl.cam.scr_z = scrz;
}

// The game's camera at (x, y, z) turned by pitch and yaw, screen distance
// scr_z, and the matrices it makes.
inline void turn_camera(float x, float y, float z, float pitch, float yaw, float scr_z) {
  GameGbl.cam.posi[0] = x;
  GameGbl.cam.posi[1] = y;
  GameGbl.cam.posi[2] = z;
  GameGbl.cam.posi[3] = 1;
  GameGbl.cam.ang[0] = pitch;
  GameGbl.cam.ang[1] = yaw;
  GameGbl.cam.ang[2] = 0;
  GameGbl.cam.scr_z = scr_z;
  CamCalMatrix(&GameGbl.cam);
}

// The frame's paths fresh and a black w x h picture in context 1, with a
// 16-bit depth buffer at block zbp and the GS's drawing centre (2048, 2048)
// at its middle.
inline void map_picture(gstest::Drawer& d, int w, int h, uint32_t zbp = 16) {
  sceGsResetPath();
  rvInitDma();
  d.target(w, h, gs::Psm::CT32, 0, gs::Psm::Z16S, zbp);
  d.fill(0, 0, w, h, gstest::rgba(0, 0, 0));
  d.set(gs::kXyoffset_1, gstest::xyoffset((2048 - w / 2) << 4, (2048 - h / 2) << 4));
}

// An image loaded into GS memory the way the game loads textures (from a
// place_bytes slot); the TEX0 that samples it.
inline u64 load_texture(const tools::GmsImage& image, int slot = 0) {
  rvLoadGms(place_bytes(tools::build_gms({image}), slot));
  sceGsSyncPath(0, 0);
  return tools::image_tex0(image);
}

}  // namespace testutil
