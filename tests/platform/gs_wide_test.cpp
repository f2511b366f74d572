// The eight-pixel span functions against the general ones: random states,
// spans and memory, drawn both ways, must leave local memory the same.
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <random>
#include <vector>

#include "platform/gs/gs.h"
#include "platform/gs/local_memory.h"
#include "platform/gs/rasterizer.h"
#include "platform/gs/span.h"

namespace {

using gs::AFail;
using gs::ATest;
using gs::DrawState;
using gs::Psm;
using gs::Tfx;
using gs::Wrap;
using gs::ZTest;

// One seeded generator feeds every draw, so a case depends on the seed and on all draws made
// before it. Adding, removing or moving a draw changes the cases that follow, and a failing case
// can only be met again by running those before it.
struct Rng {
  std::mt19937 g;
  explicit Rng(uint32_t seed) : g(seed) {}
  // The distribution includes both of its ends, hence n - 1. n must be at least 1: zero would wrap
  // to the full 32-bit range.
  uint32_t below(uint32_t n) { return std::uniform_int_distribution<uint32_t>(0, n - 1)(g); }
  bool chance(int percent) { return below(100) < static_cast<uint32_t>(percent); }
  uint32_t word() { return g(); }
  float uniform(float lo, float hi) { return std::uniform_real_distribution<float>(lo, hi)(g); }
  template <typename T, size_t N>
  T of(const T (&v)[N]) {
    // Taking the array by reference lets a caller pass a braced list. Repeating a value in the
    // list weights it: {CT32, CT32, CT24, Z32} gives CT32 half of the draws.
    return v[below(N)];
  }
};

// The wrap of one axis as the rasterizer decodes it from CLAMP.
gs::WrapAxis wrap_axis(Wrap mode, uint32_t size, uint32_t min, uint32_t max, uint32_t& extent) {
  // Besides the wrap, each mode sets how many texels the axis can reach, which sizes the texel
  // array. RegionClamp with max 9 needs 10 texels. RegionRepeat computes (u & min) | max, whose
  // largest result is min | max: 12 and 3 need 16.
  switch (mode) {
    case Wrap::Repeat:
      extent = size;
      return {static_cast<int32_t>(size - 1), 0, 0, static_cast<int32_t>(size - 1)};
    case Wrap::Clamp:
      extent = size;
      return {-1, 0, 0, static_cast<int32_t>(size - 1)};
    case Wrap::RegionClamp:
      extent = max + 1;
      return {-1, 0, static_cast<int32_t>(min), static_cast<int32_t>(max)};
    case Wrap::RegionRepeat:
      extent = (min | max) + 1;
      return {static_cast<int32_t>(min), static_cast<int32_t>(max), 0, 1023};
  }
  return {};
}

// tex is built from the buffer that texels owns. Moving a Case hands that buffer over and keeps
// the pointer good, but a copy would still view the texels of the case it was copied from.
struct Case {
  DrawState s;
  std::vector<uint32_t> texels;
  gs::TextureCache::View tex;
  int y = 0, x0 = 0, x1 = 0;
  gs::Rasterizer::Span at;
};

Case random_case(Rng& r) {
  Case c;
  DrawState& s = c.s;
  s.tme = r.chance(85);
  s.fst = r.chance(30);
  s.fge = r.chance(40);
  s.abe = r.chance(60);
  s.fpsm = r.chance(85) ? r.of({Psm::CT32, Psm::CT32, Psm::CT24, Psm::Z32}) : r.of({Psm::CT16, Psm::CT16S});
  s.fbw = 1 + r.below(10);
  // Frame bases are multiples of 32 from 0 to 480, while the usual depth base lies between 5120
  // and 5600. The rare overlapping depth base is fbp itself or fbp + 32.
  s.fbp = r.below(16) * 32;
  s.fbmsk = r.chance(80) ? 0 : r.of({0xff000000u, 0x00ffffffu, 0xffffffffu, r.word()});
  s.fba = r.chance(20);
  s.zpsm = r.of({Psm::Z32, Psm::Z24, Psm::Z16, Psm::Z16S});
  // Mostly apart from the frame; sometimes over it.
  s.zbp = r.chance(90) ? (160 + r.below(16)) * 32 : s.fbp + r.below(2) * 32;
  s.zbw = s.fbw;
  // The largest depth the chosen format holds (32, 24 or 16 bits), so it has to be set after zpsm
  // and follow it.
  s.zmax = s.zpsm == Psm::Z32 ? 0xffffffffu : s.zpsm == Psm::Z24 ? 0xffffffu : 0xffffu;
  s.ztst = r.of({ZTest::Always, ZTest::GEqual, ZTest::GEqual, ZTest::Greater});
  s.zwrite = r.chance(70);
  s.ate = r.chance(60);
  s.atst = static_cast<ATest>(r.below(8));
  // Half of the references sit at 0, or on either side of the opaque alpha 0x80 that texels and
  // vertices often carry, so that equality and both inequalities are met at their edge.
  s.aref = static_cast<uint8_t>(r.chance(50) ? r.word() : r.of({0u, 0x7fu, 0x80u}));
  s.afail = r.chance(60) ? AFail::Keep : static_cast<AFail>(r.below(4));
  s.date = r.chance(20);
  s.datm = r.chance(50);
  // Often the usual (Cs - Cd) * As + Cd, which opaque sources skip.
  const bool over = r.chance(30);
  s.blend_a = static_cast<uint8_t>(over ? 0 : r.below(3));
  s.blend_b = static_cast<uint8_t>(over ? 1 : r.below(3));
  s.blend_c = static_cast<uint8_t>(over ? 0 : r.below(3));
  s.blend_d = static_cast<uint8_t>(over ? 1 : r.below(3));
  s.blend_fix = static_cast<uint8_t>(r.word());
  s.pabe = r.chance(20);
  s.colclamp = r.chance(80);
  s.tfx = r.chance(85) ? r.of({Tfx::Modulate, Tfx::Modulate, Tfx::Decal}) : r.of({Tfx::Highlight, Tfx::Highlight2});
  s.tcc = r.chance(70);
  // Texture sides run from 2 to 256 texels. With the region bounds below the side, the texel array
  // never exceeds 256 x 256.
  s.tw = 1 + r.below(8);
  s.th = 1 + r.below(8);
  const Wrap modes[] = {Wrap::Repeat, Wrap::Repeat, Wrap::Clamp, Wrap::RegionClamp, Wrap::RegionRepeat};
  s.wms = r.of(modes);
  s.wmt = r.of(modes);
  // RegionClamp needs lo <= hi: for size 8 and lo 5, hi falls in 5..7. For RegionRepeat the two
  // are bit masks and have no order; both stay below the power-of-two size, so their OR does too.
  auto region = [&](Wrap m, uint32_t size, uint32_t& lo, uint32_t& hi) {
    lo = r.below(size);
    hi = m == Wrap::RegionClamp ? lo + r.below(size - lo) : r.below(size);
  };
  uint32_t minu, maxu, minv, maxv;
  region(s.wms, 1u << s.tw, minu, maxu);
  region(s.wmt, 1u << s.th, minv, maxv);
  s.wrap_u = wrap_axis(s.wms, 1u << s.tw, minu, maxu, s.extent_u);
  s.wrap_v = wrap_axis(s.wmt, 1u << s.th, minv, maxv, s.extent_v);
  s.mag_linear = r.chance(60);
  s.min_linear = r.chance(50);
  s.lcm = r.chance(20);
  s.lod_k = static_cast<int32_t>(r.below(64)) - 32;
  s.lod_l = r.below(4);
  s.fog_r = static_cast<uint8_t>(r.word());
  s.fog_g = static_cast<uint8_t>(r.word());
  s.fog_b = static_cast<uint8_t>(r.word());
  s.scissor_x1 = static_cast<int32_t>(s.fbw * 64 - 1);
  s.scissor_y1 = 255;

  c.texels.resize(static_cast<size_t>(s.extent_u) * s.extent_v);
  // Seven texels in ten get an alpha of exactly 0x80 and a random colour: 0x12345678 becomes
  // 0x80345678. The others keep a random alpha.
  for (uint32_t& t : c.texels) t = r.chance(70) ? (r.word() | 0x80000000u) & 0x80ffffffu : r.word();
  c.tex = {c.texels.data(), s.extent_u, static_cast<uint32_t>(c.texels.size())};

  const int width = static_cast<int>(s.fbw * 64);
  c.y = static_cast<int>(r.below(256));
  c.x0 = static_cast<int>(r.below(static_cast<uint32_t>(width)));
  // x1 is at least x0 + 1 and at most the frame width, so a span holds a pixel and ends inside the
  // scissor. Lengths start at 1, giving spans shorter than eight pixels as well as long ones whose
  // ends fall off an eight-pixel step.
  c.x1 = std::min(width, c.x0 + 1 + static_cast<int>(r.below(r.chance(70) ? 40 : 300)));
  gs::Rasterizer::Span& at = c.at;
  // The value has 32 fraction bits under an integer part of 0..255. A non-zero step lies within
  // 2^31 either way, half a level per pixel, so a long span can run past 0 or 255.
  auto channel = [&](int64_t& v, int64_t& d) {
    v = static_cast<int64_t>(r.below(256)) << 32 | r.word();
    d = r.chance(50) ? 0 : (static_cast<int64_t>(r.below(1u << 28)) - (1 << 27)) * 16;
  };
  const bool gouraud = r.chance(40);
  channel(at.r, at.dr);
  channel(at.g, at.dg);
  channel(at.b, at.db);
  channel(at.a, at.da);
  if (r.chance(40)) at.a = int64_t{0x80} << 32;  // opaque: with opaque texels, 0x80 after modulation
  // Without gouraud the steps are cleared, which also holds an alpha of 0x80 set above along the
  // whole span.
  if (!gouraud) at.dr = at.dg = at.db = at.da = 0;
  channel(at.f, at.df);
  at.u = (static_cast<int64_t>(r.below(1u << 16)) - (1 << 14)) << 32 | r.word();
  at.v = (static_cast<int64_t>(r.below(1u << 16)) - (1 << 14)) << 32 | r.word();
  at.du = static_cast<int64_t>(r.below(1u << 24)) * 64 - (int64_t{1} << 29);
  at.dv = r.chance(30) ? 0 : static_cast<int64_t>(r.below(1u << 24)) * 64 - (int64_t{1} << 29);
  // Depth has 16 fraction bits and a full 32-bit integer part, so with the narrower formats it
  // often starts beyond zmax. The step below moves it by up to 8192 per pixel either way.
  at.z = static_cast<int64_t>(r.word()) << 16 | (r.word() & 0xffff);
  if (r.chance(10)) at.z = -at.z;
  at.dz = static_cast<int64_t>(r.below(1u << 30)) - (1 << 29);
  at.q = r.chance(90) ? r.uniform(0.05f, 4.0f) : r.uniform(-1.0f, 1.0f);
  // s and t are scaled by q, so that s / q starts between -2 and 3 textures whatever q is: a
  // factor of 1.5 with q = 2 gives s = 3.
  at.s = r.uniform(-2.0f, 3.0f) * at.q;
  at.t = r.uniform(-2.0f, 3.0f) * at.q;
  at.ds = r.uniform(-0.02f, 0.02f);
  at.dt = r.uniform(-0.02f, 0.02f);
  at.dq = r.uniform(-0.004f, 0.004f);
  if (r.chance(3)) at.q = 0.0f;  // a division by zero along the span
  return c;
}

// Only the general memory carries over from case to case; the wide one is copied from it before
// each draw. Later cases thus draw over the results of earlier ones. The whole of local memory is
// compared, so a write outside the span fails as well.
TEST(GsWide, EightPixelSpansLeaveMemoryAsTheGeneralOnes) {
  if (!gs::wide_spans_available()) GTEST_SKIP() << "no AVX2 on this CPU";
  auto general = std::make_unique<gs::LocalMemory>();
  auto wide = std::make_unique<gs::LocalMemory>();
  Rng r(20261217);
  // Memory as drawing leaves it: noise, and depth that tests pass and fail.
  for (uint32_t i = 0; i < gs::LocalMemory::kBytes / 4; ++i) general->words()[i] = r.word();
  for (int i = 0; i < 3000; ++i) {
    Case c = random_case(r);
    std::memcpy(wide->bytes(), general->bytes(), gs::LocalMemory::kBytes);
    c.s.wide = false;
    gs::draw_span(c.s, *general, c.tex, c.y, c.x0, c.x1, c.at);
    c.s.wide = true;
    gs::draw_span(c.s, *wide, c.tex, c.y, c.x0, c.x1, c.at);
    ASSERT_EQ(0, std::memcmp(general->bytes(), wide->bytes(), gs::LocalMemory::kBytes))
        << "case " << i << ": fpsm " << static_cast<int>(c.s.fpsm) << " zpsm " << static_cast<int>(c.s.zpsm) << " abe "
        << c.s.abe << " ate " << c.s.ate << " atst " << static_cast<int>(c.s.atst) << " tme " << c.s.tme << " fst "
        << c.s.fst << " fge " << c.s.fge << " tfx " << static_cast<int>(c.s.tfx) << " wrap "
        << static_cast<int>(c.s.wms) << "/" << static_cast<int>(c.s.wmt) << " span " << c.y << ": " << c.x0 << ".."
        << c.x1;
  }
}

// The span setting is GS state: what the GS was made with, restored by a
// reset, and carried into the state the primitives are drawn with.
TEST(GsWide, AResetRestoresTheSpanSettingTheGsWasMadeWith) {
  for (const bool made : {false, true}) {
    SCOPED_TRACE(made ? "made with wide spans" : "made without");
    const bool expect = made && gs::wide_spans_available();
    auto g = std::make_unique<gs::Gs>(platform::GsSettings{.wide_spans = made});
    EXPECT_EQ(g->wide_spans(), expect);
    // The setting is turned the other way first, so that the reset has something to undo where
    // wide spans are available.
    g->set_wide_spans(!made);
    EXPECT_EQ(g->wide_spans(), !made && gs::wide_spans_available());
    g->reset();
    EXPECT_EQ(g->wide_spans(), expect);
    g->write_reg(gs::kPrim, 6);  // a sprite
    g->write_reg(gs::kXyz2, 0);
    // The second vertex completes the sprite and makes the GS draw it, which brings the register
    // state into the rasterizer's. Coordinates have four fraction bits, so 16 is one pixel.
    g->write_reg(gs::kXyz2, 16 << 16 | 16);
    EXPECT_EQ(g->rasterizer().state().wide, expect);
  }
}

}  // namespace
