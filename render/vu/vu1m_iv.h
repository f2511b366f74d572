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
