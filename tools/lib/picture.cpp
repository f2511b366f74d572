/*
 * Serialises pictures by appending the reader's raw records and the pixel bytes to one growing
 * vector. A GIM gets its rows widened to the stored row size and its palette after the padded
 * pixels; a TIM gets its palette block first, then the pixel block. Missing pixel data becomes
 * zeros instead of an error.
 */
#include "tools/lib/picture.h"

#include <cstring>

#include "platform/graph/gstypes.h"
#include "system/hostfile.h"

namespace tools {
namespace {

template <class T>
void append(std::vector<uint8_t>& out, const T& v) {
  const auto* b = reinterpret_cast<const uint8_t*>(&v);
  out.insert(out.end(), b, b + sizeof v);
}

}  // namespace

GimPicture ct32_picture(int w, int h, const std::function<uint32_t(int x, int y)>& colour) {
  GimPicture p;
  p.psm = SCE_GS_PSMCT32;
  p.w = w;
  p.h = h;
  p.bw = (w + 63) / 64;
  for (int y = 0; y < h; ++y) {
    for (int x = 0; x < w; ++x) {
      const uint32_t c = colour(x, y);
      // The lowest byte goes first, so 0x80402010 is stored as 10 20 40 80.
      for (int k = 0; k < 4; ++k) p.pixels.push_back(static_cast<uint8_t>(c >> (8 * k)));
    }
  }
  return p;
}

std::vector<uint8_t> write_gim(const GimPicture& p) {
  std::vector<uint8_t> out;
  GIMHEADER h{};
  h.magic = GIM_MAGIC;
  h.page = static_cast<uint16_t>(p.page);
  h.bw = static_cast<uint8_t>(p.bw);
  h.psm = static_cast<uint8_t>(p.psm);
  h.x = static_cast<uint16_t>(p.x);
  h.y = static_cast<uint16_t>(p.y);
  h.w = static_cast<uint16_t>(p.w);
  h.h = static_cast<uint16_t>(p.h);
  append(out, h);
  // The packed length of a source row, rounded up to a byte: five 4-bit pixels take 20 bits, so 3
  // bytes.
  const size_t row = (static_cast<size_t>(p.w) * UgPsmBits(p.psm) + 7) / 8;
  const size_t stored = static_cast<size_t>(UgGimRowBytes(p.w, p.psm, p.bw));
  for (int y = 0; y < p.h; ++y) {
    const size_t at = out.size();
    out.resize(at + stored, 0);
    // A row that the pixels do not wholly cover stays zero, even if part of it was given.
    if ((y + 1) * row <= p.pixels.size()) std::memcpy(&out[at], &p.pixels[y * row], row);
  }
  // The padding counts from the end of the header, not from the start of the file.
  out.resize(sizeof(GIMHEADER) + ((out.size() - sizeof(GIMHEADER) + 15) & ~size_t{15}), 0);
  if (p.psm & 0x10) {
    GIMCLUT c{};
    c.page = static_cast<uint16_t>(p.cpage);
    c.bw = static_cast<uint8_t>(p.cbw);
    c.cpsm = static_cast<uint8_t>(p.cpsm);
    c.x = static_cast<uint16_t>(p.cx);
    c.y = static_cast<uint16_t>(p.cy);
    c.w = static_cast<uint16_t>(p.cw);
    c.h = static_cast<uint16_t>(p.ch);
    append(out, c);
    out.insert(out.end(), p.clut.begin(), p.clut.end());
  }
  out.resize((out.size() + 15) & ~size_t{15}, 0);
  return out;
}

std::vector<uint8_t> write_tim(const TimPicture& p) {
  std::vector<uint8_t> out;
  append(out, TIM_MAGIC);
  append(out, static_cast<uint32_t>(p.mode | (p.clut.empty() ? 0 : 8)));
  if (!p.clut.empty()) {
    TIMBLOCK b{};
    // The length counts the block's own record as well as its data, here and for the pixels below.
    b.len = static_cast<uint32_t>(sizeof(TIMBLOCK) + p.clut.size() * 2);
    b.w = static_cast<uint16_t>(p.clut.size());
    b.h = 1;
    append(out, b);
    for (uint16_t c : p.clut) append(out, c);
  }
  TIMBLOCK b{};
  const size_t bytes = static_cast<size_t>(p.units_w) * 2 * p.h;
  b.len = static_cast<uint32_t>(sizeof(TIMBLOCK) + bytes);
  b.w = static_cast<uint16_t>(p.units_w);
  b.h = static_cast<uint16_t>(p.h);
  append(out, b);
  const size_t at = out.size();
  out.resize(at + bytes, 0);
  // Surplus pixel bytes are cut, and a shortfall keeps the zeros of the resize.
  const size_t given = p.pixels.size() < bytes ? p.pixels.size() : bytes;
  if (given) std::memcpy(&out[at], p.pixels.data(), given);
  return out;
}

}  // namespace tools
