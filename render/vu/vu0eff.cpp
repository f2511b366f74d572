#include "render/vu/vu0eff.h"

#include <cmath>

#include "platform/ee/arith.h"
#include "platform/ee/memory.h"
#include "platform/vu/vu.h"
#include "render/vu/vu0reg.h"

namespace {

using namespace vu0reg;

// The projection of vf[in] into vf[out] through the matrix; the divided
// point is returned.
V4 project(vu::Vu& vu, unsigned in, unsigned out) {
  const V4 p = apply4(vu, VU0EFF_VF_MATRIX, reg(vu, in));
  return divide_to_screen(vu, p, {VU0EFF_VF_CLIP, VU0EFF_VI_MAC, VU0EFF_VI_ADC}, out).s;
}

// The fade of the pair's colour with the first point's distance, the z
// axis counting twice.
void colour(vu::Vu& vu) {
  const V4 p = reg(vu, VU0EFF_VF_IN1);
  const V4 k = reg(vu, VU0EFF_VF_PARAM);
  const float d = std::sqrt(p.x * p.x + p.z * p.z + p.z * p.z);
  const float a = std::fmax(k.y, k.x - k.w * d);
  const int32_t v = ee_ftoi(k.x);
  const int32_t c[4] = {v, v, v, ee_ftoi(a)};
  set_ireg(vu, VU0EFF_VF_COLOR, c);
}

void vu0_eff(vu::Vu& vu, uint32_t entry) {
  switch (entry * 8) {
    case VU0EFF_RTP:
      project(vu, VU0EFF_VF_IN1, VU0EFF_VF_OUT1);
      break;
    case VU0EFF_RTP_KUMO:
      set_reg(vu, VU0EFF_VF_SCRATCH, project(vu, VU0EFF_VF_IN1, VU0EFF_VF_OUT1));
      project(vu, VU0EFF_VF_IN2, VU0EFF_VF_OUT2);
      colour(vu);
      break;
    default:
      ee::fatal("%s: byte 0x%x of the program is no entry", kVu0EffName, entry * 8);
  }
}

const vu::KernelRegistrar registrar(kVu0EffName, vu0_eff);

}  // namespace
