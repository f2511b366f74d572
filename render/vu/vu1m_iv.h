// The map programs of VU1: ts_vu1m_iv (main map and movie-texture map) and
// p_vu1m_iv (the developer map view). Both are stored microprogram images
// loading at micro address 0, linked into a frame by copying their first
// quadword (rvAddRef); MSCAL 6 starts them. Their block data: vpmblock.h.
#pragma once

#include "platform/ee/eetypes.h"
#include "platform/vu/vu.h"

constexpr int TS_VU1M_IV_SIZE = 872;  // instructions
constexpr int P_VU1M_IV_SIZE = 754;

extern u_long128 ts_vu1m_iv[vu::micro_image_bytes(TS_VU1M_IV_SIZE) / 16];
extern u_long128 p_vu1m_iv[vu::micro_image_bytes(P_VU1M_IV_SIZE) / 16];

namespace vu {
class Vu;
}
// One pass of the map program that takes its matrix, fog and attributes
// from data memory first (the plain pass of the lit map's far blocks).
void vu1m_iv_plain_pass(vu::Vu& vu);
