/*
 * Keeps the palette buffer and gives its contents a version number. A TEX0 write decides by CLD
 * whether to load; a load copies entries from local memory and, if the buffer really changed,
 * looks for the same contents among those remembered before making a new name. The entry readers
 * apply the same offset and wrap as the load.
 */
#include "platform/gs/clut.h"

#include <cstring>

namespace gs {

void Clut::reset() {
  std::memset(buf_, 0, sizeof buf_);
  cbp0_ = cbp1_ = 0;
  // Name 0 marks an empty slot; last_name_ is not reset, so names from before are not given out
  // again.
  for (Seen& s : seen_) s.name = 0;
  seen_next_ = 0;
  version_ = ++last_name_;
}

void Clut::contents_changed() {
  uint64_t h = 0xcbf29ce484222325ull;  // FNV-1a over the entries
  for (uint16_t e : buf_) h = (h ^ e) * 0x100000001b3ull;
  for (const Seen& s : seen_)
    if (s.name != 0 && s.hash == h && std::memcmp(s.buf, buf_, sizeof buf_) == 0) {
      version_ = s.name;
      return;
    }
  Seen& s = seen_[seen_next_];
  seen_next_ = (seen_next_ + 1) % kSeen;
  s.name = version_ = ++last_name_;
  s.hash = h;
  std::memcpy(s.buf, buf_, sizeof buf_);
}

void Clut::on_tex0(const Tex0& t, const Texclut& texclut, const LocalMemory& mem) {
  if (!psm_is_palette(t.psm())) return;
  const uint32_t cbp = t.cbp();
  switch (t.cld()) {
    case 1:
      load(t, texclut, mem);
      break;
    case 2:
      cbp0_ = cbp;
      load(t, texclut, mem);
      break;
    case 3:
      cbp1_ = cbp;
      load(t, texclut, mem);
      break;
    case 4:
      // Modes 4 and 5 load only when the base differs from the one remembered, which modes 2 and 3
      // also set.
      if (cbp != cbp0_) {
        cbp0_ = cbp;
        load(t, texclut, mem);
      }
      break;
    case 5:
      if (cbp != cbp1_) {
        cbp1_ = cbp;
        load(t, texclut, mem);
      }
      break;
    default:
      break;  // 0 keeps the buffer; 6 and 7 are reserved
  }
}

void Clut::load(const Tex0& t, const Texclut& texclut, const LocalMemory& mem) {
  uint16_t before[512];
  std::memcpy(before, buf_, sizeof buf_);
  const bool four_bit = t.psm() == Psm::T4 || t.psm() == Psm::T4HL || t.psm() == Psm::T4HH;
  const uint32_t n = four_bit ? 16 : 256;
  const Psm cpsm = t.cpsm() == Psm::CT16 || t.cpsm() == Psm::CT16S ? t.cpsm() : Psm::CT32;
  const uint32_t off = offset(t);
  for (uint32_t e = 0; e < n; ++e) {
    uint32_t x, y, bw = 1;
    if (t.csm()) {
      // CSM2: one line of a texclut.CBW-wide buffer.
      x = texclut.cou() * 16 + e;
      y = texclut.cov();
      bw = texclut.cbw();
    } else if (four_bit) {
      x = e & 7;
      y = e >> 3;
    } else {
      // CSM1 8-bit: pixel (x, y) holds the entry whose index has bits 3 and 4
      // of y * 16 + x swapped.
      const uint32_t p = (e & ~0x18u) | ((e & 0x08) << 1) | ((e & 0x10) >> 1);
      x = p & 15;
      y = p >> 4;
    }
    const uint32_t v = mem.read(cpsm, t.cbp(), bw, x & 2047, y & 2047);
    if (cpsm == Psm::CT32) {
      // A 32-bit entry is split, low half at i and high half 256 further on, so the index wraps at
      // 256 rather than 512.
      const uint32_t i = (off + e) & 255;
      buf_[i] = static_cast<uint16_t>(v);
      buf_[i + 256] = static_cast<uint16_t>(v >> 16);
    } else {
      buf_[(off + e) & 511] = static_cast<uint16_t>(v);
    }
  }
  if (std::memcmp(before, buf_, sizeof buf_) != 0) contents_changed();
}

uint32_t Clut::entry32(const Tex0& t, uint32_t i) const {
  const uint32_t at = (offset(t) + i) & 255;
  return buf_[at] | static_cast<uint32_t>(buf_[at + 256]) << 16;
}

uint16_t Clut::entry16(const Tex0& t, uint32_t i) const { return buf_[(offset(t) + i) & 511]; }

}  // namespace gs
