/*
 * Checks GIM and TIM pictures against the bytes they have and finds the palette and pixels inside
 * them. UgCheckPicture is the full test: it reads the magic number, then calls UgGimBytes or
 * UgTimParse with the real size. A size of -1 drops only the length tests; the header values are
 * still checked. The pointers handed back lead into the caller's data, which has to outlive them.
 */
#include "system/picture.h"

#include <cstring>

#include "platform/graph/gstypes.h"

namespace {

bool is_indexed(int psm) { return (psm & 0x10) != 0; }

int round16(int n) { return (n + 15) & ~15; }

// The image is padded to 16 bytes, 100 becoming 112, and the palette block starts right after.
// UgGimClut and UgGimBytes both use this, so they agree on the place.
int gim_image_bytes(const GIMHEADER& g) { return round16(UgGimRowBytes(g.w, g.psm, g.bw) * g.h); }

// Pixels in a row of w 16-bit units.
int tim_width(int mode, int w) {
  static constexpr int kPerUnit[3] = {4, 2, 1};
  // A 24-bit pixel takes one and a half units: 24 units make 16 pixels.
  return mode == 3 ? w * 2 / 3 : w * kPerUnit[mode];
}

}  // namespace

bool UgKnownPsm(int psm) {
  switch (psm) {
    case SCE_GS_PSMCT32:
    case SCE_GS_PSMCT24:
    case SCE_GS_PSMCT16:
    case SCE_GS_PSMCT16S:
    case SCE_GS_PSMT8:
    case SCE_GS_PSMT4:
    case SCE_GS_PSMT8H:
    case SCE_GS_PSMT4HL:
    case SCE_GS_PSMT4HH:
      return true;
    default:
      return false;
  }
}

bool UgKnownCpsm(int cpsm) { return cpsm == SCE_GS_PSMCT32 || cpsm == SCE_GS_PSMCT16 || cpsm == SCE_GS_PSMCT16S; }

int UgTimPsm(int mode) {
  static constexpr int kPsm[4] = {SCE_GS_PSMT4, SCE_GS_PSMT8, SCE_GS_PSMCT16, SCE_GS_PSMCT24};
  return kPsm[mode & 3];
}

const GIMCLUT* UgGimClut(const u32* data) {
  const auto* g = reinterpret_cast<const GIMHEADER*>(data);
  return reinterpret_cast<const GIMCLUT*>(reinterpret_cast<const u8*>(data) + sizeof(GIMHEADER) + gim_image_bytes(*g));
}

int UgGimBytes(const u32* data, int size) {
  if (size >= 0 && size < static_cast<int>(sizeof(GIMHEADER))) return -1;
  const auto* g = reinterpret_cast<const GIMHEADER*>(data);
  if (!UgKnownPsm(g->psm) || g->bw == 0 || g->w == 0 || g->h == 0 || g->w > 1024 || g->h > 1024) return -1;
  if (g->page != 0 && (g->x + g->w > 2048 || g->y + g->h > 2048)) return -1;
  const int n = static_cast<int>(sizeof(GIMHEADER)) + gim_image_bytes(*g);
  if (!is_indexed(g->psm)) return n;
  // The palette header must lie inside the data before it is read. The length returned below is
  // not compared with size; UgCheckPicture does that.
  if (size >= 0 && n + static_cast<int>(sizeof(GIMCLUT)) > size) return -1;
  const GIMCLUT* c = UgGimClut(data);
  if (!UgKnownCpsm(c->cpsm) || c->w == 0 || c->h == 0 || c->w > 256 || c->h > 256 || c->w * c->h > 256) return -1;
  return n + static_cast<int>(sizeof(GIMCLUT)) + c->w * c->h * UgPsmBits(c->cpsm) / 8;
}

bool UgTimParse(const u32* data, int size, UGTIM& t) {
  constexpr int kBlock = static_cast<int>(sizeof(TIMBLOCK));
  if (size >= 0 && size < 8 + kBlock) return false;
  t.mode = static_cast<int>(data[1] & 7);
  if (t.mode > 3) return false;
  const auto* begin = reinterpret_cast<const u8*>(data);
  long at = 8;
  t.has_clut = (data[1] & 8) != 0;
  t.colours = nullptr;
  t.ncolours = 0;
  if (t.has_clut) {
    std::memcpy(&t.clut, begin + at, sizeof t.clut);
    if (t.clut.len < sizeof(TIMBLOCK) || t.clut.len > 0x100000) return false;
    const long held = static_cast<long>(t.clut.len - sizeof(TIMBLOCK)) / 2;
    const long named = static_cast<long>(t.clut.w) * t.clut.h;
    t.colours = reinterpret_cast<const u16*>(begin + at + kBlock);
    // Takes the smaller count: a header naming 16 colours over a 20-byte body gives 10.
    t.ncolours = static_cast<int>(named < held ? named : held);
    at += t.clut.len;
    if (size >= 0 && at + kBlock > size) return false;
  }
  std::memcpy(&t.image, begin + at, sizeof t.image);
  t.width = tim_width(t.mode, t.image.w);
  if (t.width == 0 || t.width > 1024 || t.image.h == 0 || t.image.h > 1024) return false;
  t.pixels = begin + at + kBlock;
  if (size >= 0 && at + kBlock + t.image.w * 2L * t.image.h > size) return false;
  return true;
}

bool UgCheckPicture(const u32* data, u32 size) {
  // A size above 0x7fffffff would turn negative as an int and so switch the length tests off.
  if (data == nullptr || size < 4 || size > 0x7fffffffu) return false;
  const int n = static_cast<int>(size);
  if (data[0] == GIM_MAGIC) {
    const int need = UgGimBytes(data, n);
    return need >= 0 && need <= n;
  }
  UGTIM t;
  return data[0] == TIM_MAGIC && UgTimParse(data, n, t);
}
