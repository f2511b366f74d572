// The words of the packets the renderer writes by hand: the DMA tag and
// VIFcode words they are made of, and quadwords from four integers, four
// floats or two doublewords.
#pragma once

#include <cstring>

#include "platform/ee/eetypes.h"

namespace rvpk {

// DMA tag IDs in the upper word of a tag's first doubleword (QWC below).
constexpr u32 kCnt = 0x10000000;
constexpr u32 kNext = 0x20000000;
constexpr u32 kRef = 0x30000000;
constexpr u32 kEnd = 0x70000000;
// VIFcodes: UNPACK V4-32 (NUM in bits 16-23, address below), MSCAL,
// STCYCL 4/4, BASE and OFFSET (their value below).
constexpr u32 kUnpackV4_32 = 0x6C000000;
constexpr u32 kMscal = 0x14000000;
constexpr u32 kStcycl44 = 0x01000404;
constexpr u32 kBase = 0x03000000;
constexpr u32 kOffset = 0x02000000;

inline u_long128* put(u_long128* q, u32 w0, u32 w1, u32 w2, u32 w3) {
  const u32 w[4] = {w0, w1, w2, w3};
  std::memcpy(q, w, 16);
  return q + 1;
}
inline u_long128* put_f(u_long128* q, float a, float b, float c, float d) {
  const float f[4] = {a, b, c, d};
  std::memcpy(q, f, 16);
  return q + 1;
}
inline u_long128* put_u64(u_long128* q, u64 lo, u64 hi) {
  const u64 v[2] = {lo, hi};
  std::memcpy(q, v, 16);
  return q + 1;
}
inline u32 fbits(float f) {
  u32 b;
  std::memcpy(&b, &f, 4);
  return b;
}

}  // namespace rvpk
