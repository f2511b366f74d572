// The VU0 effect microprogram of the cloud sky: the perspective projection
// of points into the GS's coordinate space, and of point pairs with a
// distance fade for the colour. It works on registers alone: the EE moves
// the points in (QMTC2), starts a routine with VCALLMS and moves the results
// out (QMFC2), one call per point or pair.
#pragma once

constexpr const char* kVu0EffName = "vu0_eff";
constexpr int kVu0EffSize = 67;  // instructions, loaded at micro address 0

// Entries: byte addresses in micro memory for VCALLMS.
enum : unsigned {
  VU0EFF_RTP = 0x00,       // one point: vf1 to vf3
  VU0EFF_RTP_KUMO = 0xA0,  // a pair: vf1 and vf2 to vf3, vf4, vf5 and vf6
};

// Registers.
//   vf1, vf2     the points (x, y, z, w) of a call; RTP reads vf1 only
//   vf3, vf4     their screen points as XYZ2 words: x, y, z in 12.4, the
//                fourth word 0 inside the window, vi4 outside
//   vf5          the colour of the pair as integers (r, g, b, a): r, g, b
//                vf11.x; a = max(vf11.y, vf11.x - vf11.w x sqrt(x1^2 +
//                2 z1^2)) from the first point's x and z
//   vf6          scratch: the first point after the divide, as floats
//   vf9          the window (x, y, z, w): a point is inside when 0 < x <
//                vf9.x, 0 < y < vf9.y and 0 < w < vf9.w, for the flags vi5
//                selects
//   vf11         the colour parameters (value, floor, 0, fade per unit)
//   vf16-vf19    the local-to-screen matrix, by columns
//   vi4          the fourth word of a point outside (0x8000, no drawing kick)
//   vi5          the MAC sign flags that put a point outside (x 0x80, y 0x40,
//                z 0x20, w 0x10)
enum : unsigned {
  VU0EFF_VF_IN1 = 1,
  VU0EFF_VF_IN2 = 2,
  VU0EFF_VF_OUT1 = 3,
  VU0EFF_VF_OUT2 = 4,
  VU0EFF_VF_COLOR = 5,
  VU0EFF_VF_SCRATCH = 6,
  VU0EFF_VF_CLIP = 9,
  VU0EFF_VF_PARAM = 11,
  VU0EFF_VF_MATRIX = 16,
  VU0EFF_VI_ADC = 4,
  VU0EFF_VI_MAC = 5,
};
