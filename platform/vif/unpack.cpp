#include "platform/vif/unpack.h"

#include <algorithm>
#include <cstring>

namespace vif {
namespace {

// One component of `bits` width at byte offset `at`, extended to 32 bits;
// 0 past the end of the data.
uint32_t component(const uint8_t* data, size_t bytes, size_t at, uint32_t bits, bool usn) {
  if (at + bits / 8 > bytes) return 0;
  switch (bits) {
    case 32: {
      uint32_t v;
      std::memcpy(&v, data + at, 4);
      return v;
    }
    case 16: {
      uint16_t v;
      std::memcpy(&v, data + at, 2);
      return usn ? v : static_cast<uint32_t>(static_cast<int32_t>(static_cast<int16_t>(v)));
    }
    default:
      return usn ? data[at] : static_cast<uint32_t>(static_cast<int32_t>(static_cast<int8_t>(data[at])));
  }
}

// Element e expanded to x, y, z, w.
void element(VifCode c, const uint8_t* data, size_t bytes, uint32_t e, uint32_t out[4]) {
  const uint32_t g = c.element_bytes();
  const size_t at = static_cast<size_t>(e) * g;
  if (c.vl() == 3) {  // V4-5: one A1B5G5R5 halfword
    const uint32_t d = component(data, bytes, at, 16, true);
    out[0] = (d & 0x1f) << 3;
    out[1] = ((d >> 5) & 0x1f) << 3;
    out[2] = ((d >> 10) & 0x1f) << 3;
    out[3] = (d >> 15) << 7;
    return;
  }
  const uint32_t bits = 32u >> c.vl();
  const uint32_t step = bits / 8;
  const bool usn = c.usn();
  switch (c.vn()) {
    case 0:  // S: the one value in every field
      out[0] = out[1] = out[2] = out[3] = component(data, bytes, at, bits, usn);
      break;
    case 1:  // V2: z and w repeat x and y
      out[0] = out[2] = component(data, bytes, at, bits, usn);
      out[1] = out[3] = component(data, bytes, at + step, bits, usn);
      break;
    case 2:  // V3: w is whatever follows in the data (the next element's first field)
      for (uint32_t f = 0; f < 4; ++f) out[f] = component(data, bytes, at + f * step, bits, usn);
      break;
    default:
      for (uint32_t f = 0; f < 4; ++f) out[f] = component(data, bytes, at + f * step, bits, usn);
      break;
  }
}

// VU memories are a power of two quadwords long: addresses wrap with a mask.
void copy_qwords(uint8_t* mem, uint32_t mem_qwords, uint32_t addr, const uint8_t* src, uint32_t n) {
  while (n) {
    addr &= mem_qwords - 1;
    const uint32_t run = std::min(n, mem_qwords - addr);
    std::memcpy(mem + static_cast<size_t>(addr) * 16, src, static_cast<size_t>(run) * 16);
    src += static_cast<size_t>(run) * 16;
    addr += run;
    n -= run;
  }
}

}  // namespace

void unpack(uint8_t* mem, uint32_t mem_qwords, uint32_t addr, VifCode c, const uint8_t* data, size_t bytes,
            UnpackRegs& r) {
  const uint32_t num = c.count();
  const uint32_t wl = r.cycle.wl_or_256();
  const uint32_t cl = r.cycle.cl;
  const bool skipping = wl <= cl;

  // V4-32 without mask or mode is a copy of whole quadwords.
  if (c.vn() == 3 && c.vl() == 0 && !c.masked() && r.mode == 0 && skipping) {
    if (wl == cl) {
      copy_qwords(mem, mem_qwords, addr, data, num);
    } else {
      for (uint32_t i = 0; i < num; i += wl) {
        copy_qwords(mem, mem_qwords, addr + (i / wl) * cl, data + static_cast<size_t>(i) * 16, std::min(wl, num - i));
      }
    }
    return;
  }

  const uint32_t elements = unpack_elements(c, r.cycle);
  const bool apply_mode = c.vl() != 3;  // V4-5 ignores MODE
  uint32_t consumed = 0;
  for (uint32_t i = 0; i < num; ++i) {
    const uint32_t pos = i % wl;  // place in the write cycle
    const uint32_t qaddr = skipping ? addr + (i / wl) * cl + pos : addr + i;
    const bool consume = skipping || pos < cl;
    // A filling write takes the next element without consuming it (0 once
    // the data is used up); its fields usually come from the mask instead.
    uint32_t v[4] = {0, 0, 0, 0};
    if (consumed < elements) element(c, data, bytes, consumed, v);
    if (consume) ++consumed;

    auto* dst = reinterpret_cast<uint32_t*>(mem + static_cast<size_t>(qaddr & (mem_qwords - 1)) * 16);
    const uint32_t mrow = std::min(pos, 3u);
    for (uint32_t f = 0; f < 4; ++f) {
      const uint32_t m = c.masked() ? (r.mask >> (mrow * 8 + f * 2)) & 3 : 0;
      switch (m) {
        case 0: {
          uint32_t x = v[f];
          if (apply_mode) {
            if (r.mode == 1) {
              x += r.row[f];
            } else if (r.mode == 2) {
              x += r.row[f];
              if (consume) r.row[f] = x;
            }
          }
          std::memcpy(dst + f, &x, 4);
          break;
        }
        case 1:
          std::memcpy(dst + f, &r.row[f], 4);
          break;
        case 2:
          std::memcpy(dst + f, &r.col[mrow], 4);
          break;
        default:  // write-protected
          break;
      }
    }
  }
}

}  // namespace vif
