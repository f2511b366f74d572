// The VU1 programs of the object-model pass and the map's animation set
// (ts_vu1_vpo, ts_vu1_vpa, ts_vu1_vpa_v; their pieces: vpopiece.h) and the
// character program ts_vu1c_mp (its parts: vxpart.h). Each is a stored
// microprogram image loading at micro address 0, linked by copying its
// first quadword (rvAddRef).
#pragma once

#include "platform/ee/eetypes.h"
#include "platform/vu/vu.h"

constexpr int TS_VU1_VPA_SIZE = 210;
constexpr int TS_VU1_VPA_V_SIZE = 170;
constexpr int TS_VU1_VPO_SIZE = 350;
constexpr int TS_VU1C_MP_SIZE = 412;

extern u_long128 ts_vu1_vpa[vu::micro_image_bytes(TS_VU1_VPA_SIZE) / 16];
extern u_long128 ts_vu1_vpa_v[vu::micro_image_bytes(TS_VU1_VPA_V_SIZE) / 16];
extern u_long128 ts_vu1_vpo[vu::micro_image_bytes(TS_VU1_VPO_SIZE) / 16];
extern u_long128 ts_vu1c_mp[vu::micro_image_bytes(TS_VU1C_MP_SIZE) / 16];
