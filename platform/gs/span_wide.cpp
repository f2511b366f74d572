// Eight pixels at a time in AVX2. Only span.cpp calls in here, and only on
// a CPU that has AVX2; everything in this file is compiled for it. Every
// step is the general span functions' arithmetic, lane by lane: the same
// float operations in the same order (no fused multiply-add), the same
// integer sums, the same saturations.
#include "platform/gs/span_wide.h"

#include <immintrin.h>

#include <algorithm>
#include <cstring>

#if defined(__clang__)
#pragma clang attribute push(__attribute__((target("avx2"))), apply_to = function)
#else
#pragma GCC push_options
#pragma GCC target("avx2")
#endif

namespace gs::wide {
namespace {

using V = __m256i;
#define W_INLINE inline __attribute__((always_inline))

W_INLINE V lanes() { return _mm256_setr_epi32(0, 1, 2, 3, 4, 5, 6, 7); }
W_INLINE V set1(uint32_t v) { return _mm256_set1_epi32(static_cast<int>(v)); }
W_INLINE V load(const uint32_t* p) { return _mm256_loadu_si256(reinterpret_cast<const V*>(p)); }
W_INLINE void store(uint32_t* p, V v) { _mm256_storeu_si256(reinterpret_cast<V*>(p), v); }
W_INLINE V gather32(const uint32_t* base, V index) {
  return _mm256_i32gather_epi32(reinterpret_cast<const int*>(base), index, 4);
}
// The texels at index and index + 1 of eight pixels, as two 64-bit
// gathers of four: pixels 0, 1, 4, 5 and 2, 3, 6, 7, so that the even and
// odd words of the two come out in pixel order.
W_INLINE void pairs(const uint32_t* base, V index, V& left, V& right) {
  const V order = _mm256_permutevar8x32_epi32(index, _mm256_setr_epi32(0, 1, 4, 5, 2, 3, 6, 7));
  const auto* b = reinterpret_cast<const long long*>(base);
  const __m256 a = _mm256_castsi256_ps(_mm256_i32gather_epi64(b, _mm256_castsi256_si128(order), 4));
  const __m256 c = _mm256_castsi256_ps(_mm256_i32gather_epi64(b, _mm256_extracti128_si256(order, 1), 4));
  left = _mm256_castps_si256(_mm256_shuffle_ps(a, c, _MM_SHUFFLE(2, 0, 2, 0)));
  right = _mm256_castps_si256(_mm256_shuffle_ps(a, c, _MM_SHUFFLE(3, 1, 3, 1)));
}
// Texels by index: one load and a permute when all eight lie within the
// eight from lane 0's (a magnified or unscaled texture), else a gather.
// count: the texels the view holds.
W_INLINE bool window(V index, uint32_t count, uint32_t width, uint32_t& first, V& off) {
  first = static_cast<uint32_t>(_mm256_cvtsi256_si32(index));
  off = _mm256_sub_epi32(index, set1(first));
  return first + width <= count && _mm256_testz_si256(off, set1(~7u));
}
W_INLINE V texels8(const uint32_t* base, uint32_t count, V index) {
  uint32_t first;
  V off;
  if (window(index, count, 8, first, off)) return _mm256_permutevar8x32_epi32(load(base + first), off);
  return gather32(base, index);
}
// The texels at index and index + 1, the same way.
W_INLINE void texel_pairs(const uint32_t* base, uint32_t count, V index, V& left, V& right) {
  uint32_t first;
  V off;
  if (window(index, count, 9, first, off)) {
    left = _mm256_permutevar8x32_epi32(load(base + first), off);
    right = _mm256_permutevar8x32_epi32(load(base + first + 1), off);
    return;
  }
  pairs(base, index, left, right);
}
// Halfwords by halfword index: the word at each halfword's address, its
// upper half dropped (local memory has room after its last halfword).
W_INLINE V gather16(const uint16_t* base, V index) {
  return _mm256_and_si256(_mm256_i32gather_epi32(reinterpret_cast<const int*>(base), index, 2), set1(0xffff));
}
// Lanes where a > b as unsigned words.
W_INLINE V gt_u32(V a, V b) {
  const V sign = set1(0x80000000u);
  return _mm256_cmpgt_epi32(_mm256_xor_si256(a, sign), _mm256_xor_si256(b, sign));
}

// The unit addresses of pixels x .. x + 7 of a row.
W_INLINE V addresses(const Row& r, int x) {
  const uint32_t xo = static_cast<uint32_t>(x) & 63;
  if (xo <= 56) {
    const V t = _mm256_cvtepu16_epi32(_mm_loadu_si128(reinterpret_cast<const __m128i*>(r.tab + xo)));
    const uint32_t base = r.base + ((static_cast<uint32_t>(x) >> 6) << r.shift);
    return _mm256_and_si256(_mm256_add_epi32(t, set1(base)), set1(r.mask));
  }
  alignas(32) uint32_t a[8];
  for (int j = 0; j < 8; ++j) a[j] = r.at(x + j);
  return load(a);
}

// RGBA words widened to 16-bit lanes: lo holds pixels 0, 1, 4, 5 and hi
// pixels 2, 3, 6, 7, as the byte unpacks leave them; narrow() packs them
// back in order, each lane saturated to 0 .. 255.
W_INLINE void widen(V p, V& lo, V& hi) {
  const V z = _mm256_setzero_si256();
  lo = _mm256_unpacklo_epi8(p, z);
  hi = _mm256_unpackhi_epi8(p, z);
}
W_INLINE V narrow(V lo, V hi) { return _mm256_packus_epi16(lo, hi); }
// Per-pixel values below 65536 (in 32-bit lanes) spread over each pixel's
// four 16-bit lanes, in widen()'s order.
W_INLINE void spread(V v, V& lo, V& hi) {
  const V a = _mm256_unpacklo_epi32(v, v), b = _mm256_unpackhi_epi32(v, v);
  lo = _mm256_or_si256(a, _mm256_slli_epi32(a, 16));
  hi = _mm256_or_si256(b, _mm256_slli_epi32(b, 16));
}
W_INLINE V alpha_lanes(V v) { return _mm256_shufflehi_epi16(_mm256_shufflelo_epi16(v, 0xff), 0xff); }
W_INLINE V alpha_mask() { return _mm256_set1_epi64x(static_cast<long long>(0xffff000000000000ull)); }
W_INLINE V select(V mask, V a, V b) { return _mm256_or_si256(_mm256_and_si256(mask, a), _mm256_andnot_si256(mask, b)); }

W_INLINE uint32_t clamp8(int64_t v) { return v < 0 ? 0 : v > 255 ? 255 : static_cast<uint32_t>(v); }
W_INLINE uint32_t pack32(uint32_t r, uint32_t g, uint32_t b, uint32_t a) { return r | g << 8 | b << 16 | a << 24; }

// ---------------------------------------------------------------------------
// Stage 1.

// A texel index wrapped as WrapAxis::apply does: REPEAT masks, CLAMP and
// REGION_CLAMP clamp, REGION_REPEAT masks and sets bits.
struct Wrap8 {
  V and_, or_, lo, hi;
  explicit Wrap8(const WrapAxis& w)
      : and_(set1(static_cast<uint32_t>(w.and_))),
        or_(set1(static_cast<uint32_t>(w.or_))),
        lo(set1(static_cast<uint32_t>(w.lo))),
        hi(set1(static_cast<uint32_t>(w.hi))) {}
  W_INLINE V operator()(V c) const {
    return _mm256_min_epi32(_mm256_max_epi32(_mm256_or_si256(_mm256_and_si256(c, and_), or_), lo), hi);
  }
};

// floor(v) saturated to +-1e9, 0 for NaN: pixel::coord lane by lane.
W_INLINE V coord(__m256 v) {
  const __m256 nan = _mm256_cmp_ps(v, v, _CMP_UNORD_Q);
  const __m256 c = _mm256_min_ps(_mm256_max_ps(v, _mm256_set1_ps(-1.0e9f)), _mm256_set1_ps(1.0e9f));
  const V t = _mm256_cvttps_epi32(c);
  const V fl = _mm256_add_epi32(t, _mm256_castps_si256(_mm256_cmp_ps(_mm256_cvtepi32_ps(t), c, _CMP_GT_OQ)));
  return _mm256_andnot_si256(_mm256_castps_si256(nan), fl);
}

// Walk::uv: an accumulator's integer part, saturated.
W_INLINE int32_t uv(int64_t c) { return static_cast<int32_t>(std::clamp<int64_t>(c >> 32, -(1 << 30), 1 << 30)); }

template <bool FST, bool GOURAUD, bool FOG, bool LINEAR>
void shade8(const DrawState& s, const TextureCache::View& tex, const Rasterizer::Span& start, Rasterizer::Span& at,
            int i0, int n, uint32_t* out) {
  int64_t r = at.r, g = at.g, b = at.b, a = at.a, f = at.f, u = at.u, v = at.v;
  const int64_t dr = at.dr, dg = at.dg, db = at.db, da = at.da, df = at.df, du = at.du, dv = at.dv;
  const __m256 s0 = _mm256_set1_ps(start.s), t0 = _mm256_set1_ps(start.t), q0 = _mm256_set1_ps(start.q);
  const __m256 ds = _mm256_set1_ps(start.ds), dt = _mm256_set1_ps(start.dt), dq = _mm256_set1_ps(start.dq);
  const __m256 su = _mm256_set1_ps(16.0f * static_cast<float>(1u << s.tw));
  const __m256 sv = _mm256_set1_ps(16.0f * static_cast<float>(1u << s.th));
  const __m256 one = _mm256_set1_ps(1.0f);
  const Wrap8 wu(s.wrap_u), wv(s.wrap_v);
  const V stride = set1(tex.stride);
  const uint32_t* const texels = tex.texels;
  const uint32_t count = tex.count;
  const bool modulate = s.tfx == Tfx::Modulate, tcc = s.tcc;
  const V amask = alpha_mask();
  const V k16 = _mm256_set1_epi16(16), k255 = _mm256_set1_epi16(255), k15 = set1(15), k8 = set1(8), k1 = set1(1);
  const uint32_t flat = pack32(clamp8(r >> 32), clamp8(g >> 32), clamp8(b >> 32), clamp8(a >> 32));
  V flat_lo, flat_hi;
  widen(set1(flat), flat_lo, flat_hi);
  const uint32_t fogc = pack32(s.fog_r, s.fog_g, s.fog_b, 0);
  V fog_lo, fog_unused;
  widen(set1(fogc), fog_lo, fog_unused);

  for (int k = 0; k < n; k += 8) {
    const int m = std::min(8, n - k);
    V tu, tv;
    if constexpr (FST) {
      alignas(32) uint32_t cu[8], cv[8];
      for (int j = 0; j < 8; ++j) {
        cu[j] = static_cast<uint32_t>(uv(u + du * j));
        cv[j] = static_cast<uint32_t>(uv(v + dv * j));
      }
      u += du * m;
      v += dv * m;
      tu = load(cu);
      tv = load(cv);
    } else {
      const __m256 fi = _mm256_cvtepi32_ps(_mm256_add_epi32(set1(static_cast<uint32_t>(i0 + k)), lanes()));
      const __m256 inv = _mm256_div_ps(one, _mm256_add_ps(q0, _mm256_mul_ps(dq, fi)));
      tu = coord(_mm256_mul_ps(_mm256_mul_ps(_mm256_add_ps(s0, _mm256_mul_ps(ds, fi)), inv), su));
      tv = coord(_mm256_mul_ps(_mm256_mul_ps(_mm256_add_ps(t0, _mm256_mul_ps(dt, fi)), inv), sv));
    }

    V lo, hi;
    if constexpr (LINEAR) {
      tu = _mm256_sub_epi32(tu, k8);
      tv = _mm256_sub_epi32(tv, k8);
      const V iu = _mm256_srai_epi32(tu, 4), iv = _mm256_srai_epi32(tv, 4);
      const V x0 = wu(iu), x1 = wu(_mm256_add_epi32(iu, k1));
      const V r0 = _mm256_mullo_epi32(wv(iv), stride), r1 = _mm256_mullo_epi32(wv(_mm256_add_epi32(iv, k1)), stride);
      V t00, t10, t01, t11;
      if (_mm256_movemask_epi8(_mm256_cmpeq_epi32(x1, _mm256_add_epi32(x0, k1))) == -1) {
        // Every right neighbour is the next texel of its row: each pair
        // is one 64-bit load.
        texel_pairs(texels, count, _mm256_add_epi32(r0, x0), t00, t10);
        texel_pairs(texels, count, _mm256_add_epi32(r1, x0), t01, t11);
      } else {
        t00 = gather32(texels, _mm256_add_epi32(r0, x0));
        t10 = gather32(texels, _mm256_add_epi32(r0, x1));
        t01 = gather32(texels, _mm256_add_epi32(r1, x0));
        t11 = gather32(texels, _mm256_add_epi32(r1, x1));
      }
      V fu_lo, fu_hi, fv_lo, fv_hi;
      spread(_mm256_and_si256(tu, k15), fu_lo, fu_hi);
      spread(_mm256_and_si256(tv, k15), fv_lo, fv_hi);
      // (row0 * (16 - fv) + row1 * fv) >> 8 with row = left * (16 - fu) +
      // right * fu: the four-weight sum, every partial sum below 65536.
      auto filter = [&](V a00, V a10, V a01, V a11, V wu, V wv) {
        const V gu = _mm256_sub_epi16(k16, wu), gv = _mm256_sub_epi16(k16, wv);
        const V row0 = _mm256_add_epi16(_mm256_mullo_epi16(a00, gu), _mm256_mullo_epi16(a10, wu));
        const V row1 = _mm256_add_epi16(_mm256_mullo_epi16(a01, gu), _mm256_mullo_epi16(a11, wu));
        return _mm256_srli_epi16(_mm256_add_epi16(_mm256_mullo_epi16(row0, gv), _mm256_mullo_epi16(row1, wv)), 8);
      };
      V a00l, a00h, a10l, a10h, a01l, a01h, a11l, a11h;
      widen(t00, a00l, a00h);
      widen(t10, a10l, a10h);
      widen(t01, a01l, a01h);
      widen(t11, a11l, a11h);
      lo = filter(a00l, a10l, a01l, a11l, fu_lo, fv_lo);
      hi = filter(a00h, a10h, a01h, a11h, fu_hi, fv_hi);
    } else {
      const V iu = _mm256_srai_epi32(tu, 4), iv = _mm256_srai_epi32(tv, 4);
      const V idx = _mm256_add_epi32(_mm256_mullo_epi32(wv(iv), stride), wu(iu));
      widen(texels8(texels, count, idx), lo, hi);
    }

    V c_lo = flat_lo, c_hi = flat_hi;
    if constexpr (GOURAUD) {
      alignas(32) uint32_t c[8];
      for (int j = 0; j < 8; ++j)
        c[j] = pack32(clamp8((r + dr * j) >> 32), clamp8((g + dg * j) >> 32), clamp8((b + db * j) >> 32),
                      clamp8((a + da * j) >> 32));
      r += dr * m;
      g += dg * m;
      b += db * m;
      a += da * m;
      widen(load(c), c_lo, c_hi);
    }
    if (modulate) {
      lo = _mm256_srli_epi16(_mm256_mullo_epi16(lo, c_lo), 7);
      hi = _mm256_srli_epi16(_mm256_mullo_epi16(hi, c_hi), 7);
    }
    // Without TCC the vertex alpha stays.
    if (!tcc) {
      lo = select(amask, c_lo, lo);
      hi = select(amask, c_hi, hi);
    }
    if constexpr (FOG) {
      // The texture function's result saturated to a byte, then fogged:
      // (f * c + (255 - f) * fog) >> 8 on the colour lanes.
      alignas(32) uint32_t fv[8];
      for (int j = 0; j < 8; ++j) fv[j] = clamp8((f + df * j) >> 32);
      f += df * m;
      V f_lo, f_hi;
      spread(load(fv), f_lo, f_hi);
      auto fog = [&](V c, V fw) {
        c = _mm256_min_epi16(c, k255);
        const V gw = _mm256_sub_epi16(k255, fw);
        const V mixed =
            _mm256_srli_epi16(_mm256_add_epi16(_mm256_mullo_epi16(fw, c), _mm256_mullo_epi16(gw, fog_lo)), 8);
        return select(amask, c, mixed);
      };
      lo = fog(lo, f_lo);
      hi = fog(hi, f_hi);
    }
    const V res = narrow(lo, hi);
    if (m == 8) {
      store(out + k, res);
    } else {
      alignas(32) uint32_t tmp[8];
      store(tmp, res);
      std::memcpy(out + k, tmp, sizeof(uint32_t) * static_cast<size_t>(m));
    }
  }
  at.r = r;
  at.g = g;
  at.b = b;
  at.a = a;
  at.f = f;
  at.u = u;
  at.v = v;
}

template <bool FST, bool GOURAUD, bool FOG>
ShadeFn shade_filter(bool linear) {
  return linear ? shade8<FST, GOURAUD, FOG, true> : shade8<FST, GOURAUD, FOG, false>;
}
template <bool FST, bool GOURAUD>
ShadeFn shade_fog(bool fog, bool linear) {
  return fog ? shade_filter<FST, GOURAUD, true>(linear) : shade_filter<FST, GOURAUD, false>(linear);
}

// ---------------------------------------------------------------------------
// Stage 2.

// Blending of eight pixels on a 32-bit frame, the selectors as lane masks:
// ((A - B) * C >> 7) + D with (x << 7) * (c << 2) keeping to 16 bits and
// its high half the floor of x * c / 128.
struct Blend8 {
  V ma_s, ma_d, mb_s, mb_d, md_s, md_d, mc_s, mc_d, mc_f, fix, amask, k80, k7f, kff;
  bool f24, colclamp, pabe;
  Blend8(const DrawState& s, bool f24_) : f24(f24_), colclamp(s.colclamp), pabe(s.pabe) {
    const V zero = _mm256_setzero_si256(), ones = _mm256_set1_epi16(-1);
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
    fix = _mm256_set1_epi16(static_cast<int16_t>(s.blend_fix));
    amask = alpha_mask();
    k80 = _mm256_set1_epi16(0x80);
    k7f = _mm256_set1_epi16(0x7f);
    kff = _mm256_set1_epi16(0xff);
  }
  static W_INLINE V pick(V ms, V md, V cs, V cd) {
    return _mm256_or_si256(_mm256_and_si256(ms, cs), _mm256_and_si256(md, cd));
  }
  W_INLINE V half(V cs, V cd) const {
    if (f24) cd = select(amask, k80, cd);  // a 24-bit target's alpha reads as 1.0
    const V as = alpha_lanes(cs);
    const V c = _mm256_or_si256(pick(mc_s, mc_d, as, alpha_lanes(cd)), _mm256_and_si256(mc_f, fix));
    const V x = _mm256_sub_epi16(pick(ma_s, ma_d, cs, cd), pick(mb_s, mb_d, cs, cd));
    V res = _mm256_add_epi16(_mm256_mulhi_epi16(_mm256_slli_epi16(x, 7), _mm256_slli_epi16(c, 2)),
                             pick(md_s, md_d, cs, cd));
    if (!colclamp) res = _mm256_and_si256(res, kff);
    res = select(amask, cs, res);  // alpha is not blended
    if (pabe) res = select(_mm256_cmpgt_epi16(as, k7f), res, cs);
    return res;
  }
  W_INLINE V run(V src, V dst) const {
    V sl, sh, dl, dh;
    widen(src, sl, sh);
    widen(dst, dl, dh);
    return narrow(half(sl, dl), half(sh, dh));
  }
};

// ZB: 0 no depth buffer, 16 or 32 bits. KEEP: a frame mask, a 24-bit
// frame or an alpha test failing to RGB_ONLY keeps bits of the old pixel.
// ATE: an alpha test. DATE: the destination alpha test.
template <int ZB, bool ABE, bool KEEP, bool ATE, bool DATE>
void write8(const DrawState& s, LocalMemory& mem, const Row& fr, const Row& zr, int x0, int n, const uint32_t* col,
            int64_t& z_io, int64_t dz) {
  uint32_t* const W = mem.words();
  uint16_t* const H = mem.halves();
  const bool f24 = s.fpsm == Psm::CT24 || s.fpsm == Psm::Z24;
  const uint32_t keep = f24 ? (s.fbmsk | 0xff000000) : s.fbmsk;
  const bool colour = keep != 0xffffffff;
  const bool zread = s.ztst == ZTest::GEqual || s.ztst == ZTest::Greater, zgreater = s.ztst == ZTest::Greater;
  const bool zwrite = ZB != 0 && s.zwrite, z24 = s.zpsm == Psm::Z24;
  const int64_t zmax = s.zmax;
  const V ones = set1(0xffffffffu), none = _mm256_setzero_si256();
  const V vkeep = set1(keep), vfba = set1(s.fba ? 0x80000000u : 0), lane = lanes();
  // The alpha test as the lanes where alpha is below, equal to or above
  // AREF; what a failing pixel still writes.
  const ATest t = s.atst;
  const bool a_lt = t == ATest::Always || t == ATest::Less || t == ATest::LEqual || t == ATest::NotEqual;
  const bool a_eq = t == ATest::Always || t == ATest::LEqual || t == ATest::Equal || t == ATest::GEqual;
  const bool a_gt = t == ATest::Always || t == ATest::GEqual || t == ATest::Greater || t == ATest::NotEqual;
  const V aref = set1(s.aref);
  const V fail_colour = s.afail == AFail::FbOnly || s.afail == AFail::RgbOnly ? ones : none;
  const V fail_depth = s.afail == AFail::ZbOnly ? ones : none;
  const V fail_keep = s.afail == AFail::RgbOnly && !f24 ? set1(0xff000000u) : none;
  const V datm = set1(s.datm ? 1 : 0);
  const Blend8 blend(s, f24);
  const bool over = s.blend_a == 0 && s.blend_b == 1 && s.blend_c == 0 && s.blend_d == 1;
  const V k80 = set1(0x80);
  int64_t z = z_io;
  for (int k = 0; k < n; k += 8) {
    const int m = std::min(8, n - k);
    const int x = x0 + k;
    const V c = load(col + k);
    const V fa = addresses(fr, x);
    V pass = _mm256_cmpgt_epi32(set1(static_cast<uint32_t>(m)), lane);
    V old = none;
    if constexpr (DATE) {
      old = gather32(W, fa);
      pass = _mm256_and_si256(pass, _mm256_cmpeq_epi32(_mm256_srli_epi32(old, 31), datm));
    }
    alignas(32) uint32_t zv[8], za[8];
    if constexpr (ZB != 0) {
      for (int j = 0; j < 8; ++j) {
        const int64_t zi = (z + dz * j) >> 16;
        zv[j] = zi < 0 ? 0 : zi > zmax ? static_cast<uint32_t>(zmax) : static_cast<uint32_t>(zi);
      }
      const V zav = addresses(zr, x);
      store(za, zav);
      if (zread) {
        V zd = ZB == 16 ? gather16(H, zav) : gather32(W, zav);
        if (ZB == 32 && z24) zd = _mm256_and_si256(zd, set1(0xffffff));
        const V zvv = load(zv);
        V ok = gt_u32(zvv, zd);
        if (!zgreater) ok = _mm256_or_si256(ok, _mm256_cmpeq_epi32(zvv, zd));
        pass = _mm256_and_si256(pass, ok);
      }
    }
    z += dz * m;

    V cmask = pass, zmask = zwrite ? pass : none, lane_keep = vkeep;
    if constexpr (ATE) {
      const V ca = _mm256_srli_epi32(c, 24);
      const V lt = _mm256_cmpgt_epi32(aref, ca), gt = _mm256_cmpgt_epi32(ca, aref);
      V ok = none;
      if (a_lt) ok = _mm256_or_si256(ok, lt);
      if (a_gt) ok = _mm256_or_si256(ok, gt);
      if (a_eq) ok = _mm256_or_si256(ok, _mm256_andnot_si256(_mm256_or_si256(lt, gt), ones));
      cmask = _mm256_and_si256(cmask, _mm256_or_si256(ok, fail_colour));
      zmask = _mm256_and_si256(zmask, _mm256_or_si256(ok, fail_depth));
      lane_keep = _mm256_or_si256(lane_keep, _mm256_andnot_si256(ok, fail_keep));
    }
    if (!colour) cmask = none;
    const unsigned cbits = static_cast<unsigned>(_mm256_movemask_ps(_mm256_castsi256_ps(cmask)));
    const unsigned zbits = static_cast<unsigned>(_mm256_movemask_ps(_mm256_castsi256_ps(zmask)));
    if (cbits) {
      V o = c;
      // The usual (Cs - Cd) * As + Cd leaves an opaque (0x80) source as it
      // is: no need of the old pixels when every one written is.
      bool blended = ABE;
      if (ABE && over) {
        const V as = _mm256_and_si256(cmask, _mm256_xor_si256(_mm256_srli_epi32(c, 24), k80));
        blended = !_mm256_testz_si256(as, as);
      }
      if (!DATE && (KEEP || blended)) old = gather32(W, fa);
      if (blended) o = blend.run(c, old);
      o = _mm256_or_si256(o, vfba);
      if constexpr (KEEP) o = _mm256_or_si256(_mm256_and_si256(old, lane_keep), _mm256_andnot_si256(lane_keep, o));
      alignas(32) uint32_t oa[8], faa[8];
      store(oa, o);
      store(faa, fa);
      for (unsigned bits = cbits; bits; bits &= bits - 1) {
        const int j = __builtin_ctz(bits);
        W[faa[j]] = oa[j];
      }
    }
    if constexpr (ZB != 0) {
      for (unsigned bits = zbits; bits; bits &= bits - 1) {
        const int j = __builtin_ctz(bits);
        if constexpr (ZB == 16)
          H[za[j]] = static_cast<uint16_t>(zv[j]);
        else
          W[za[j]] = z24 ? (W[za[j]] & 0xff000000) | zv[j] : zv[j];
      }
    }
  }
  z_io = z;
}

template <int ZB, bool ABE, bool KEEP, bool ATE>
WriteFn write_date(bool date) {
  return date ? write8<ZB, ABE, KEEP, ATE, true> : write8<ZB, ABE, KEEP, ATE, false>;
}
template <int ZB, bool ABE, bool KEEP>
WriteFn write_ate(bool ate, bool date) {
  return ate ? write_date<ZB, ABE, KEEP, true>(date) : write_date<ZB, ABE, KEEP, false>(date);
}
template <int ZB, bool ABE>
WriteFn write_keep(bool keep, bool ate, bool date) {
  return keep ? write_ate<ZB, ABE, true>(ate, date) : write_ate<ZB, ABE, false>(ate, date);
}
template <int ZB>
WriteFn write_abe(bool abe, bool keep, bool ate, bool date) {
  return abe ? write_keep<ZB, true>(keep, ate, date) : write_keep<ZB, false>(keep, ate, date);
}

}  // namespace

ShadeFn pick_shade(const DrawState& s, bool linear, bool gouraud) {
  if (s.tfx != Tfx::Modulate && s.tfx != Tfx::Decal) return nullptr;
  if (s.fst) return gouraud ? shade_fog<true, true>(s.fge, linear) : shade_fog<true, false>(s.fge, linear);
  return gouraud ? shade_fog<false, true>(s.fge, linear) : shade_fog<false, false>(s.fge, linear);
}

WriteFn pick_write(const DrawState& s, int zbuf) {
  if (psm_bits(s.fpsm) != 32) return nullptr;
  const bool f24 = s.fpsm == Psm::CT24 || s.fpsm == Psm::Z24;
  const bool ate = s.ate && s.atst != ATest::Always;
  const bool date = s.date && !f24;  // a 24-bit frame has no alpha to test
  const bool keep = f24 || s.fbmsk != 0 || (ate && s.afail == AFail::RgbOnly);
  switch (zbuf) {
    case 0:
      return write_abe<0>(s.abe, keep, ate, date);
    case 16:
      return write_abe<16>(s.abe, keep, ate, date);
    default:
      return write_abe<32>(s.abe, keep, ate, date);
  }
}

}  // namespace gs::wide

#if defined(__clang__)
#pragma clang attribute pop
#else
#pragma GCC pop_options
#endif
