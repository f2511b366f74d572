/*
 * Carries out the cube's VU1 program in C++: its single entry reads matrices, colours and
 * positions from data memory, builds one GIF packet at CUBEVU1_OUT and kicks it once the sixteen
 * vertices are written.
 */
#include "render/vu/vu1cube.h"

#include <cmath>
#include <cstring>

#include "platform/ee/memory.h"
#include "platform/vu/vu.h"

namespace {

// One vertex: the column matrix times (x, y, z, 1).
void mul(const float* m, const float* v, float out[4]) {
  for (int i = 0; i < 4; ++i) out[i] = m[i] * v[0] + m[4 + i] * v[1] + m[8 + i] * v[2] + m[12 + i] * v[3];
}

void vu1_menu_cube(vu::Vu& vu, uint32_t entry) {
  if (entry != 0) ee::fatal("%s: no entry at +%u", kVu1CubeName, entry);
  float m[16], p[16];
  for (int c = 0; c < 4; ++c) {
    std::memcpy(m + 4 * c, vu.vf_at(CUBEVU1_MATRIX + c), 16);
    std::memcpy(p + 4 * c, vu.vf_at(CUBEVU1_PROJ + c), 16);
  }
  std::memcpy(vu.qword(CUBEVU1_OUT), vu.qword(CUBEVU1_GIFTAG), 16);
  for (u32 i = 0; i < CUBEVU1_VERTICES; ++i) {
    const float* c = vu.vf_at(CUBEVU1_COLOR + i);
    int32_t* rgba = vu.vi_at(CUBEVU1_OUT + 1 + 2 * i);
    for (int k = 0; k < 4; ++k) rgba[k] = static_cast<int32_t>(c[k]);
    float v[4], s[4];
    mul(m, vu.vf_at(CUBEVU1_POS + i), v);
    mul(p, v, s);
    // A zero w' gives the factor 0 instead of a division by zero.
    const float w = s[3] != 0.0f ? 1.0f / s[3] : 0.0f;
    int32_t* xyz = vu.vi_at(CUBEVU1_OUT + 2 + 2 * i);
    const float x = s[0] * w, y = s[1] * w, z = s[2] * w;
    const bool ok = std::isfinite(x) && std::isfinite(y) && std::isfinite(z);
    // 12.4 fixed point in the low 16 bits: 2048.5 becomes 0x8008. The finite test comes first
    // because converting a NaN or an infinity to an integer is undefined.
    xyz[0] = ok ? static_cast<int32_t>(x * 16.0f) & 0xffff : 0;
    xyz[1] = ok ? static_cast<int32_t>(y * 16.0f) & 0xffff : 0;
    // XYZF2 takes a 24-bit Z from bit 4 up, hence the clamp before the shift.
    xyz[2] = ok ? static_cast<int32_t>(std::fmin(std::fmax(z, 0.0f), 16777215.0f)) << 4 : 0;
    xyz[3] = 0;
  }
  vu.xgkick(CUBEVU1_OUT);
}

const vu::KernelRegistrar registrar(kVu1CubeName, vu1_menu_cube);

}  // namespace
