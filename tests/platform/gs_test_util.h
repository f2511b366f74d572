// Test helpers for the GS: register value builders, a small drawing fixture
// over the register interface, frame read-back and golden-image comparison.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "platform/console.h"
#include "platform/display/image.h"
#include "platform/gs/gs.h"
#include "platform/gs/regs.h"
#include "platform/gs/texture.h"

namespace gstest {

using gs::Psm;

// Random choices for the tests that draw random states and streams.
struct Rng {
  // The standard fixes this engine's output for a seed but not the distributions' algorithms, so
  // one seed may give other streams with another standard library.
  std::mt19937 g;
  explicit Rng(uint32_t seed) : g(seed) {}
  // Draws from 0 to n - 1. n must be at least 1: for 0 the upper bound wraps to 0xffffffff.
  uint32_t below(uint32_t n) { return std::uniform_int_distribution<uint32_t>(0, n - 1)(g); }
  // Both ends are included: range(2, 3) adds below(2), 0 or 1, to 2. lo must not exceed hi.
  int range(int lo, int hi) { return lo + static_cast<int>(below(static_cast<uint32_t>(hi - lo + 1))); }
  bool chance(int percent) { return below(100) < static_cast<uint32_t>(percent); }
  uint32_t word() { return g(); }
  float uniform(float lo, float hi) { return std::uniform_real_distribution<float>(lo, hi)(g); }
  // N is deduced from an array or a braced list, and listing a value twice doubles its odds.
  template <typename T, size_t N>
  T of(const T (&v)[N]) {
    return v[below(N)];
  }
};

// PRIM attribute bits.
enum : uint32_t {
  // These sit above the three type bits, already in place, so prim() can or them in unshifted.
  kIip = 1 << 3,
  kTme = 1 << 4,
  kFge = 1 << 5,
  kAbe = 1 << 6,
  kFst = 1 << 8,
  kCtxt2 = 1 << 9,
};

// Type 4 with kTme | kAbe | kFst gives 0x154.
inline uint64_t prim(gs::PrimType t, uint32_t flags = 0) { return static_cast<uint64_t>(t) | flags; }
// Copies the bit pattern, so 1.0f gives 0x3f800000. The 64-bit result lets callers shift it into
// the upper half.
inline uint64_t f32bits(float f) {
  uint32_t b;
  std::memcpy(&b, &f, 4);
  return b;
}
// Components aren't masked: one above 255 spills into its neighbour.
inline uint64_t rgbaq(uint32_t r, uint32_t g, uint32_t b, uint32_t a, float q = 1.0f) {
  return r | g << 8 | b << 16 | uint64_t{a} << 24 | f32bits(q) << 32;
}
inline uint64_t st(float s, float t) { return f32bits(s) | f32bits(t) << 32; }
// Texel coordinates in 1/16 texel.
inline uint64_t uv(uint32_t u, uint32_t v) { return u | uint64_t{v} << 16; }
// Coordinates in 1/16 pixel.
inline uint64_t xyz(uint32_t x, uint32_t y, uint32_t z = 0) { return x | uint64_t{y} << 16 | uint64_t{z} << 32; }
// z is cut to 24 bits so that a full 32-bit value can't reach the fog byte at bit 56. x and y
// aren't cut and must fit in 16 bits.
inline uint64_t xyzf(uint32_t x, uint32_t y, uint32_t z, uint32_t f) {
  return x | uint64_t{y} << 16 | uint64_t{z & 0xffffff} << 32 | uint64_t{f} << 56;
}
// fbp counts pages and fbw units of 64 pixels, while texture and transfer addresses count blocks,
// 32 to a page.
inline uint64_t frame(uint32_t fbp, uint32_t fbw, Psm psm, uint32_t fbmsk = 0) {
  return fbp | uint64_t{fbw} << 16 | uint64_t(psm) << 24 | uint64_t{fbmsk} << 32;
}
// The field keeps just the low four bits of the format, unlike the one in FRAME.
inline uint64_t zbuf(uint32_t zbp, Psm psm, bool zmsk = false) {
  return zbp | (uint64_t(psm) & 0xf) << 24 | uint64_t{zmsk} << 32;
}
inline uint64_t xyoffset(uint32_t ofx, uint32_t ofy) { return ofx | uint64_t{ofy} << 32; }
// Takes both x bounds first, then both y bounds. They are inclusive, so a full 64-pixel width is 0
// to 63.
inline uint64_t scissor(uint32_t x0, uint32_t x1, uint32_t y0, uint32_t y1) {
  return x0 | uint64_t{x1} << 16 | uint64_t{y0} << 32 | uint64_t{y1} << 48;
}
// The defaults let each pixel through: the alpha and destination tests are off, and the depth test
// is on but set to Always.
struct TestReg {
  bool ate = false;
  gs::ATest atst = gs::ATest::Always;
  uint32_t aref = 0;
  gs::AFail afail = gs::AFail::Keep;
  bool date = false, datm = false;
  bool zte = true;
  gs::ZTest ztst = gs::ZTest::Always;
  uint64_t raw() const {
    // ate with alpha test code 6 and depth test code 2, the rest at their defaults, gives 0x5000d.
    return uint64_t{ate} | uint64_t(atst) << 1 | uint64_t{aref} << 4 | uint64_t(afail) << 12 | uint64_t{date} << 14 |
           uint64_t{datm} << 15 | uint64_t{zte} << 16 | uint64_t(ztst) << 17;
  }
};
// Blend selectors: 0 Cs, 1 Cd, 2 zero; C: 0 As, 1 Ad, 2 FIX.
inline uint64_t alpha(uint32_t a, uint32_t b, uint32_t c, uint32_t d, uint32_t fix = 0) {
  // alpha(0, 1, 0, 1) is the usual (Cs - Cd) * As + Cd.
  return a | b << 2 | c << 4 | d << 6 | uint64_t{fix} << 32;
}
struct Tex0Reg {
  // tbp counts blocks, so a frame at page p is read as a texture at p * 32.
  uint32_t tbp = 0, tbw = 1;
  Psm psm = Psm::CT32;
  // Exponents of two: tw = 6 means 64 texels across.
  uint32_t tw = 0, th = 0;
  bool tcc = true;
  gs::Tfx tfx = gs::Tfx::Decal;
  uint32_t cbp = 0;
  Psm cpsm = Psm::CT32;
  bool csm2 = false;
  uint32_t csa = 0, cld = 0;
  uint64_t raw() const {
    // Fields are widened before the shift because th crosses bit 32: th = 6 sets bits 31 and 32.
    // cpsm is cut to four bits to stay clear of csm2 at bit 55.
    return tbp | uint64_t{tbw} << 14 | uint64_t(psm) << 20 | uint64_t{tw} << 26 | uint64_t{th} << 30 |
           uint64_t{tcc} << 34 | uint64_t(tfx) << 35 | uint64_t{cbp} << 37 | (uint64_t(cpsm) & 0xf) << 51 |
           uint64_t{csm2} << 55 | uint64_t{csa} << 56 | uint64_t{cld} << 61;
  }
};
// k is signed and is cut to 12 bits after sign extension, so -64 is stored as 0xfc0. MXL stays 0,
// which leaves only the base mip level in use.
inline uint64_t tex1(bool mmag, uint32_t mmin, bool lcm = false, int32_t k = 0, uint32_t l = 0) {
  return uint64_t{lcm} | uint64_t{mmag} << 5 | uint64_t{mmin} << 6 | uint64_t{l} << 19 |
         (static_cast<uint64_t>(k) & 0xfff) << 32;
}
inline uint64_t clamp(gs::Wrap wms, gs::Wrap wmt, uint32_t minu = 0, uint32_t maxu = 0, uint32_t minv = 0,
                      uint32_t maxv = 0) {
  return uint64_t(wms) | uint64_t(wmt) << 2 | uint64_t{minu} << 4 | uint64_t{maxu} << 14 | uint64_t{minv} << 24 |
         uint64_t{maxv} << 34;
}
// The dither matrix, entries -4 .. 3 by row y & 3 and column x & 3.
inline uint64_t dimx(const int m[4][4]) {
  uint64_t v = 0;
  // Each entry is a 3-bit two's complement number in a 4-bit slot. m[1][2] = -1 becomes 7 at bit 1
  // * 16 + 2 * 4 = 24; without the mask its sign bits would overwrite the later slots.
  for (int r = 0; r < 4; ++r)
    for (int c = 0; c < 4; ++c) v |= static_cast<uint64_t>(m[r][c] & 7) << (r * 16 + c * 4);
  return v;
}
inline uint64_t texa(uint32_t ta0, bool aem, uint32_t ta1) { return ta0 | uint64_t{aem} << 15 | uint64_t{ta1} << 32; }
inline uint64_t texclut(uint32_t cbw, uint32_t cou, uint32_t cov) { return cbw | cou << 6 | uint64_t{cov} << 12; }
// The source goes in the low half and the destination in the high half. A host transfer uses one
// side, so upload and download fill the other with zeros.
inline uint64_t bitbltbuf(uint32_t sbp, uint32_t sbw, Psm spsm, uint32_t dbp, uint32_t dbw, Psm dpsm) {
  return sbp | uint64_t{sbw} << 16 | uint64_t(spsm) << 24 | uint64_t{dbp} << 32 | uint64_t{dbw} << 48 |
         uint64_t(dpsm) << 56;
}
inline uint64_t trxpos(uint32_t sx, uint32_t sy, uint32_t dx, uint32_t dy, uint32_t dir = 0) {
  return sx | uint64_t{sy} << 16 | uint64_t{dx} << 32 | uint64_t{dy} << 48 | uint64_t{dir} << 59;
}
inline uint64_t trxreg(uint32_t w, uint32_t h) { return w | uint64_t{h} << 32; }

// Same layout as the low half of rgbaq() and the result of Drawer::pixel(). The default alpha,
// 0x80, counts as 1.0 in GS blending.
inline uint32_t rgba(uint32_t r, uint32_t g, uint32_t b, uint32_t a = 0x80) { return r | g << 8 | b << 16 | a << 24; }

// Drawing through the register interface, onto a small frame at page 0 with
// the drawing offset at 0 and every test passing.
class Drawer {
 public:
  // Sets no registers: call target() before drawing or reading back, as the size is 0 x 0 until
  // then.
  explicit Drawer(gs::Gs& g) : gs_(g) {}

  void set(uint32_t reg, uint64_t v) { gs_.write_reg(reg, v); }

  // A w x h target in psm (width rounded up to 64), context 1; depth buffer
  // (when zpsm is a depth format) at page zbp.
  void target(int w, int h, Psm psm = Psm::CT32, uint32_t fbp = 0, Psm zpsm = Psm::CT32, uint32_t zbp = 64) {
    // pixel() and image() rely on these copies, so a FRAME_1 write made through set() isn't seen
    // by them.
    w_ = w;
    h_ = h;
    psm_ = psm;
    fbp_ = fbp;
    // Rounds up to whole units of 64 pixels: w = 100 gives 163 / 64 = 2.
    const uint32_t fbw = (w + 63) / 64;
    set(gs::kFrame_1, frame(fbp, fbw, psm));
    // A colour format as zpsm means no depth buffer: Z writes are masked, and Z32 only fills the
    // format field.
    const bool depth = gs::psm_is_depth(zpsm);
    set(gs::kZbuf_1, zbuf(zbp, depth ? zpsm : Psm::Z32, !depth));
    set(gs::kXyoffset_1, xyoffset(0, 0));
    set(gs::kScissor_1, scissor(0, w - 1, 0, h - 1));
    set(gs::kTest_1, TestReg{}.raw());
    set(gs::kPrmodecont, 1);
    set(gs::kColclamp, 1);
  }

  // A sprite in whole pixels with one colour.
  void fill(int x0, int y0, int x1, int y1, uint32_t c, uint32_t flags = 0) {
    set(gs::kPrim, prim(gs::PrimType::Sprite, flags));
    set(gs::kRgbaq, c);
    set(gs::kXyz2, xyz(x0 * 16, y0 * 16));
    set(gs::kXyz2, xyz(x1 * 16, y1 * 16));
  }
  // One vertex (coordinates in 1/16 pixel) with its colour.
  void vertex(int x16, int y16, uint32_t c, uint32_t z = 0) {
    set(gs::kRgbaq, c | uint64_t{0x3f800000} << 32);
    set(gs::kXyz2, xyz(x16, y16, z));
  }

  // Host-to-local transfer of raw pixel bytes.
  void upload(uint32_t dbp, uint32_t dbw, Psm psm, uint32_t x, uint32_t y, uint32_t w, uint32_t h, const void* data,
              size_t bytes) {
    set(gs::kBitbltbuf, bitbltbuf(0, 0, Psm::CT32, dbp, dbw, psm));
    set(gs::kTrxpos, trxpos(0, 0, x, y));
    set(gs::kTrxreg, trxreg(w, h));
    set(gs::kTrxdir, 0);
    // The TRXDIR write starts the transfer with the rectangle and format set by then, so the data
    // has to come last.
    gs_.write_hwreg(data, bytes);
  }
  template <class T>
  void upload(uint32_t dbp, uint32_t dbw, Psm psm, uint32_t x, uint32_t y, uint32_t w, uint32_t h,
              const std::vector<T>& px) {
    // px.size() counts elements, but the transfer wants bytes.
    upload(dbp, dbw, psm, x, y, w, h, px.data(), px.size() * sizeof(T));
  }
  // Local-to-host transfer of bytes.
  std::vector<uint8_t> download(uint32_t sbp, uint32_t sbw, Psm psm, uint32_t x, uint32_t y, uint32_t w, uint32_t h,
                                size_t bytes) {
    set(gs::kBitbltbuf, bitbltbuf(sbp, sbw, psm, 0, 0, Psm::CT32));
    set(gs::kTrxpos, trxpos(x, y, 0, 0));
    set(gs::kTrxreg, trxreg(w, h));
    set(gs::kTrxdir, 1);
    // The caller works out the size from the format: 64 x 32 pixels of CT32 take 8192 bytes.
    std::vector<uint8_t> out(bytes);
    gs_.read_hwreg(out.data(), bytes);
    return out;
  }

  // A pixel of the target as RGBA (16-bit pixels widened by << 3, A bit as
  // 0x80).
  uint32_t pixel(int x, int y) const {
    // The frame's page becomes a block address, and the width is rounded as in target(), or rows
    // would be read from the wrong place.
    const uint32_t v = gs_.memory().read(psm_, fbp_ * 32, (w_ + 63) / 64, x, y);
    if (gs::psm_bits(psm_) == 16) return gs::widen16(v);
    // The format stores no alpha, so it is set to 0xff: 0x332211 reads as 0xff332211.
    if (psm_ == Psm::CT24) return v | 0xff000000u;
    return v;
  }
  display::Image image() const {
    display::Image img(w_, h_);
    for (int y = 0; y < h_; ++y)
      for (int x = 0; x < w_; ++x) img.at(x, y) = pixel(x, y);
    return img;
  }

 private:
  // Held by reference, so the Gs must outlive the Drawer.
  gs::Gs& gs_;
  int w_ = 0, h_ = 0;
  Psm psm_ = Psm::CT32;
  uint32_t fbp_ = 0;
};

// Compares img with tests/golden/NAME.png exactly. PW_UPDATE_GOLDEN=1 writes
// the golden instead; a mismatch writes NAME.actual.png beside the golden.
inline void expect_golden(const display::Image& img, const std::string& name) {
  const std::string base = std::string(PW_SOURCE_DIR) + "/tests/golden/" + name;
  const std::string path = base + ".png";
  // Only the first character counts; unset, empty or "0" means compare.
  if (const char* u = std::getenv("PW_UPDATE_GOLDEN"); u && *u == '1') {
    std::string err;
    // ASSERT_TRUE and FAIL need a void function and leave only this one; the calling test runs on.
    ASSERT_TRUE(display::write_png(path, img, &err)) << err;
    return;
  }
  display::Image want;
  std::string err;
  if (!display::read_png(path, want, &err)) {
    display::write_png(base + ".actual.png", img);
    FAIL() << "no golden image " << path << " (" << err << "); wrote " << base
           << ".actual.png; run with PW_UPDATE_GOLDEN=1 to accept it";
  }
  if (want == img) return;
  display::write_png(base + ".actual.png", img);
  // Sizes must be settled first, since the loop below reads both images at img's coordinates.
  if (want.width != img.width || want.height != img.height)
    FAIL() << name << ": size " << img.width << "x" << img.height << ", golden " << want.width << "x" << want.height;
  int diffs = 0, fx = -1, fy = -1;
  for (int y = 0; y < img.height; ++y)
    for (int x = 0; x < img.width; ++x)
      if (img.at(x, y) != want.at(x, y)) {
        // True only for the first mismatch in row order, so fx and fy keep that pixel while diffs
        // goes on counting.
        if (diffs++ == 0) {
          fx = x;
          fy = y;
        }
      }
  ADD_FAILURE() << name << ": " << diffs << " pixels differ, first at (" << fx << ", " << fy << "): got 0x" << std::hex
                << img.at(fx, fy) << ", golden 0x" << want.at(fx, fy) << std::dec << "; actual image written to "
                << base << ".actual.png";
}

}  // namespace gstest
