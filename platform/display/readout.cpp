#include "platform/display/readout.h"

#include <algorithm>
#include <vector>

namespace display {
namespace {

// One read circuit's view of the buffer it shows.
struct Circuit {
  bool on = false;
  gs::Psm psm = gs::Psm::CT32;
  uint32_t bp = 0, bw = 0, dbx = 0, dby = 0;
  int dx = 0, dy = 0, magh = 1, magv = 1, dw = 0, dh = 0;
  std::vector<int> column;  // buffer x of each picture column, -1 outside the display area
};

Circuit circuit(const gs::RegisterFile& r, int i, bool on) {
  Circuit c;
  c.on = on;
  if (!on) return c;
  const gs::Dispfb& fb = r.dispfb[i];
  const gs::Display& d = r.display[i];
  c.psm = fb.psm();
  if (c.psm != gs::Psm::CT24 && c.psm != gs::Psm::CT16 && c.psm != gs::Psm::CT16S) c.psm = gs::Psm::CT32;
  c.bp = fb.fbp() * 32;
  c.bw = fb.fbw();
  c.dbx = fb.dbx();
  c.dby = fb.dby();
  c.dx = static_cast<int>(d.dx());
  c.dy = static_cast<int>(d.dy());
  c.magh = static_cast<int>(d.magh()) + 1;
  c.magv = static_cast<int>(d.magv()) + 1;
  c.dw = static_cast<int>(d.dw());
  c.dh = static_cast<int>(d.dh());
  c.column.resize(kWidth);
  for (int x = 0; x < kWidth; ++x) {
    const int v = kFirstClock + x * kClocksPerPixel - c.dx;
    c.column[x] = (v < 0 || v > c.dw) ? -1 : static_cast<int>((v / c.magh + c.dbx) & 2047);
  }
  return c;
}

// The buffer line circuit c shows on picture row `row`, or -1.
int buffer_line(const Circuit& c, bool interlace, bool frame_mode, int row) {
  int l;
  if (interlace) {
    l = kFirstLine + row - c.dy;  // frame lines
    if (l < 0 || l > c.dh) return -1;
    // FRAME mode reads every buffer line in each field; FIELD mode every other.
    if (frame_mode) l >>= 1;
  } else {
    l = (kFirstLine + row) / 2 - c.dy;  // field lines
    if (l < 0 || l > c.dh) return -1;
  }
  return static_cast<int>((l / c.magv + c.dby) & 2047);
}

// Pixels of one buffer line as RGBA with the alpha the merge circuit uses
// (0x80 = opaque; 24-bit buffers are opaque).
void fetch_row(const gs::LocalMemory& mem, const Circuit& c, int y, uint32_t* out) {
  const bool p16 = gs::psm_bits(c.psm) == 16;
  const uint32_t base = gs::LocalMemory::row_base(c.psm, c.bp, c.bw, y);
  const uint16_t* tab = gs::LocalMemory::row_table(c.psm, y);
  const uint32_t* w = mem.words();
  const uint16_t* h = mem.halves();
  for (int x = 0; x < kWidth; ++x) {
    const int bx = c.column[x];
    if (bx < 0) {
      out[x] = 0;
      continue;
    }
    if (p16) {
      const uint32_t v = h[(base + ((bx >> 6) << 12) + tab[bx & 63]) & 0x1fffff];
      out[x] = gs::widen16(v);
    } else {
      const uint32_t v = w[(base + ((bx >> 6) << 11) + tab[bx & 63]) & 0xfffff];
      out[x] = c.psm == gs::Psm::CT24 ? (v & 0xffffff) | 0x80u << 24 : v;
    }
  }
}

uint32_t mix(uint32_t top, uint32_t base, uint32_t a) {  // a: 0..255
  uint32_t out = 0xff000000u;
  for (int sh = 0; sh < 24; sh += 8) {
    const uint32_t t = (top >> sh) & 0xff, b = (base >> sh) & 0xff;
    out |= ((t * a + b * (255 - a) + 127) / 255) << sh;
  }
  return out;
}

}  // namespace

void read_out(const gs::Gs& g, bool odd, Image& img) {
  if (img.width != kWidth || img.height != kHeight) img = Image(kWidth, kHeight, 0xff000000u);
  const gs::RegisterFile& r = g.regs();
  const bool interlace = r.smode2.interlace(), frame_mode = r.smode2.ffmd();
  const Circuit c1 = circuit(r, 0, r.pmode.en1()), c2 = circuit(r, 1, r.pmode.en2());
  const uint32_t bg = 0xff000000u | (r.bgcolor.raw & 0xffffff);
  std::vector<uint32_t> row1(kWidth), row2(kWidth);
  for (int row = interlace ? (odd ? 1 : 0) : 0; row < kHeight; row += interlace ? 2 : 1) {
    const int y1 = c1.on ? buffer_line(c1, interlace, frame_mode, row) : -1;
    const int y2 = c2.on ? buffer_line(c2, interlace, frame_mode, row) : -1;
    if (y1 >= 0) fetch_row(g.memory(), c1, y1, row1.data());
    if (y2 >= 0) fetch_row(g.memory(), c2, y2, row2.data());
    uint32_t* out = &img.pixels[static_cast<size_t>(row) * kWidth];
    for (int x = 0; x < kWidth; ++x) {
      // Circuit 2 (or the background colour) under circuit 1, blended by
      // ALP or by circuit 1's own alpha.
      uint32_t base = bg;
      if (y2 >= 0 && c2.column[x] >= 0 && !r.pmode.slbg()) base = row2[x] | 0xff000000u;
      if (y1 >= 0 && c1.column[x] >= 0) {
        const uint32_t a = r.pmode.mmod() ? r.pmode.alp() : std::min<uint32_t>((row1[x] >> 24) * 2, 255);
        base = mix(row1[x], base, a);
      }
      out[x] = base;
    }
  }
}

}  // namespace display
