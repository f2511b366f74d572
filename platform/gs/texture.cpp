/*
 * Decodes textures from local memory into linear RGBA images and keeps up to 48 of them for reuse.
 * A lookup builds a key from the register fields that affect the texels, finds or replaces an
 * entry, then decodes the tiles in the requested box that are new or whose memory has changed.
 * Images handed out since the last release() may still be waiting to be drawn from, so the guard
 * runs before such an image is overwritten. The uncached single-texel path shares the same colour
 * expansion.
 */
#include "platform/gs/texture.h"

#include <algorithm>

namespace gs {
namespace {

// A palette format depends on TEXA only through its CLUT entries, so with a CT32 CLUT a change of
// TEXA keeps the cached image.
bool uses_texa(const Tex0& t) {
  switch (t.psm()) {
    case Psm::CT24:
    case Psm::CT16:
    case Psm::CT16S:
    case Psm::Z24:
    case Psm::Z16:
    case Psm::Z16S:
      return true;
    case Psm::CT32:
    case Psm::Z32:
      return false;
    default:
      return t.cpsm() != Psm::CT32;
  }
}

Rgba palette_entry(const Clut& clut, const Tex0& t, const Texa& texa, uint32_t i) {
  return t.cpsm() == Psm::CT32 ? clut.entry32(t, i) : expand16(clut.entry16(t, i), texa);
}

Rgba decode(uint32_t raw, Psm psm, const Texa& texa) {
  switch (psm) {
    case Psm::CT24:
    case Psm::Z24:
      return expand24(raw, texa);
    case Psm::CT16:
    case Psm::CT16S:
    case Psm::Z16:
    case Psm::Z16S:
      return expand16(raw, texa);
    default:
      return raw;
  }
}

}  // namespace

Rgba fetch_texel(const LocalMemory& mem, const Clut& clut, const Tex0& t, const Texa& texa, uint32_t u, uint32_t v) {
  const uint32_t raw = mem.read(t.psm(), t.tbp0(), t.tbw(), u & 2047, v & 2047);
  if (psm_is_palette(t.psm())) return palette_entry(clut, t, texa, raw);
  return decode(raw, t.psm(), texa);
}

TextureCache::View TextureCache::get(LocalMemory& mem, const Clut& clut, const Tex0& t, const Texa& texa, uint32_t w,
                                     uint32_t h, uint32_t u0, uint32_t v0, uint32_t u1, uint32_t v1) {
  // Only fields that change the texels go in the key. The CLUT version counts for palette formats
  // alone, so loading a CLUT leaves direct-colour images valid.
  Key key;
  key.tex0 = t.raw & 0x3fffffull;                    // TBP0, TBW
  key.tex0 |= static_cast<uint64_t>(t.psm()) << 20;  // PSM
  if (psm_is_palette(t.psm())) {
    key.tex0 |= t.raw & (0xfull << 51 | 1ull << 55 | 0x1full << 56);  // CPSM, CSM, CSA
    key.clut_version = clut.version();
  }
  // The mask keeps TA0 (bits 0-7), AEM (bit 15) and TA1 (bits 32-39).
  if (uses_texa(t)) key.texa = texa.raw & 0xff000080ffull;
  key.w = w;
  key.h = h;

  // Primitives mostly come in runs of one texture.
  Entry* e = last_ < entries_.size() && entries_[last_].key == key ? &entries_[last_] : nullptr;
  for (size_t i = 0; !e && i < entries_.size(); ++i)
    if (entries_[i].key == key) e = &entries_[i];
  if (!e) {
    if (entries_.size() < kEntries) {
      entries_.reserve(kEntries);  // the images stay where they are
      entries_.emplace_back();
      e = &entries_.back();
    } else {
      // The cache is full: the least recently used entry gives way. If it was handed out in this
      // batch, the guard must run before assign() below overwrites its texels.
      e = &*std::min_element(entries_.begin(), entries_.end(),
                             [](const Entry& a, const Entry& b) { return a.last_use < b.last_use; });
      if (e->batch == batch_ && guard_) guard_(guard_ctx_);
    }
    const PsmInfo& info = psm_info(t.psm());
    e->key = key;
    e->texels.assign(static_cast<size_t>(w) * h, 0);
    // Rounded up: a width of 100 with 64-texel pages takes 2 tiles. The zero stamps make each tile
    // decode when a box first reaches it.
    e->tiles_x = (w + info.page_w - 1) / info.page_w;
    e->tiles_y = (h + info.page_h - 1) / info.page_h;
    e->tile_stamp.assign(static_cast<size_t>(e->tiles_x) * e->tiles_y, 0);
  }
  e->last_use = ++use_clock_;
  last_ = static_cast<size_t>(e - entries_.data());

  // A tile whose base is not on a page boundary straddles two pages, so a write to either makes it
  // stale. An equal stamp counts as stale too.
  for_each_tile(t, w, h, u0, v0, u1, v1, [&](uint32_t tx, uint32_t ty, uint32_t p0, uint32_t p1) {
    const uint64_t stamp = e->tile_stamp[ty * e->tiles_x + tx];
    if (stamp == 0 || mem.page_stamp(p0) >= stamp || mem.page_stamp(p1) >= stamp) {
      // Primitives held back may still read the tile as it was (memory
      // under it changed since, by an upload).
      if (stamp != 0 && e->batch == batch_ && guard_) guard_(guard_ctx_);
      decode_tile(*e, mem, clut, t, texa, tx, ty);
    }
  });
  // Set last, because the checks above need the batch of the previous use. If the guard called
  // release(), this also tags the image with the new batch.
  e->batch = batch_;
  return View{e->texels.data(), w, w * h};
}

void TextureCache::decode_tile(Entry& e, LocalMemory& mem, const Clut& clut, const Tex0& t, const Texa& texa,
                               uint32_t tx, uint32_t ty) {
  ++decoded_tiles_;
  e.tile_stamp[ty * e.tiles_x + tx] = mem.snapshot();
  const PsmInfo& info = psm_info(t.psm());
  const uint32_t x0 = tx * info.page_w, y0 = ty * info.page_h;
  // The last tiles are cut at the image's edge: with a width of 100 and 64-texel pages, tile 1
  // covers x 64 to 99.
  const uint32_t x1 = std::min<uint32_t>(x0 + info.page_w, e.key.w), y1 = std::min<uint32_t>(y0 + info.page_h, e.key.h);
  Rgba palette[256];
  const bool pal = psm_is_palette(t.psm());
  // Expanding the palette once per tile spares a CLUT lookup and TEXA expansion for each texel.
  if (pal) {
    const uint32_t n = (t.psm() == Psm::T8 || t.psm() == Psm::T8H) ? 256 : 16;
    for (uint32_t i = 0; i < n; ++i) palette[i] = palette_entry(clut, t, texa, i);
  }
  Rgba* const texels = e.texels.data();
  const uint32_t stride = e.key.w;
  // The 32-bit and 16-bit layouts row by row through their offset tables.
  auto rows = [&](auto texel) {
    // A page is 64 pixels wide here and holds 2048 words or 4096 halves, hence the shifts. In a
    // 32-bit format x = 70 gives base + 2048 + tab[6]. The masks wrap addresses at the end of the
    // 4 MB.
    const bool half = psm_info(t.psm()).unit_bits == 16;
    const int shift = half ? 12 : 11;
    const uint32_t mask = half ? 0x1fffffu : 0xfffffu;
    const uint32_t* const W = mem.words();
    const uint16_t* const H = mem.halves();
    for (uint32_t y = y0; y < y1; ++y) {
      Rgba* row = texels + static_cast<size_t>(y) * stride;
      const uint32_t base = LocalMemory::row_base(t.psm(), t.tbp0(), t.tbw(), y);
      const uint16_t* const tab = LocalMemory::row_table(t.psm(), y);
      for (uint32_t x = x0; x < x1; ++x) {
        const uint32_t a = (base + ((x >> 6) << shift) + tab[x & 63]) & mask;
        row[x] = texel(half ? H[a] : W[a]);
      }
    }
  };
  switch (t.psm()) {
    case Psm::CT32:
    case Psm::Z32:
      rows([](uint32_t w) { return w; });
      return;
    case Psm::CT24:
    case Psm::Z24:
      rows([&](uint32_t w) { return expand24(w, texa); });
      return;
    case Psm::CT16:
    case Psm::CT16S:
    case Psm::Z16:
    case Psm::Z16S:
      rows([&](uint32_t h) { return expand16(h, texa); });
      return;
    case Psm::T8H:
      rows([&](uint32_t w) { return palette[w >> 24]; });
      return;
    case Psm::T4HL:
      rows([&](uint32_t w) { return palette[(w >> 24) & 0xf]; });
      return;
    case Psm::T4HH:
      rows([&](uint32_t w) { return palette[w >> 28]; });
      return;
    default:
      break;
  }
  // Formats without a case above, T8 and T4 among them, go through the general read one texel at a
  // time.
  for (uint32_t y = y0; y < y1; ++y) {
    Rgba* row = texels + static_cast<size_t>(y) * stride;
    for (uint32_t x = x0; x < x1; ++x) {
      const uint32_t raw = mem.read(t.psm(), t.tbp0(), t.tbw(), x, y);
      row[x] = pal ? palette[raw] : decode(raw, t.psm(), texa);
    }
  }
}

}  // namespace gs
