// Helpers of the map tests: data from the tools' writers placed in console
// memory, quads facing a direction, and the view matrices of a camera.
#pragma once

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "platform/ee/memory.h"
#include "platform/vu/libvu0.h"
#include "system/gamework.h"
#include "tools/lib/vpm_writer.h"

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

}  // namespace testutil
