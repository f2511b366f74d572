#include "platform/gs/span.h"

#include <algorithm>
#include <cstring>
#include <type_traits>

#include "platform/gs/pixel.h"
#include "platform/gs/simd.h"
#include "platform/gs/span_row.h"
#include "platform/gs/span_wide.h"

namespace gs {
namespace {

using namespace pixel;

// Spans are drawn in chunks: colours first, then tests and writes.
constexpr int kChunk = 128;

// The eight-pixel span functions, where the CPU has them.
const bool kWideAvailable = __builtin_cpu_supports("avx2");

enum class TexMode { None, Nearest, Bilinear, PerPixel };
enum class ZMode { None, Z32, Z16 };

inline uint32_t pack32(uint32_t r, uint32_t g, uint32_t b, uint32_t a) { return r | g << 8 | b << 16 | a << 24; }

// The attributes walked along a span: colour, fog and UV accumulators in
// locals (stores to out may alias anything, as strict aliasing is off, so
// nothing is read back from memory in the loops), ST and Q evaluated from
// the span's start.
struct Walk {
  int64_t r, g, b, a, f, u, v;
  int64_t dr, dg, db, da, df, du, dv;
  float s0, t0, q0, ds, dt, dq, su, sv;
  Walk(const DrawState& s, const Rasterizer::Span& start, const Rasterizer::Span& at)
      : r(at.r),
        g(at.g),
        b(at.b),
        a(at.a),
        f(at.f),
        u(at.u),
        v(at.v),
        dr(at.dr),
        dg(at.dg),
        db(at.db),
        da(at.da),
        df(at.df),
        du(at.du),
        dv(at.dv),
        s0(start.s),
        t0(start.t),
        q0(start.q),
        ds(start.ds),
        dt(start.dt),
        dq(start.dq),
        su(16.0f * static_cast<float>(1u << s.tw)),
        sv(16.0f * static_cast<float>(1u << s.th)) {}
  void store(Rasterizer::Span& at) const {
    at.r = r;
    at.g = g;
    at.b = b;
    at.a = a;
    at.f = f;
    at.u = u;
    at.v = v;
  }
  GS_INLINE uint32_t colour() const {
    return pack32(clamp8(r >> 32), clamp8(g >> 32), clamp8(b >> 32), clamp8(a >> 32));
  }
  GS_INLINE void step_colour() {
    r += dr;
    g += dg;
    b += db;
    a += da;
  }
  static GS_INLINE int32_t uv(int64_t c) {
    return static_cast<int32_t>(std::clamp<int64_t>(c >> 32, -(1 << 30), 1 << 30));
  }
  // Pixel i's texel coordinates in 1/16 texel; inv is 1/Q (1 with UV).
  template <bool FST>
  GS_INLINE void coords(int i, int32_t& tu, int32_t& tv, float& inv) {
    if constexpr (FST) {
      tu = uv(u);
      tv = uv(v);
      u += du;
      v += dv;
      inv = 1.0f;
    } else {
      const float fi = static_cast<float>(i);
      inv = 1.0f / (q0 + dq * fi);
      tu = coord((s0 + ds * fi) * inv * su);
      tv = coord((t0 + dt * fi) * inv * sv);
    }
  }
};

// How texel indices wrap: a mask (REPEAT), a clamp (CLAMP, REGION_CLAMP) or
// the general form.
enum class WrapKind { Repeat, Clamp, General };
template <WrapKind K>
GS_INLINE int32_t wrap(const WrapAxis& w, int32_t c) {
  if constexpr (K == WrapKind::Repeat) return c & w.and_;
  if constexpr (K == WrapKind::Clamp) return std::min(std::max(c, w.lo), w.hi);
  return w.apply(c);
}
WrapKind wrap_kind(Wrap m) {
  return m == Wrap::Repeat ? WrapKind::Repeat : m == Wrap::RegionRepeat ? WrapKind::General : WrapKind::Clamp;
}

// Stage 1 for bilinear filtering with MODULATE or DECAL, two pixels at a
// time, then fog (FOG) one pixel at a time. CONST_V: the texture row is
// the same for the whole span (UV sprites).
template <bool FST, bool GOURAUD, WrapKind K, bool CONST_V, bool FOG>
void shade_bilinear2(const DrawState& s, const TextureCache::View& tex, const Rasterizer::Span& start,
                     Rasterizer::Span& at, int i0, int n, uint32_t* out) {
  Walk w(s, start, at);
  const WrapAxis wu = s.wrap_u, wv = s.wrap_v;
  const Rgba* const texels = tex.texels;
  const uint32_t stride = tex.stride;
  const bool modulate = s.tfx == Tfx::Modulate, tcc = s.tcc;
  const simd::V amask = simd::alpha_mask();
  const uint32_t flat = w.colour();
  const simd::V flat_v = simd::widen(flat, flat);
  const uint32_t fog_r = s.fog_r, fog_g = s.fog_g, fog_b = s.fog_b;
  const simd::V fog_v = simd::widen(pack32(fog_r, fog_g, fog_b, 0), pack32(fog_r, fog_g, fog_b, 0));
  const simd::V k255 = _mm_set1_epi16(255);

  // With perspective the coordinates of the whole run come first, four
  // pixels at a time.
  constexpr bool kPersp = !FST && !CONST_V;
  alignas(16) int32_t pu[kPersp ? kChunk + 4 : 1], pv[kPersp ? kChunk + 4 : 1];
  if constexpr (kPersp) {
    const simd::Persp p(w.s0, w.t0, w.q0, w.ds, w.dt, w.dq, w.su, w.sv);
    const simd::V eight = _mm_set1_epi32(8);
    for (int k = 0; k < n; k += 4) {
      simd::V cu, cv;
      p.at(i0 + k, cu, cv);
      _mm_store_si128(reinterpret_cast<simd::V*>(pu + k), _mm_sub_epi32(cu, eight));
      _mm_store_si128(reinterpret_cast<simd::V*>(pv + k), _mm_sub_epi32(cv, eight));
    }
  }

  const int32_t tv_row = Walk::uv(w.v) - 8;
  const uint32_t fv_row = tv_row & 15;
  const Rgba* const row0 = texels + static_cast<uint32_t>(wrap<K>(wv, tv_row >> 4)) * stride;
  const Rgba* const row1 = texels + static_cast<uint32_t>(wrap<K>(wv, (tv_row >> 4) + 1)) * stride;

  // One pixel's four texels and weights.
  auto fetch = [&](int k, uint32_t* t, uint32_t& fu, uint32_t& fv) __attribute__((always_inline)) {
    int32_t tu, tv;
    const Rgba *r0 = row0, *r1 = row1;
    if constexpr (CONST_V) {
      tu = Walk::uv(w.u) - 8;
      w.u += w.du;
      fv = fv_row;
    } else {
      if constexpr (kPersp) {
        tu = pu[k];
        tv = pv[k];
      } else {
        float inv;
        w.coords<FST>(i0 + k, tu, tv, inv);
        tu -= 8;
        tv -= 8;
      }
      fv = tv & 15;
      r0 = texels + static_cast<uint32_t>(wrap<K>(wv, tv >> 4)) * stride;
      r1 = texels + static_cast<uint32_t>(wrap<K>(wv, (tv >> 4) + 1)) * stride;
    }
    fu = tu & 15;
    const uint32_t x0 = wrap<K>(wu, tu >> 4), x1 = wrap<K>(wu, (tu >> 4) + 1);
    t[0] = r0[x0];
    t[1] = r0[x1];
    t[2] = r1[x0];
    t[3] = r1[x1];
  };

  for (int k = 0; k < n; k += 2) {
    uint32_t ta[4], tb[4] = {0, 0, 0, 0}, fu0, fv0, fu1 = 0, fv1 = 0;
    uint32_t c0 = flat, c1 = flat;
    fetch(k, ta, fu0, fv0);
    if constexpr (GOURAUD) {
      c0 = w.colour();
      w.step_colour();
    }
    const bool two = k + 1 < n;
    if (two) {
      fetch(k + 1, tb, fu1, fv1);
      if constexpr (GOURAUD) {
        c1 = w.colour();
        w.step_colour();
      }
    }
    const simd::V t = simd::bilinear2(ta, tb, fu0, fv0, fu1, fv1);
    const simd::V cf = GOURAUD ? simd::widen(c0, c1) : flat_v;
    simd::V res = modulate ? _mm_srli_epi16(_mm_mullo_epi16(t, cf), 7) : t;
    // Without TCC the vertex alpha stays.
    if (!tcc) res = simd::select(amask, cf, res);
    if constexpr (FOG) {
      // The texture function's result saturated to a byte, then fogged.
      const uint32_t f0 = clamp8(w.f >> 32);
      w.f += w.df;
      uint32_t f1 = 0;
      if (two) {
        f1 = clamp8(w.f >> 32);
        w.f += w.df;
      }
      res = simd::fog2(_mm_min_epi16(res, k255), f0, f1, fog_v, amask);
    }
    uint32_t o0, o1;
    simd::narrow(res, o0, o1);
    out[k] = o0;
    if (two) out[k + 1] = o1;
  }
  w.store(at);
}

// Stage 1: the source colour of n pixels (texture, texture function, fog),
// advancing the colour, fog and UV accumulators in at. i0 is the first
// pixel's index in the span.
template <TexMode T, bool FST, bool GOURAUD>
void shade(const DrawState& s, const TextureCache::View& tex, const Rasterizer::Span& start, Rasterizer::Span& at,
           int i0, int n, uint32_t* out) {
  if constexpr (T == TexMode::Bilinear) {
    if (s.tfx == Tfx::Modulate || s.tfx == Tfx::Decal) {
      const WrapKind ku = wrap_kind(s.wms), kv = wrap_kind(s.wmt);
      const WrapKind k = ku == kv ? ku : WrapKind::General;
      const bool const_v = FST && at.dv == 0;
      auto run = [&](auto kind) {
        constexpr WrapKind K = decltype(kind)::value;
        if (s.fge)
          shade_bilinear2<FST, GOURAUD, K, false, true>(s, tex, start, at, i0, n, out);
        else if (const_v)
          shade_bilinear2<FST, GOURAUD, K, FST, false>(s, tex, start, at, i0, n, out);
        else
          shade_bilinear2<FST, GOURAUD, K, false, false>(s, tex, start, at, i0, n, out);
      };
      switch (k) {
        case WrapKind::Repeat:
          run(std::integral_constant<WrapKind, WrapKind::Repeat>{});
          break;
        case WrapKind::Clamp:
          run(std::integral_constant<WrapKind, WrapKind::Clamp>{});
          break;
        case WrapKind::General:
          run(std::integral_constant<WrapKind, WrapKind::General>{});
          break;
      }
      return;
    }
  }
  if constexpr (T == TexMode::PerPixel) {
    // The level of detail follows Q, which is linear along the span, and
    // every step from Q to the filter choice is monotonic: when both ends
    // of the run (Q of one sign) choose the same filter, so does every
    // pixel between them, and the run is drawn with that filter alone.
    const float q_first = start.q + start.dq * static_cast<float>(i0);
    const float q_last = start.q + start.dq * static_cast<float>(i0 + n - 1);
    if ((q_first > 0 && q_last > 0) || (q_first < 0 && q_last < 0)) {
      const float lk = static_cast<float>(s.lod_k) / 16.0f, ls = static_cast<float>(1u << s.lod_l);
      const float lod_first = std::log2(std::fabs(1.0f / q_first)) * ls + lk;
      const float lod_last = std::log2(std::fabs(1.0f / q_last)) * ls + lk;
      const bool lin_first = lod_first <= 0 ? s.mag_linear : s.min_linear;
      const bool lin_last = lod_last <= 0 ? s.mag_linear : s.min_linear;
      if (lin_first == lin_last) {
        if (s.wide) {
          if (const wide::ShadeFn fn = wide::pick_shade(s, lin_first, GOURAUD)) {
            fn(s, tex, start, at, i0, n, out);
            return;
          }
        }
        if (lin_first)
          shade<TexMode::Bilinear, FST, GOURAUD>(s, tex, start, at, i0, n, out);
        else
          shade<TexMode::Nearest, FST, GOURAUD>(s, tex, start, at, i0, n, out);
        return;
      }
    }
  }
  Walk w(s, start, at);
  const uint32_t flat = w.colour();
  const float lod_k = static_cast<float>(s.lod_k) / 16.0f, lod_scale = static_cast<float>(1u << s.lod_l);
  const bool fge = s.fge, mag_linear = s.mag_linear, min_linear = s.min_linear, tcc = s.tcc;
  const Tfx tfx = s.tfx;
  const WrapAxis wu = s.wrap_u, wv = s.wrap_v;
  const TextureCache::View tv_ = tex;
  const uint32_t fog_r = s.fog_r, fog_g = s.fog_g, fog_b = s.fog_b;
  for (int k = 0; k < n; ++k) {
    uint32_t c = flat;
    if constexpr (GOURAUD) {
      c = w.colour();
      w.step_colour();
    }
    uint32_t cr = c & 0xff, cg = (c >> 8) & 0xff, cb = (c >> 16) & 0xff, ca = c >> 24;
    if constexpr (T != TexMode::None) {
      int32_t tu, tv;
      float inv;
      w.coords<FST>(i0 + k, tu, tv, inv);
      bool linear = T == TexMode::Bilinear;
      if constexpr (T == TexMode::PerPixel) {
        const float lod = std::log2(std::fabs(inv)) * lod_scale + lod_k;
        linear = lod <= 0 ? mag_linear : min_linear;
      }
      const Rgba t = linear ? bilinear(tv_, wu, wv, tu, tv) : nearest(tv_, wu, wv, tu, tv);
      texture_function(tfx, tcc, t, cr, cg, cb, ca);
    }
    if (fge) {
      fog(fog_r, fog_g, fog_b, clamp8(w.f >> 32), cr, cg, cb);
      w.f += w.df;
    }
    out[k] = pack32(cr, cg, cb, ca);
  }
  w.store(at);
}

// Blending of two pixels on a 32-bit frame: the selectors as lane masks.
struct PairBlend {
  simd::V ma_s, ma_d, mb_s, mb_d, md_s, md_d, mc_s, mc_d, mc_f, fix, amask, k80, k7f, kff;
  bool f24, colclamp, pabe;
  PairBlend(const DrawState& s, bool f24_) : f24(f24_), colclamp(s.colclamp), pabe(s.pabe) {
    const simd::V zero = _mm_setzero_si128(), ones = _mm_set1_epi16(-1);
    auto mask = [&](uint32_t sel, uint32_t which) { return sel == which ? ones : zero; };
    ma_s = mask(s.blend_a, 0);
    ma_d = mask(s.blend_a, 1);
    mb_s = mask(s.blend_b, 0);
    mb_d = mask(s.blend_b, 1);
    md_s = mask(s.blend_d, 0);
    md_d = mask(s.blend_d, 1);
    mc_s = mask(s.blend_c, 0);
    mc_d = mask(s.blend_c, 1);
    mc_f = mask(s.blend_c, 2);
    fix = _mm_set1_epi16(static_cast<int16_t>(s.blend_fix));
    amask = simd::alpha_mask();
    k80 = _mm_set1_epi16(0x80);
    k7f = _mm_set1_epi16(0x7f);
    kff = _mm_set1_epi16(0xff);
  }
  static GS_INLINE simd::V pick(simd::V ms, simd::V md, simd::V cs, simd::V cd) {
    return _mm_or_si128(_mm_and_si128(ms, cs), _mm_and_si128(md, cd));
  }
  // Sources c0, c1 over destinations d0, d1.
  GS_INLINE void run(uint32_t c0, uint32_t c1, uint32_t d0, uint32_t d1, uint32_t& o0, uint32_t& o1) const {
    const simd::V cs = simd::widen(c0, c1);
    simd::V cd = simd::widen(d0, d1);
    if (f24) cd = simd::select(amask, k80, cd);  // a 24-bit target's alpha reads as 1.0
    const simd::V as = simd::alpha_lanes(cs);
    const simd::V c = _mm_or_si128(pick(mc_s, mc_d, as, simd::alpha_lanes(cd)), _mm_and_si128(mc_f, fix));
    simd::V res = simd::blend(pick(ma_s, ma_d, cs, cd), pick(mb_s, mb_d, cs, cd), c, pick(md_s, md_d, cs, cd));
    if (!colclamp) res = _mm_and_si128(res, kff);
    res = simd::select(amask, cs, res);  // alpha is not blended
    if (pabe) res = simd::select(_mm_cmpgt_epi16(as, k7f), res, cs);
    simd::narrow(res, o0, o1);
  }
};

// Stage 2 when every pixel writes its colour and nothing else decides:
// no tests, no depth buffer, a 32-bit frame, blending.
void write_blend_only(const DrawState& s, LocalMemory& mem, const Row& fr, int x0, int n, const uint32_t* col) {
  uint32_t* const W = mem.words();
  const bool f24 = s.fpsm == Psm::CT24 || s.fpsm == Psm::Z24;
  const uint32_t keep = f24 ? (s.fbmsk | 0xff000000) : s.fbmsk;
  const uint32_t fba = s.fba ? 0x80000000u : 0;
  const Row frow = fr;
  const PairBlend pb(s, f24);
  int k = 0;
  for (; k + 2 <= n; k += 2) {
    const uint32_t a0 = frow.at(x0 + k), a1 = frow.at(x0 + k + 1);
    const uint32_t d0 = W[a0], d1 = W[a1];
    uint32_t o0, o1;
    pb.run(col[k], col[k + 1], d0, d1, o0, o1);
    W[a0] = (d0 & keep) | ((o0 | fba) & ~keep);
    W[a1] = (d1 & keep) | ((o1 | fba) & ~keep);
  }
  if (k < n) {
    const uint32_t a0 = frow.at(x0 + k), d0 = W[a0];
    uint32_t o0, o1;
    pb.run(col[k], 0, d0, 0, o0, o1);
    W[a0] = (d0 & keep) | ((o0 | fba) & ~keep);
  }
}

// Stage 2 of opaque drawing with a depth test: no blending, no frame mask
// and no alpha test or one (ATE) whose failures keep the pixel, so each
// pixel's depth and alpha results alone decide. One pass, without branches
// on the results.
template <ZMode Z, bool F16, bool ATE>
void write_depth_only(const DrawState& s, LocalMemory& mem, const Row& fr, const Row& zr, int x0, int n,
                      const uint32_t* col, int64_t& z_io, int64_t dz) {
  uint32_t* const W = mem.words();
  uint16_t* const H = mem.halves();
  const bool zread = s.ztst == ZTest::GEqual || s.ztst == ZTest::Greater, zgreater = s.ztst == ZTest::Greater;
  const bool zwrite = s.zwrite, z24 = s.zpsm == Psm::Z24;
  const uint32_t zmax = s.zmax, fba = s.fba ? 0x80000000u : 0;
  const ATest atst = s.atst;
  const uint32_t aref = s.aref;
  const uint32_t top = (s.fpsm == Psm::CT24 || s.fpsm == Psm::Z24) ? 0xff000000u : 0;  // bits a 24-bit frame keeps
  const Row frow = fr, zrow = zr;
  int64_t z = z_io;
  for (int k = 0; k < n; ++k, z += dz) {
    const int x = x0 + k;
    const uint32_t a = frow.at(x), b = zrow.at(x);
    const int64_t zi = z >> 16;
    const uint32_t zv = zi < 0 ? 0 : zi > static_cast<int64_t>(zmax) ? zmax : static_cast<uint32_t>(zi);
    const uint32_t zold = Z == ZMode::Z16 ? H[b] : W[b];
    const uint32_t zd = Z == ZMode::Z16 ? zold : z24 ? (zold & 0xffffff) : zold;
    bool pass = !zread || (zgreater ? zv > zd : zv >= zd);
    if constexpr (ATE) pass = pass && alpha_test(atst, col[k] >> 24, aref);
    const uint32_t c = col[k] | fba;
    if constexpr (F16) {
      const uint32_t o = pack16(c & 0xff, (c >> 8) & 0xff, (c >> 16) & 0xff, c >> 24);
      H[a] = static_cast<uint16_t>(pass ? o : H[a]);
    } else {
      // A 32-bit frame needs nothing of the old pixel: no load of its line
      // for a pixel that fails.
      if (top == 0) {
        if (pass) W[a] = c;
      } else {
        const uint32_t old = W[a];
        W[a] = pass ? (old & top) | (c & ~top) : old;
      }
    }
    const uint32_t znew = Z == ZMode::Z16 ? zv : z24 ? (zold & 0xff000000) | zv : zv;
    if constexpr (Z == ZMode::Z16)
      H[b] = static_cast<uint16_t>(pass && zwrite ? znew : zold);
    else
      W[b] = pass && zwrite ? znew : zold;
  }
  z_io = z;
}

// Stage 2: tests, blending and writes of n pixels from x0 with colours col,
// advancing the depth accumulator z. Three passes: the tests decide what
// each pixel writes, then the colours are blended (two at a time on 32-bit
// frames), then the stores.
template <bool ABE, ZMode Z, bool F16>
void write(const DrawState& s, LocalMemory& mem, const Row& fr, const Row& zr, int y, int x0, int n,
           const uint32_t* col, int64_t& z_io, int64_t dz) {
  int64_t z = z_io;
  uint32_t* const W = mem.words();
  uint16_t* const H = mem.halves();
  const bool f24 = s.fpsm == Psm::CT24 || s.fpsm == Psm::Z24;
  const uint32_t keep_base = F16 ? mask16(s.fbmsk) : f24 ? (s.fbmsk | 0xff000000) : s.fbmsk;
  const uint32_t keep_all = F16 ? 0xffff : 0xffffffff;
  const bool zread = s.ztst == ZTest::GEqual || s.ztst == ZTest::Greater;
  const bool zgreater = s.ztst == ZTest::Greater;
  const bool zwrite = s.zwrite;
  const bool z24 = s.zpsm == Psm::Z24;
  const uint32_t zmax = s.zmax;
  const bool ate = s.ate, date = s.date && !f24, pabe = s.pabe, colclamp = s.colclamp, dthe = F16 && s.dthe;
  const uint32_t fba = s.fba ? 0x80 : 0;
  const int32_t fix = s.blend_fix;
  const uint32_t sel_a = s.blend_a, sel_b = s.blend_b, sel_c = s.blend_c, sel_d = s.blend_d;
  const ATest atst = s.atst;
  const uint32_t aref = s.aref, datm = s.datm;
  const AFail afail = s.afail;
  const Row frow = fr, zrow = zr;
  int8_t dm[4][4];
  std::memcpy(dm, s.dm, sizeof dm);

  uint32_t fa[kChunk], za[kChunk], zv[kChunk], keep[kChunk], out[kChunk];
  uint8_t what[kChunk];  // bit 0: colour, bit 1: depth
  enum : uint8_t { kColour = 1, kDepth = 2 };

  // Pass 1: alpha, destination alpha and depth tests.
  for (int k = 0; k < n; ++k, z += dz) {
    const int x = x0 + k;
    const uint32_t ca = col[k] >> 24;
    what[k] = 0;
    fa[k] = frow.at(x);
    keep[k] = 0;
    out[k] = 0;
    if constexpr (Z != ZMode::None) za[k] = zv[k] = 0;
    bool fb_write = true, z_write = zwrite;
    uint32_t kp = keep_base;
    if (ate && !alpha_test(atst, ca, aref)) {
      switch (afail) {
        case AFail::Keep:
          continue;
        case AFail::FbOnly:
          z_write = false;
          break;
        case AFail::ZbOnly:
          fb_write = false;
          break;
        case AFail::RgbOnly:
          z_write = false;
          if (!F16 && !f24) kp |= 0xff000000;
          break;
      }
    }
    if (date) {
      const uint32_t dst = F16 ? H[fa[k]] : W[fa[k]];
      if ((F16 ? (dst >> 15) & 1 : dst >> 31) != datm) continue;
    }
    bool zpass = true;
    if constexpr (Z != ZMode::None) {
      za[k] = zrow.at(x);
      const int64_t zi = z >> 16;
      zv[k] = zi < 0 ? 0 : zi > static_cast<int64_t>(zmax) ? zmax : static_cast<uint32_t>(zi);
      if (zread) {
        // Depth results flip from pixel to pixel: no branch on them.
        const uint32_t zd = Z == ZMode::Z16 ? H[za[k]] : z24 ? (W[za[k]] & 0xffffff) : W[za[k]];
        zpass = zgreater ? zv[k] > zd : zv[k] >= zd;
      }
    } else {
      z_write = false;
    }
    keep[k] = kp;
    const uint8_t w = static_cast<uint8_t>((fb_write && kp != keep_all ? kColour : 0) | (z_write ? kDepth : 0));
    what[k] = zpass ? w : 0;
  }
  z_io = z;

  // Pass 2: the colours to store.
  if constexpr (ABE && !F16) {
    const PairBlend pb(s, f24);
    for (int k = 0; k < n; k += 2) {
      const bool two = k + 1 < n;
      const bool w0 = what[k] & kColour, w1 = two && (what[k + 1] & kColour);
      if (!w0 && !w1) continue;
      uint32_t o1;
      pb.run(col[k], two ? col[k + 1] : 0, w0 ? W[fa[k]] : 0, w1 ? W[fa[k + 1]] : 0, out[k], o1);
      if (two) out[k + 1] = o1;
    }
  } else {
    for (int k = 0; k < n; ++k) {
      if (!(what[k] & kColour)) continue;
      const int x = x0 + k;
      const uint32_t c = col[k];
      uint32_t cr = c & 0xff, cg = (c >> 8) & 0xff, cb = (c >> 16) & 0xff;
      const uint32_t ca = c >> 24;
      bool dithered = false;
      if (ABE && !(pabe && ca < 0x80)) {
        const uint32_t dst = F16 ? H[fa[k]] : W[fa[k]];
        int32_t dr, dg, db, da;
        if constexpr (F16) {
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
        const int32_t cc = sel_c == 0 ? static_cast<int32_t>(ca) : sel_c == 1 ? da : fix;
        int32_t br = blend(sel_a, sel_b, sel_d, static_cast<int32_t>(cr), dr, cc);
        int32_t bg = blend(sel_a, sel_b, sel_d, static_cast<int32_t>(cg), dg, cc);
        int32_t bb = blend(sel_a, sel_b, sel_d, static_cast<int32_t>(cb), db, cc);
        if (dthe) {
          const int32_t d = dm[y & 3][x & 3];
          br += d;
          bg += d;
          bb += d;
          dithered = true;
        }
        if (colclamp) {
          cr = clamp8(br);
          cg = clamp8(bg);
          cb = clamp8(bb);
        } else {
          cr = br & 0xff;
          cg = bg & 0xff;
          cb = bb & 0xff;
        }
      }
      if (dthe && !dithered) {
        const int32_t d = dm[y & 3][x & 3];
        const int32_t r2 = static_cast<int32_t>(cr) + d, g2 = static_cast<int32_t>(cg) + d,
                      b2 = static_cast<int32_t>(cb) + d;
        cr = colclamp ? clamp8(r2) : r2 & 0xff;
        cg = colclamp ? clamp8(g2) : g2 & 0xff;
        cb = colclamp ? clamp8(b2) : b2 & 0xff;
      }
      out[k] = pack32(cr, cg, cb, ca);
    }
  }

  // Pass 3: stores, with FBA and the frame mask. A pixel that writes
  // nothing stores back what was there, rather than branch.
  for (int k = 0; k < n; ++k) {
    const uint32_t a = fa[k];
    const uint32_t old = F16 ? H[a] : W[a];
    uint32_t o = out[k] | fba << 24;
    if constexpr (F16) o = pack16(o & 0xff, (o >> 8) & 0xff, (o >> 16) & 0xff, o >> 24);
    o = (old & keep[k]) | (o & ~keep[k]);
    o = (what[k] & kColour) ? o : old;
    if constexpr (F16)
      H[a] = static_cast<uint16_t>(o);
    else
      W[a] = o;
    if constexpr (Z != ZMode::None) {
      const uint32_t b = za[k];
      if constexpr (Z == ZMode::Z16) {
        H[b] = static_cast<uint16_t>((what[k] & kDepth) ? zv[k] : H[b]);
      } else {
        const uint32_t zold = W[b];
        const uint32_t znew = z24 ? (zold & 0xff000000) | zv[k] : zv[k];
        W[b] = (what[k] & kDepth) ? znew : zold;
      }
    }
  }
}

using ShadeFn = void (*)(const DrawState&, const TextureCache::View&, const Rasterizer::Span&, Rasterizer::Span&, int,
                         int, uint32_t*);
using WriteFn = void (*)(const DrawState&, LocalMemory&, const Row&, const Row&, int, int, int, const uint32_t*,
                         int64_t&, int64_t);

template <TexMode T>
ShadeFn shade_for(bool fst, bool gouraud) {
  if (fst) return gouraud ? shade<T, true, true> : shade<T, true, false>;
  return gouraud ? shade<T, false, true> : shade<T, false, false>;
}

ShadeFn pick_shade(const DrawState& s, bool gouraud) {
  if (!s.tme) return gouraud ? shade<TexMode::None, false, true> : shade<TexMode::None, false, false>;
  // With UV coordinates or LCM the level of detail is K for every pixel.
  const bool fixed_lod = s.fst || s.lcm;
  const bool linear = fixed_lod ? (s.lod_k <= 0 ? s.mag_linear : s.min_linear) : s.mag_linear;
  if (!fixed_lod && s.mag_linear != s.min_linear) return shade_for<TexMode::PerPixel>(s.fst, gouraud);
  if (s.wide) {
    if (const wide::ShadeFn fn = wide::pick_shade(s, linear, gouraud)) return fn;
  }
  return linear ? shade_for<TexMode::Bilinear>(s.fst, gouraud) : shade_for<TexMode::Nearest>(s.fst, gouraud);
}

template <bool ABE>
WriteFn write_for(ZMode z, bool f16) {
  switch (z) {
    case ZMode::None:
      return f16 ? write<ABE, ZMode::None, true> : write<ABE, ZMode::None, false>;
    case ZMode::Z32:
      return f16 ? write<ABE, ZMode::Z32, true> : write<ABE, ZMode::Z32, false>;
    case ZMode::Z16:
      return f16 ? write<ABE, ZMode::Z16, true> : write<ABE, ZMode::Z16, false>;
  }
  return nullptr;
}

// Whether pixels x0 .. x1 - 1 of two rows share a page of memory (the
// frame drawn over its own depth buffer): the general functions' order of
// reads and stores then decides the result.
bool rows_overlap(const Row& a, const Row& b, int x0, int x1) {
  auto pages = [&](const Row& r, uint32_t& first, uint32_t& count) {
    first = r.page(x0) & (LocalMemory::kPages - 1);
    count = r.page(x1 - 1) - r.page(x0) + ((r.base & ((1u << r.shift) - 1)) == 0 ? 1 : 2);
  };
  uint32_t fa, ca, fb, cb;
  pages(a, fa, ca);
  pages(b, fb, cb);
  return ((fb - fa) & (LocalMemory::kPages - 1)) < ca || ((fa - fb) & (LocalMemory::kPages - 1)) < cb;
}

}  // namespace

bool wide_spans_available() { return kWideAvailable; }

void prefetch_span(const DrawState& s, const LocalMemory& mem, int y, int x0, int x1) {
  // The swizzled layout defeats the hardware prefetcher: ask for each
  // block's line of the row (one 64-byte line per 8 or 16 pixels).
  if (y < s.scissor_y0 || y > s.scissor_y1) return;
  x0 = std::max(x0, s.scissor_x0);
  x1 = std::min(x1, s.scissor_x1 + 1);
  const uint8_t* base8 = mem.bytes();
  const Row fr = row_of(s.fpsm, s.fbp, s.fbw, y);
  const bool f16 = fr.shift == 12;
  const int fstep = f16 ? 16 : 8, fsize = f16 ? 2 : 4;
  for (int x = x0; x < x1; x += fstep) __builtin_prefetch(base8 + static_cast<size_t>(fr.at(x)) * fsize, 1);
  if (s.zwrite || s.ztst == ZTest::GEqual || s.ztst == ZTest::Greater) {
    const Row zr = row_of(s.zpsm, s.zbp, s.zbw, y);
    const bool z16 = zr.shift == 12;
    const int zstep = z16 ? 16 : 8, zsize = z16 ? 2 : 4;
    for (int x = x0; x < x1; x += zstep) __builtin_prefetch(base8 + static_cast<size_t>(zr.at(x)) * zsize, 1);
  }
}

void draw_span(const DrawState& s, LocalMemory& mem, const TextureCache::View& tex, int y, int x0, int x1,
               const Rasterizer::Span& start) {
  if (s.ztst == ZTest::Never) return;
  const bool f16 = psm_bits(s.fpsm) == 16;
  const bool zread = s.ztst == ZTest::GEqual || s.ztst == ZTest::Greater;
  const ZMode zmode = !(zread || s.zwrite) ? ZMode::None : psm_bits(s.zpsm) == 16 ? ZMode::Z16 : ZMode::Z32;
  const bool gouraud = start.dr | start.dg | start.db | start.da;
  const ShadeFn shade_fn = pick_shade(s, gouraud);
  const WriteFn write_fn = s.abe ? write_for<true>(zmode, f16) : write_for<false>(zmode, f16);

  const Row fr = row_of(s.fpsm, s.fbp, s.fbw, y);
  const Row zr = row_of(s.zpsm, s.zbp, s.zbw, y);
  fr.mark(mem, x0, x1);
  if (s.zwrite) zr.mark(mem, x0, x1);

  // Short spans mostly reuse the lines of the rows just drawn.
  if (x1 - x0 >= 32) prefetch_span(s, mem, y, x0, x1);

  Rasterizer::Span at = start;
  int64_t z = start.z;
  uint32_t col[kChunk];
  const bool date = s.date && s.fpsm != Psm::CT24 && s.fpsm != Psm::Z24;
  const bool blend_only = s.abe && !f16 && zmode == ZMode::None && !s.ate && !date;
  using DepthFn =
      void (*)(const DrawState&, LocalMemory&, const Row&, const Row&, int, int, const uint32_t*, int64_t&, int64_t);
  DepthFn depth_only = nullptr;
  const bool ate = s.ate && s.atst != ATest::Always;
  if (!s.abe && (!ate || s.afail == AFail::Keep) && !date && s.fbmsk == 0 && !(f16 && s.dthe) && zmode != ZMode::None) {
    auto pick = [&](auto a) -> DepthFn {
      constexpr bool A = decltype(a)::value;
      if (zmode == ZMode::Z16)
        return f16 ? write_depth_only<ZMode::Z16, true, A> : write_depth_only<ZMode::Z16, false, A>;
      return f16 ? write_depth_only<ZMode::Z32, true, A> : write_depth_only<ZMode::Z32, false, A>;
    };
    depth_only = ate ? pick(std::true_type{}) : pick(std::false_type{});
  }
  wide::WriteFn wide_write = nullptr;
  if (s.wide && (zmode == ZMode::None || !rows_overlap(fr, zr, x0, x1)))
    wide_write = wide::pick_write(s, zmode == ZMode::None ? 0 : zmode == ZMode::Z16 ? 16 : 32);
  for (int x = x0; x < x1; x += kChunk) {
    const int n = std::min(kChunk, x1 - x);
    shade_fn(s, tex, start, at, x - x0, n, col);
    if (wide_write)
      wide_write(s, mem, fr, zr, x, n, col, z, start.dz);
    else if (blend_only)
      write_blend_only(s, mem, fr, x, n, col);
    else if (depth_only)
      depth_only(s, mem, fr, zr, x, n, col, z, start.dz);
    else
      write_fn(s, mem, fr, zr, y, x, n, col, z, start.dz);
  }
}

namespace {

// Stores into n consecutive units: v where keep is 0, old bits where it is 1.
// Written with vector types so that both clones store 32 bytes a step.
typedef uint32_t V8 __attribute__((vector_size(32), aligned(4)));

__attribute__((target_clones("avx2", "default"))) void fill32(uint32_t* p, size_t n, uint32_t v, uint32_t keep) {
  size_t i = 0;
  const V8 vv = {v, v, v, v, v, v, v, v};
  if (keep == 0) {
    for (; i + 16 <= n; i += 16) {
      *reinterpret_cast<V8*>(p + i) = vv;
      *reinterpret_cast<V8*>(p + i + 8) = vv;
    }
    for (; i < n; ++i) p[i] = v;
  } else {
    const V8 kk = {keep, keep, keep, keep, keep, keep, keep, keep};
    const V8 nv = vv & ~kk;
    for (; i + 8 <= n; i += 8) {
      V8* q = reinterpret_cast<V8*>(p + i);
      *q = (*q & kk) | nv;
    }
    for (; i < n; ++i) p[i] = (p[i] & keep) | (v & ~keep);
  }
}
void fill16(uint16_t* p, size_t n, uint16_t v, uint16_t keep) {
  // Pairs of pixels as 32-bit words where the run allows.
  if ((reinterpret_cast<uintptr_t>(p) & 3) == 0 && n >= 2) {
    fill32(reinterpret_cast<uint32_t*>(p), n / 2, v | static_cast<uint32_t>(v) << 16,
           keep | static_cast<uint32_t>(keep) << 16);
    if (n & 1) p[n - 1] = static_cast<uint16_t>((p[n - 1] & keep) | (v & ~keep));
    return;
  }
  for (size_t i = 0; i < n; ++i) p[i] = static_cast<uint16_t>((p[i] & keep) | (v & ~keep));
}

// Fills a rectangle of one buffer with one raw value: whole pages at once,
// whole blocks at once, the rest pixel by pixel.
void fill_buffer(LocalMemory& mem, Psm psm, uint32_t bp, uint32_t bw, int x0, int y0, int x1, int y1, uint32_t v,
                 uint32_t keep) {
  const PsmInfo& info = psm_info(psm);
  const bool h = info.unit_bits == 16;
  const int bw_px = h ? 16 : 8, bh_px = 8;  // block size in pixels
  const uint32_t page_units = h ? 4096 : 2048;
  uint32_t* const W = mem.words();
  uint16_t* const H = mem.halves();
  auto fill_units = [&](uint32_t unit, uint32_t n) {
    // Never past the end of memory: a run that would is split at it.
    const uint32_t total = h ? LocalMemory::kBytes / 2 : LocalMemory::kBytes / 4;
    unit &= total - 1;
    const uint32_t first = std::min(n, total - unit);
    if (h) {
      fill16(H + unit, first, static_cast<uint16_t>(v), static_cast<uint16_t>(keep));
      if (n > first) fill16(H, n - first, static_cast<uint16_t>(v), static_cast<uint16_t>(keep));
    } else {
      fill32(W + unit, first, v, keep);
      if (n > first) fill32(W, n - first, v, keep);
    }
  };
  auto fill_pixels = [&](int ax0, int ay0, int ax1, int ay1) {
    for (int y = ay0; y < ay1; ++y) {
      const Row r = row_of(psm, bp, bw, y);
      for (int x = ax0; x < ax1; ++x) {
        const uint32_t a = r.at(x);
        if (h)
          H[a] = static_cast<uint16_t>((H[a] & keep) | (v & ~keep));
        else
          W[a] = (W[a] & keep) | (v & ~keep);
      }
    }
  };
  for (int py = y0 / info.page_h; py * info.page_h < y1; ++py) {
    const int ry0 = std::max(y0, py * info.page_h), ry1 = std::min(y1, (py + 1) * info.page_h);
    for (int px = x0 / info.page_w; px * info.page_w < x1; ++px) {
      const int rx0 = std::max(x0, px * info.page_w), rx1 = std::min(x1, (px + 1) * info.page_w);
      // The page's 32 blocks follow its first one; they are one contiguous
      // 8 KB when that block starts a page of memory.
      const uint32_t first_block =
          (bp + (static_cast<uint32_t>(py) * bw + static_cast<uint32_t>(px)) * 32) & (LocalMemory::kBlocks - 1);
      mem.mark_pages(first_block >> 5, (first_block & 31) ? 2 : 1);
      if (rx1 - rx0 == info.page_w && ry1 - ry0 == info.page_h && (first_block & 31) == 0) {
        fill_units(first_block * (page_units / 32), page_units);
        continue;
      }
      // Blocks wholly inside, then the pixels around them.
      const int bx0 = (rx0 + bw_px - 1) / bw_px, bx1 = rx1 / bw_px;
      const int by0 = (ry0 + bh_px - 1) / bh_px, by1 = ry1 / bh_px;
      if (bx0 >= bx1 || by0 >= by1) {
        fill_pixels(rx0, ry0, rx1, ry1);
        continue;
      }
      for (int by = by0; by < by1; ++by)
        for (int bx = bx0; bx < bx1; ++bx)
          fill_units(LocalMemory::unit_address(psm, bp, bw, bx * bw_px, by * bh_px), page_units / 32);
      fill_pixels(rx0, ry0, rx1, by0 * bh_px);
      fill_pixels(rx0, by1 * bh_px, rx1, ry1);
      fill_pixels(rx0, by0 * bh_px, bx0 * bw_px, by1 * bh_px);
      fill_pixels(bx1 * bw_px, by0 * bh_px, rx1, by1 * bh_px);
    }
  }
}

}  // namespace

bool fill_rect(const DrawState& s, LocalMemory& mem, int x0, int y0, int x1, int y1, uint32_t rgba, uint32_t z) {
  const bool f16 = psm_bits(s.fpsm) == 16;
  if (s.abe || (s.ate && s.atst != ATest::Always) || s.date || s.ztst != ZTest::Always || s.dthe || s.scanmsk >= 2)
    return false;
  const uint32_t a = (rgba >> 24) | (s.fba ? 0x80 : 0);
  if (f16) {
    const uint32_t v = pack16(rgba & 0xff, (rgba >> 8) & 0xff, (rgba >> 16) & 0xff, a);
    const uint32_t keep = mask16(s.fbmsk);
    if (keep != 0xffff) fill_buffer(mem, s.fpsm, s.fbp, s.fbw, x0, y0, x1, y1, v, keep);
  } else {
    const bool f24 = s.fpsm == Psm::CT24 || s.fpsm == Psm::Z24;
    const uint32_t keep = f24 ? (s.fbmsk | 0xff000000) : s.fbmsk;
    if (keep != 0xffffffff) fill_buffer(mem, s.fpsm, s.fbp, s.fbw, x0, y0, x1, y1, (rgba & 0xffffff) | a << 24, keep);
  }
  if (s.zwrite) {
    const bool z16 = psm_bits(s.zpsm) == 16;
    fill_buffer(mem, s.zpsm, s.zbp, s.zbw, x0, y0, x1, y1, z, z16 ? 0 : s.zpsm == Psm::Z24 ? 0xff000000 : 0);
  }
  return true;
}

}  // namespace gs
