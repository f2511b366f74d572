#include "platform/gs/rasterizer.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "platform/gs/pixel.h"

namespace gs {
namespace {

int64_t floor_div(int64_t a, int64_t b) {  // b > 0
  const int64_t q = a / b;
  return (a % b != 0 && a < 0) ? q - 1 : q;
}
int64_t ceil_div(int64_t a, int64_t b) { return -floor_div(-a, b); }

// Doubles to fixed point, saturated (coordinates far outside the texture
// must not overflow).
int64_t to_fixed(double v, int frac_bits) {
  const double s = v * static_cast<double>(int64_t{1} << frac_bits);
  if (!(s > -4.0e18)) return s != s ? 0 : INT64_MIN / 2;
  if (s > 4.0e18) return INT64_MAX / 2;
  return static_cast<int64_t>(std::floor(s + 0.5));
}

// A linear attribute over the window: value at pixel (px, py).
struct Plane {
  double a0 = 0, ddx = 0, ddy = 0;  // per 1/16 pixel
  double x0 = 0, y0 = 0;
  double at(int px, int py) const { return a0 + ddx * (px * 16.0 - x0) + ddy * (py * 16.0 - y0); }
  double step() const { return ddx * 16.0; }
};

Psm frame_format(Psm p) {
  switch (p) {
    case Psm::CT32: case Psm::CT24: case Psm::CT16: case Psm::CT16S:
    case Psm::Z32: case Psm::Z24: case Psm::Z16: case Psm::Z16S:
      return p;
    default:
      return Psm::CT32;
  }
}

WrapAxis make_wrap(Wrap mode, uint32_t size, uint32_t min, uint32_t max, uint32_t& extent) {
  WrapAxis w;
  switch (mode) {
    case Wrap::Repeat:
      w = {static_cast<int32_t>(size - 1), 0, 0, static_cast<int32_t>(size - 1)};
      extent = size;
      break;
    case Wrap::Clamp:
      w = {-1, 0, 0, static_cast<int32_t>(size - 1)};
      extent = size;
      break;
    case Wrap::RegionClamp:
      w = {-1, 0, static_cast<int32_t>(min), static_cast<int32_t>(max)};
      extent = max + 1;
      break;
    case Wrap::RegionRepeat:
      // MINU is the mask and MAXU the fixed bits.
      w = {static_cast<int32_t>(min), static_cast<int32_t>(max), 0, 1023};
      extent = (min | max) + 1;
      break;
  }
  return w;
}

// The texels a wrapped axis can reach from raw texel indices lo..hi.
void wrapped_range(Wrap mode, const WrapAxis& w, uint32_t size, uint32_t extent, int64_t lo, int64_t hi, int32_t& o0,
                   int32_t& o1) {
  lo = std::clamp<int64_t>(lo, -(int64_t{1} << 30), int64_t{1} << 30);
  hi = std::clamp<int64_t>(hi, -(int64_t{1} << 30), int64_t{1} << 30);
  switch (mode) {
    case Wrap::Repeat: {
      if (hi - lo + 1 >= size) break;
      const int32_t m0 = static_cast<int32_t>(lo) & (size - 1), m1 = static_cast<int32_t>(hi) & (size - 1);
      if (m0 > m1) break;
      o0 = m0;
      o1 = m1;
      return;
    }
    case Wrap::Clamp:
    case Wrap::RegionClamp:
      o0 = w.apply(static_cast<int32_t>(lo));
      o1 = w.apply(static_cast<int32_t>(hi));
      if (o0 > o1) std::swap(o0, o1);
      return;
    case Wrap::RegionRepeat:
      break;
  }
  o0 = 0;
  o1 = static_cast<int32_t>(extent - 1);
}

}  // namespace

void Rasterizer::set_state(const RegisterFile& r, const Prim& at) {
  const Context& c = r.ctx[at.ctxt()];
  DrawState& s = s_;
  s.iip = at.iip();
  s.tme = at.tme();
  s.fge = at.fge();
  s.abe = at.abe();
  s.fst = at.fst();

  s.fpsm = frame_format(c.frame.psm());
  s.fbp = c.frame.fbp() * 32;
  s.fbw = c.frame.fbw();
  s.fbmsk = c.frame.fbmsk();
  s.fba = c.fba.on();

  s.zpsm = c.zbuf.psm();
  s.zbp = c.zbuf.zbp() * 32;
  s.zbw = s.fbw;  // the depth buffer has the frame's width
  s.zmax = s.zpsm == Psm::Z32 ? 0xffffffffu : s.zpsm == Psm::Z24 ? 0xffffffu : 0xffffu;
  // ZTE off is documented as not allowed; it behaves as "always".
  s.ztst = c.test.zte() ? c.test.ztst() : ZTest::Always;
  s.zwrite = !c.zbuf.zmsk();

  s.ate = c.test.ate();
  s.atst = c.test.atst();
  s.aref = c.test.aref();
  s.afail = c.test.afail();
  s.date = c.test.date();
  s.datm = c.test.datm();

  s.blend_a = static_cast<uint8_t>(c.alpha.a());
  s.blend_b = static_cast<uint8_t>(c.alpha.b());
  s.blend_c = static_cast<uint8_t>(c.alpha.c());
  s.blend_d = static_cast<uint8_t>(c.alpha.d());
  s.blend_fix = c.alpha.fix();
  s.pabe = r.pabe.on();
  s.colclamp = r.colclamp.on();
  s.dthe = r.dthe.on() && psm_bits(s.fpsm) == 16;
  for (int y = 0; y < 4; ++y)
    for (int x = 0; x < 4; ++x) s.dm[y][x] = static_cast<int8_t>(r.dimx.dm(y, x));

  s.tex0 = c.tex0;
  s.texa = r.texa;
  s.tfx = c.tex0.tfx();
  s.tcc = c.tex0.tcc();
  s.tw = std::min<uint32_t>(c.tex0.tw(), 10);
  s.th = std::min<uint32_t>(c.tex0.th(), 10);
  s.wms = c.clamp.wms();
  s.wmt = c.clamp.wmt();
  s.wrap_u = make_wrap(c.clamp.wms(), 1u << s.tw, c.clamp.minu(), c.clamp.maxu(), s.extent_u);
  s.wrap_v = make_wrap(c.clamp.wmt(), 1u << s.th, c.clamp.minv(), c.clamp.maxv(), s.extent_v);
  s.mag_linear = c.tex1.mmag();
  const uint32_t mmin = c.tex1.mmin();
  s.min_linear = mmin == 1 || mmin == 4 || mmin == 5;
  s.lcm = c.tex1.lcm();
  s.lod_k = c.tex1.k();
  s.lod_l = c.tex1.l();

  s.fog_r = r.fogcol.r();
  s.fog_g = r.fogcol.g();
  s.fog_b = r.fogcol.b();

  s.scissor_x0 = c.scissor.scax0();
  s.scissor_x1 = c.scissor.scax1();
  s.scissor_y0 = c.scissor.scay0();
  s.scissor_y1 = c.scissor.scay1();
  s.scanmsk = r.scanmsk.msk();
}

Rasterizer::Box Rasterizer::texel_box(const Vertex* v, int n) const {
  const Box full{0, 0, static_cast<int32_t>(s_.extent_u - 1), static_cast<int32_t>(s_.extent_v - 1)};
  double umin = 1e30, umax = -1e30, vmin = 1e30, vmax = -1e30;
  for (int i = 0; i < n; ++i) {
    double u, w;
    if (s_.fst) {
      u = v[i].u;
      w = v[i].v;
    } else {
      const float q = v[i].q;
      if (!(q > 0) || !std::isfinite(q) || !std::isfinite(v[i].s) || !std::isfinite(v[i].t)) return full;
      u = static_cast<double>(v[i].s / q) * (16.0 * (1u << s_.tw));
      w = static_cast<double>(v[i].t / q) * (16.0 * (1u << s_.th));
    }
    umin = std::min(umin, u);
    umax = std::max(umax, u);
    vmin = std::min(vmin, w);
    vmax = std::max(vmax, w);
  }
  if (!(umax < 1e15 && umin > -1e15 && vmax < 1e15 && vmin > -1e15)) return full;
  // Texel indices with a margin for bilinear neighbours and rounding.
  const int64_t u0 = static_cast<int64_t>(std::floor(umin / 16.0)) - 2;
  const int64_t u1 = static_cast<int64_t>(std::floor(umax / 16.0)) + 2;
  const int64_t v0 = static_cast<int64_t>(std::floor(vmin / 16.0)) - 2;
  const int64_t v1 = static_cast<int64_t>(std::floor(vmax / 16.0)) + 2;
  Box b = full;
  wrapped_range(s_.wms, s_.wrap_u, 1u << s_.tw, s_.extent_u, u0, u1, b.u0, b.u1);
  wrapped_range(s_.wmt, s_.wrap_v, 1u << s_.th, s_.extent_v, v0, v1, b.v0, b.v1);
  return b;
}

void Rasterizer::prepare_texture(const Box& b) {
  tex_ = cache_.get(mem_, clut_, s_.tex0, s_.texa, s_.extent_u, s_.extent_v, static_cast<uint32_t>(b.u0),
                    static_cast<uint32_t>(b.v0), static_cast<uint32_t>(b.u1), static_cast<uint32_t>(b.v1));
}

namespace {

// The state a span function reads as fixed or variable: the generic policy
// reads everything from the state; specialised ones fix some of it.
struct Generic {
  static Psm fpsm(const DrawState& s) { return s.fpsm; }
  static bool tme(const DrawState& s) { return s.tme; }
  static bool fge(const DrawState& s) { return s.fge; }
  static bool abe(const DrawState& s) { return s.abe; }
  static ZTest ztst(const DrawState& s) { return s.ztst; }
};

template <class P>
void span_impl(const DrawState& s, LocalMemory& mem, const TextureCache::View& tex, int y, int x0, int x1,
               const Rasterizer::Span& at) {
  using namespace pixel;
  const ZTest ztst = P::ztst(s);
  if (ztst == ZTest::Never) return;
  const Psm fpsm = P::fpsm(s);
  const bool f16 = psm_bits(fpsm) == 16, f24 = fpsm == Psm::CT24 || fpsm == Psm::Z24;
  const uint32_t fbase = LocalMemory::row_base(fpsm, s.fbp, s.fbw, y);
  const uint16_t* ftab = LocalMemory::row_table(fpsm, y);
  const int fsh = f16 ? 12 : 11;
  const uint32_t famask = f16 ? 0x1fffff : 0xfffff;
  const uint32_t keep_base = f16 ? mask16(s.fbmsk) : f24 ? (s.fbmsk | 0xff000000) : s.fbmsk;
  const uint32_t keep_all = f16 ? 0xffff : 0xffffffff;

  const bool zread = ztst == ZTest::GEqual || ztst == ZTest::Greater;
  const bool zwrite = s.zwrite;
  const bool z16 = psm_bits(s.zpsm) == 16, z24 = s.zpsm == Psm::Z24;
  const uint32_t zbase = LocalMemory::row_base(s.zpsm, s.zbp, s.zbw, y);
  const uint16_t* ztab = LocalMemory::row_table(s.zpsm, y);
  const int zsh = z16 ? 12 : 11;
  const uint32_t zamask = z16 ? 0x1fffff : 0xfffff;

  mem.mark_pages((fbase >> fsh) + (x0 >> 6), ((x1 - 1) >> 6) - (x0 >> 6) + 2);
  if (zwrite) mem.mark_pages((zbase >> zsh) + (x0 >> 6), ((x1 - 1) >> 6) - (x0 >> 6) + 2);

  uint32_t* const W = mem.words();
  uint16_t* const H = mem.halves();
  const bool tme = P::tme(s), fge = P::fge(s), abe = P::abe(s);
  const float su = 16.0f * static_cast<float>(1u << s.tw), sv = 16.0f * static_cast<float>(1u << s.th);
  const bool lod_varies = !s.fst && s.mag_linear != s.min_linear;
  const float lod_k = static_cast<float>(s.lod_k) / 16.0f;
  // With UV coordinates (or LCM) the level of detail is K alone.
  const bool fixed_linear = (s.fst || s.lcm) ? (s.lod_k <= 0 ? s.mag_linear : s.min_linear) : s.mag_linear;

  int64_t r = at.r, g = at.g, b = at.b, a = at.a, f = at.f, u = at.u, v = at.v, z = at.z;
  for (int x = x0; x < x1; ++x, r += at.dr, g += at.dg, b += at.db, a += at.da, f += at.df, u += at.du, v += at.dv,
           z += at.dz) {
    uint32_t cr = clamp8(r >> 32), cg = clamp8(g >> 32), cb = clamp8(b >> 32), ca = clamp8(a >> 32);
    if (tme) {
      int32_t tu, tv;
      bool linear = fixed_linear;
      if (s.fst) {
        tu = static_cast<int32_t>(std::clamp<int64_t>(u >> 32, -(1 << 30), 1 << 30));
        tv = static_cast<int32_t>(std::clamp<int64_t>(v >> 32, -(1 << 30), 1 << 30));
      } else {
        const float i = static_cast<float>(x - x0);
        const float q = at.q + at.dq * i;
        const float inv = 1.0f / q;
        tu = coord((at.s + at.ds * i) * inv * su);
        tv = coord((at.t + at.dt * i) * inv * sv);
        if (lod_varies && !s.lcm) {
          const float lod = std::log2(std::fabs(inv)) * static_cast<float>(1u << s.lod_l) + lod_k;
          linear = lod <= 0 ? s.mag_linear : s.min_linear;
        }
      }
      const Rgba t = linear ? bilinear(tex, s.wrap_u, s.wrap_v, tu, tv) : nearest(tex, s.wrap_u, s.wrap_v, tu, tv);
      texture_function(s.tfx, s.tcc, t, cr, cg, cb, ca);
    }
    if (fge) fog(s, clamp8(f >> 32), cr, cg, cb);

    bool fb_write = true, z_write = zwrite;
    uint32_t keep = keep_base;
    if (s.ate && !alpha_test(s.atst, ca, s.aref)) {
      switch (s.afail) {
        case AFail::Keep: continue;
        case AFail::FbOnly: z_write = false; break;
        case AFail::ZbOnly: fb_write = false; break;
        case AFail::RgbOnly:
          z_write = false;
          if (!f16 && !f24) keep |= 0xff000000;
          break;
      }
    }

    const uint32_t fa = (fbase + ((x >> 6) << fsh) + ftab[x & 63]) & famask;
    uint32_t dst = 0;
    bool have_dst = false;
    if (s.date && !f24) {
      dst = f16 ? H[fa] : W[fa];
      have_dst = true;
      const bool msb = f16 ? (dst >> 15) & 1 : dst >> 31;
      if (msb != s.datm) continue;
    }

    uint32_t za = 0, zv = 0;
    if (zread || z_write) {
      za = (zbase + ((x >> 6) << zsh) + ztab[x & 63]) & zamask;
      const int64_t zi = z >> 16;
      zv = zi < 0 ? 0 : zi > static_cast<int64_t>(s.zmax) ? s.zmax : static_cast<uint32_t>(zi);
      if (zread) {
        const uint32_t zd = z16 ? H[za] : z24 ? (W[za] & 0xffffff) : W[za];
        if (ztst == ZTest::GEqual ? zv < zd : zv <= zd) continue;
      }
    }

    if (fb_write && keep != keep_all) {
      if (abe && !(s.pabe && ca < 0x80)) {
        if (!have_dst) {
          dst = f16 ? H[fa] : W[fa];
          have_dst = true;
        }
        int32_t dr, dg, db, da;
        if (f16) {
          dr = (dst & 0x1f) << 3;
          dg = ((dst >> 5) & 0x1f) << 3;
          db = ((dst >> 10) & 0x1f) << 3;
          da = (dst & 0x8000) ? 0x80 : 0;
        } else {
          dr = dst & 0xff;
          dg = (dst >> 8) & 0xff;
          db = (dst >> 16) & 0xff;
          da = f24 ? 0x80 : static_cast<int32_t>(dst >> 24);
        }
        const int32_t c = s.blend_c == 0 ? static_cast<int32_t>(ca) : s.blend_c == 1 ? da : s.blend_fix;
        int32_t br = blend(s.blend_a, s.blend_b, s.blend_d, static_cast<int32_t>(cr), dr, c);
        int32_t bg = blend(s.blend_a, s.blend_b, s.blend_d, static_cast<int32_t>(cg), dg, c);
        int32_t bb = blend(s.blend_a, s.blend_b, s.blend_d, static_cast<int32_t>(cb), db, c);
        if (s.dthe) {
          const int32_t d = s.dm[y & 3][x & 3];
          br += d;
          bg += d;
          bb += d;
        }
        if (s.colclamp) {
          cr = clamp8(br);
          cg = clamp8(bg);
          cb = clamp8(bb);
        } else {
          cr = br & 0xff;
          cg = bg & 0xff;
          cb = bb & 0xff;
        }
      } else if (s.dthe) {
        const int32_t d = s.dm[y & 3][x & 3];
        if (s.colclamp) {
          cr = clamp8(static_cast<int32_t>(cr) + d);
          cg = clamp8(static_cast<int32_t>(cg) + d);
          cb = clamp8(static_cast<int32_t>(cb) + d);
        } else {
          cr = (cr + d) & 0xff;
          cg = (cg + d) & 0xff;
          cb = (cb + d) & 0xff;
        }
      }
      if (s.fba) ca |= 0x80;
      uint32_t out = f16 ? pack16(cr, cg, cb, ca) : (cr | cg << 8 | cb << 16 | ca << 24);
      if (keep) {
        if (!have_dst) dst = f16 ? H[fa] : W[fa];
        out = (dst & keep) | (out & ~keep);
      }
      if (f16)
        H[fa] = static_cast<uint16_t>(out);
      else
        W[fa] = out;
    }
    if (z_write) {
      if (z16)
        H[za] = static_cast<uint16_t>(zv);
      else if (z24)
        W[za] = (W[za] & 0xff000000) | zv;
      else
        W[za] = zv;
    }
  }
}

// Advances a span's start by n pixels.
void skip(Rasterizer::Span& at, int n) {
  at.r += at.dr * n;
  at.g += at.dg * n;
  at.b += at.db * n;
  at.a += at.da * n;
  at.f += at.df * n;
  at.u += at.du * n;
  at.v += at.dv * n;
  at.z += at.dz * n;
  const float fn = static_cast<float>(n);
  at.s += at.ds * fn;
  at.t += at.dt * fn;
  at.q += at.dq * fn;
}

}  // namespace

void Rasterizer::span(int y, int x0, int x1, const Span& at0) {
  if (y < s_.scissor_y0 || y > s_.scissor_y1) return;
  if ((s_.scanmsk == 2 && (y & 1) == 0) || (s_.scanmsk == 3 && (y & 1) == 1)) return;
  Span at = at0;
  if (x0 < s_.scissor_x0) {
    skip(at, s_.scissor_x0 - x0);
    x0 = s_.scissor_x0;
  }
  x1 = std::min(x1, s_.scissor_x1 + 1);
  if (x0 >= x1) return;
  pixels_ += static_cast<uint64_t>(x1 - x0);
  span_impl<Generic>(s_, mem_, tex_, y, x0, x1, at);
}

namespace {

// Flat attributes of one vertex.
Rasterizer::Span flat_span(const Vertex& c, const Vertex& tex) {
  Rasterizer::Span at;
  at.r = int64_t{c.r} << 32;
  at.g = int64_t{c.g} << 32;
  at.b = int64_t{c.b} << 32;
  at.a = int64_t{c.a} << 32;
  at.f = int64_t{c.f} << 32;
  at.z = int64_t{c.z} << 16;
  at.u = int64_t{tex.u} << 32;
  at.v = int64_t{tex.v} << 32;
  at.s = tex.s;
  at.t = tex.t;
  at.q = tex.q;
  return at;
}

}  // namespace

void Rasterizer::point(const Vertex& v) {
  if (s_.tme) prepare_texture(texel_box(&v, 1));
  span((v.y + 8) >> 4, (v.x + 8) >> 4, ((v.x + 8) >> 4) + 1, flat_span(v, v));
}

void Rasterizer::line(const Vertex& a, const Vertex& b) {
  const int32_t dx = b.x - a.x, dy = b.y - a.y;
  if (dx == 0 && dy == 0) return;
  if (s_.tme) {
    const Vertex vs[2] = {a, b};
    prepare_texture(texel_box(vs, 2));
  }
  const bool xmajor = std::abs(dx) >= std::abs(dy);
  const int32_t am = xmajor ? a.x : a.y, bm = xmajor ? b.x : b.y;
  const int32_t an = xmajor ? a.y : a.x, bn = xmajor ? b.y : b.x;
  const int32_t m0 = (am + 8) >> 4, m1 = (bm + 8) >> 4;
  const int step = m1 >= m0 ? 1 : -1;
  auto lerp = [](double p, double q, double t) { return p + (q - p) * t; };
  // Pixels from the first end up to, not including, the last one.
  for (int m = m0; m != m1; m += step) {
    double t = (m * 16.0 - am) / static_cast<double>(bm - am);
    t = std::clamp(t, 0.0, 1.0);
    const int n = static_cast<int>(std::floor((lerp(an, bn, t) + 8.0) / 16.0));
    Span at = flat_span(b, b);
    if (s_.iip) {
      at.r = to_fixed(lerp(a.r, b.r, t), 32);
      at.g = to_fixed(lerp(a.g, b.g, t), 32);
      at.b = to_fixed(lerp(a.b, b.b, t), 32);
      at.a = to_fixed(lerp(a.a, b.a, t), 32);
    }
    at.f = to_fixed(lerp(a.f, b.f, t), 32);
    at.z = to_fixed(lerp(a.z, b.z, t), 16);
    at.u = to_fixed(lerp(a.u, b.u, t), 32);
    at.v = to_fixed(lerp(a.v, b.v, t), 32);
    at.s = static_cast<float>(lerp(a.s, b.s, t));
    at.t = static_cast<float>(lerp(a.t, b.t, t));
    at.q = static_cast<float>(lerp(a.q, b.q, t));
    const int px = xmajor ? m : n, py = xmajor ? n : m;
    span(py, px, px + 1, at);
  }
}

void Rasterizer::triangle(const Vertex& a, const Vertex& b, const Vertex& c) {
  const Vertex* v[3] = {&a, &b, &c};
  int64_t area = int64_t{b.x - a.x} * (c.y - a.y) - int64_t{c.x - a.x} * (b.y - a.y);
  if (area == 0) return;
  if (area < 0) {
    std::swap(v[1], v[2]);
    area = -area;
  }
  const int32_t ymin = std::min({a.y, b.y, c.y}), ymax = std::max({a.y, b.y, c.y});
  const int py0 = std::max<int64_t>(ceil_div(ymin, 16), s_.scissor_y0);
  const int py1 = std::min<int64_t>(floor_div(ymax, 16), s_.scissor_y1);
  if (py0 > py1) return;
  if (s_.tme) {
    const Vertex vs[3] = {a, b, c};
    prepare_texture(texel_box(vs, 3));
  }

  struct Edge {
    int64_t dx, dy, px, py, bias;
  } e[3];
  for (int i = 0; i < 3; ++i) {
    const Vertex& p = *v[i];
    const Vertex& q = *v[(i + 1) % 3];
    e[i].dx = q.x - p.x;
    e[i].dy = q.y - p.y;
    e[i].px = p.x;
    e[i].py = p.y;
    // Top-left rule: pixels on a top or left edge belong to the triangle.
    const bool top_left = e[i].dy < 0 || (e[i].dy == 0 && e[i].dx > 0);
    e[i].bias = top_left ? 0 : 1;
  }

  const double x0 = v[0]->x, y0 = v[0]->y;
  const double dx1 = v[1]->x - x0, dy1 = v[1]->y - y0, dx2 = v[2]->x - x0, dy2 = v[2]->y - y0;
  const double inv_area = 1.0 / static_cast<double>(area);
  auto plane = [&](double a0, double a1, double a2) {
    Plane p;
    p.a0 = a0;
    p.ddx = ((a1 - a0) * dy2 - (a2 - a0) * dy1) * inv_area;
    p.ddy = ((a2 - a0) * dx1 - (a1 - a0) * dx2) * inv_area;
    p.x0 = x0;
    p.y0 = y0;
    return p;
  };
  auto attr = [&](auto get) { return plane(get(*v[0]), get(*v[1]), get(*v[2])); };
  const Plane pz = attr([](const Vertex& w) { return static_cast<double>(w.z); });
  const Plane pf = attr([](const Vertex& w) { return static_cast<double>(w.f); });
  Plane pr, pg, pb, pa, pu, pv, ps, pt, pq;
  if (s_.iip) {
    pr = attr([](const Vertex& w) { return static_cast<double>(w.r); });
    pg = attr([](const Vertex& w) { return static_cast<double>(w.g); });
    pb = attr([](const Vertex& w) { return static_cast<double>(w.b); });
    pa = attr([](const Vertex& w) { return static_cast<double>(w.a); });
  }
  if (s_.tme) {
    if (s_.fst) {
      pu = attr([](const Vertex& w) { return static_cast<double>(w.u); });
      pv = attr([](const Vertex& w) { return static_cast<double>(w.v); });
    } else {
      ps = attr([](const Vertex& w) { return static_cast<double>(w.s); });
      pt = attr([](const Vertex& w) { return static_cast<double>(w.t); });
      pq = attr([](const Vertex& w) { return static_cast<double>(w.q); });
    }
  }

  // Flat shading takes the colour of the last vertex sent.
  const Span flat = flat_span(c, c);
  for (int py = py0; py <= py1; ++py) {
    const int64_t yy = int64_t{py} * 16;
    int64_t xl = s_.scissor_x0, xr = s_.scissor_x1;
    bool empty = false;
    for (const Edge& ed : e) {
      // Inside: dx * (y - py) - dy * (x - px) - bias >= 0, with x = 16 * pixel.
      const int64_t cst = ed.dx * (yy - ed.py) + ed.dy * ed.px - ed.bias;
      if (ed.dy > 0) {
        xr = std::min(xr, floor_div(cst, 16 * ed.dy));
      } else if (ed.dy < 0) {
        xl = std::max(xl, ceil_div(-cst, -16 * ed.dy));
      } else if (cst < 0) {
        empty = true;
      }
    }
    if (empty || xl > xr) continue;
    const int ix = static_cast<int>(xl);
    Span at = flat;
    if (s_.iip) {
      at.r = to_fixed(pr.at(ix, py), 32);
      at.g = to_fixed(pg.at(ix, py), 32);
      at.b = to_fixed(pb.at(ix, py), 32);
      at.a = to_fixed(pa.at(ix, py), 32);
      at.dr = to_fixed(pr.step(), 32);
      at.dg = to_fixed(pg.step(), 32);
      at.db = to_fixed(pb.step(), 32);
      at.da = to_fixed(pa.step(), 32);
    }
    at.z = to_fixed(pz.at(ix, py), 16);
    at.dz = to_fixed(pz.step(), 16);
    at.f = to_fixed(pf.at(ix, py), 32);
    at.df = to_fixed(pf.step(), 32);
    if (s_.tme) {
      if (s_.fst) {
        at.u = to_fixed(pu.at(ix, py), 32);
        at.v = to_fixed(pv.at(ix, py), 32);
        at.du = to_fixed(pu.step(), 32);
        at.dv = to_fixed(pv.step(), 32);
      } else {
        at.s = static_cast<float>(ps.at(ix, py));
        at.t = static_cast<float>(pt.at(ix, py));
        at.q = static_cast<float>(pq.at(ix, py));
        at.ds = static_cast<float>(ps.step());
        at.dt = static_cast<float>(pt.step());
        at.dq = static_cast<float>(pq.step());
      }
    }
    span(py, ix, static_cast<int>(xr) + 1, at);
  }
}

void Rasterizer::sprite(const Vertex& a, const Vertex& b) {
  Vertex p = a, q = b;
  // The corners may come in any order; texture coordinates stay with them.
  if (p.x > q.x) {
    std::swap(p.x, q.x);
    std::swap(p.u, q.u);
    std::swap(p.s, q.s);
  }
  if (p.y > q.y) {
    std::swap(p.y, q.y);
    std::swap(p.v, q.v);
    std::swap(p.t, q.t);
  }
  // Pixels with x0 <= 16 px < x1, y0 <= 16 py < y1.
  const int px0 = std::max<int64_t>(ceil_div(p.x, 16), s_.scissor_x0);
  const int px1 = std::min<int64_t>(ceil_div(q.x, 16) - 1, s_.scissor_x1);
  const int py0 = std::max<int64_t>(ceil_div(p.y, 16), s_.scissor_y0);
  const int py1 = std::min<int64_t>(ceil_div(q.y, 16) - 1, s_.scissor_y1);
  if (px0 > px1 || py0 > py1) return;

  // A sprite takes colour, Z, fog and Q from its second vertex.
  if (s_.tme) {
    Vertex vs[2] = {p, q};
    vs[0].q = vs[1].q = b.q;
    prepare_texture(texel_box(vs, 2));
  } else if (fill_sprite_fast(px0, py0, px1 + 1, py1 + 1, b)) {
    return;
  }
  Span at = flat_span(b, b);
  const double w = q.x - p.x, h = q.y - p.y;
  const double du = (q.u - p.u) / w * 16.0, ds = (q.s - p.s) / w * 16.0;
  const double dv = (q.v - p.v) / h * 16.0, dt = (q.t - p.t) / h * 16.0;
  at.du = to_fixed(du, 32);
  at.ds = static_cast<float>(ds);
  at.u = to_fixed(p.u + du * (px0 - p.x / 16.0), 32);
  at.s = static_cast<float>(p.s + ds * (px0 - p.x / 16.0));
  for (int py = py0; py <= py1; ++py) {
    at.v = to_fixed(p.v + dv * (py - p.y / 16.0), 32);
    at.t = static_cast<float>(p.t + dt * (py - p.y / 16.0));
    span(py, px0, px1 + 1, at);
  }
}

bool Rasterizer::fill_sprite_fast(int, int, int, int, const Vertex&) { return false; }

}  // namespace gs
