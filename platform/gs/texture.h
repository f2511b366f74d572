// Textures as the rasterizer samples them: local-memory texels decoded to
// RGBA (CLUT and TEXA applied) into a small cache of linear images. A cached
// image is decoded page by page, on demand, and a page is decoded again when
// local memory under it was written after it was decoded.
#pragma once

#include <cstdint>
#include <vector>

#include "platform/gs/clut.h"
#include "platform/gs/local_memory.h"
#include "platform/gs/regs.h"

namespace gs {

// A texel or pixel as RGBA bytes: R bits 0-7, G 8-15, B 16-23, A 24-31.
using Rgba = uint32_t;

// A 16-bit pixel's colour bits widened to 8 (<< 3).
inline Rgba rgb16(uint32_t p) { return (p & 0x1f) << 3 | ((p >> 5) & 0x1f) << 11 | ((p >> 10) & 0x1f) << 19; }
// A 16-bit pixel as the frame holds it: the A bit as alpha 0x80.
inline Rgba widen16(uint32_t p) { return rgb16(p) | ((p & 0x8000) ? 0x80u << 24 : 0); }

// A 16-bit or 24-bit colour made RGBA by TEXA.
inline Rgba expand16(uint32_t p, const Texa& texa) {
  const uint32_t rgb = rgb16(p);
  const uint32_t a = (p & 0x8000) ? texa.ta1() : (texa.aem() && (p & 0x7fff) == 0) ? 0 : texa.ta0();
  return rgb | a << 24;
}
inline Rgba expand24(uint32_t p, const Texa& texa) {
  p &= 0xffffff;
  const uint32_t a = (texa.aem() && p == 0) ? 0 : texa.ta0();
  return p | a << 24;
}

// One texture's texels from local memory (no cache): tests and the decoder.
Rgba fetch_texel(const LocalMemory& mem, const Clut& clut, const Tex0& tex0, const Texa& texa, uint32_t u, uint32_t v);

// Calls fn(tx, ty, p0, p1) for each format page (tile) of a texture that
// the inclusive texel box (u0, v0)-(u1, v1) of its w x h texels reaches,
// with the pages of local memory the tile lies on (the same one twice when
// it starts a page).
template <typename Fn>
void for_each_tile(const Tex0& t, uint32_t w, uint32_t h, uint32_t u0, uint32_t v0, uint32_t u1, uint32_t v1, Fn fn) {
  const PsmInfo& info = psm_info(t.psm());
  const bool half_width = t.psm() == Psm::T8 || t.psm() == Psm::T4;
  const uint32_t bwp = half_width ? t.tbw() >> 1 : t.tbw();
  u1 = u1 < w - 1 ? u1 : w - 1;
  v1 = v1 < h - 1 ? v1 : h - 1;
  for (uint32_t ty = v0 / info.page_h; ty <= v1 / info.page_h; ++ty)
    for (uint32_t tx = u0 / info.page_w; tx <= u1 / info.page_w; ++tx) {
      const uint32_t base = (t.tbp0() + (ty * bwp + tx) * 32) & (LocalMemory::kBlocks - 1);
      fn(tx, ty, base >> 5, ((base + 31) & (LocalMemory::kBlocks - 1)) >> 5);
    }
}

class TextureCache {
 public:
  struct View {
    const Rgba* texels = nullptr;
    uint32_t stride = 0;  // texels per row
    uint32_t count = 0;   // texels in all
  };

  // The texels of tex0's texture over [0, w) x [0, h), with those inside the
  // inclusive box (u0, v0)-(u1, v1) up to date.
  View get(LocalMemory& mem, const Clut& clut, const Tex0& tex0, const Texa& texa, uint32_t w, uint32_t h, uint32_t u0,
           uint32_t v0, uint32_t u1, uint32_t v1);
  void clear() {
    entries_.clear();
    last_ = 0;
  }

  // While primitives drawn later use the images handed out (by View),
  // get() calls guard(ctx) before it replaces an image handed out since
  // the last release(); the guard draws them and calls release().
  void set_guard(void (*guard)(void*), void* ctx) {
    guard_ = guard;
    guard_ctx_ = ctx;
  }
  void release() { ++batch_; }

  // Tiles (format pages) decoded so far, for tests and benchmarks.
  uint64_t decoded_tiles() const { return decoded_tiles_; }

 private:
  struct Key {
    uint64_t tex0 = 0;  // the TEX0 fields that decide texels
    uint64_t texa = 0;
    uint64_t clut_version = 0;
    uint32_t w = 0, h = 0;
    bool operator==(const Key&) const = default;
  };
  struct Entry {
    Key key;
    uint64_t last_use = 0;
    uint64_t batch = 0;  // the batch that last used it
    std::vector<Rgba> texels;
    std::vector<uint64_t> tile_stamp;  // per format page of the texture: decode time, 0 never
    uint32_t tiles_x = 0, tiles_y = 0;
  };
  void decode_tile(Entry& e, LocalMemory& mem, const Clut& clut, const Tex0& tex0, const Texa& texa, uint32_t tx,
                   uint32_t ty);

  static constexpr size_t kEntries = 48;
  std::vector<Entry> entries_;
  size_t last_ = 0;  // the entry get() returned last
  uint64_t use_clock_ = 0;
  uint64_t decoded_tiles_ = 0;
  uint64_t batch_ = 1;
  void (*guard_)(void*) = nullptr;
  void* guard_ctx_ = nullptr;
};

}  // namespace gs
