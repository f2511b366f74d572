// Shaded lines: each line two vertices (RGBAQ, XYZF2), written at the
// record's write position, which the packet's tag closes afterwards.
#pragma once

#include "effects/framework/cvgifpacket.h"
#include "effects/framework/cvtypes.h"
#include "effects/framework/cvvu0.h"
#include "platform/ee/memory.h"

class CLines {
 public:
  // One vertex: packed RGBAQ, then XYZF2.
  struct REGS {
    CIVector rgba;
    CIVector xyz;
  };
  static constexpr u64 GIF_REGS = 0x41;  // RGBAQ, XYZF2
  static constexpr int GIF_NREG = 2;
  static constexpr u64 PRIM = 0x249;  // line, Gouraud, blended, context 2

  EEPtr<REGS> m_regs;  // the next vertex

  void Open(CGifPacket* pp) { m_regs = EEPtr<REGS>::from_raw(ee_addr(pp->Buffer())); }
  // The line p0 (colour c0) to p1 (c1) projected through m. False, and the
  // write position kept, when a coordinate does not fit the GS's range or
  // both ends lie outside the window; the line's 64 bytes at the write
  // position are written either way.
  bool MakePacket(CFMatrix* m, CFVector* p0, CIVector* c0, CFVector* p1, CIVector* c1) {
    const __m128i a = Project(*m, *p0), b = Project(*m, *p1);
    // Written whatever the tests say, and kept only when they pass: the
    // lines' culling goes either way at random.
    REGS* v = m_regs;
    const __m128i xyz = _mm_set_epi32(0, -1, -1, -1);
    _mm_storeu_si128(reinterpret_cast<__m128i*>(&v[0].xyz), _mm_and_si128(a, xyz));
    _mm_storeu_si128(reinterpret_cast<__m128i*>(&v[1].xyz), _mm_and_si128(b, xyz));
    v[0].rgba = *c0;
    v[1].rgba = *c1;
    const int drawn = InRange(a) & InRange(b) & (InWindow(a) | InWindow(b));
    m_regs = v + 2 * drawn;
    return drawn != 0;
  }
  // Closes the lines written since Open under one tag; nothing when none.
  void Close(CGifPacket* pp);

 private:
  // The point in 12.4 fixed point, as cvRotTransPers gives it.
  static __m128i Project(const CFMatrix& m, const CFVector& p) {
    const __m128 h = cv_vu0::Apply(m, p);
    return _mm_cvttps_epi32(cv_vu0::Clamp(_mm_mul_ps(h, cv_vu0::Scale(h, 16.0f)), -2147483648.0f, 2147483520.0f));
  }
  // 1 when X and Y fit 16 bits and the Z word's 16 bits above its fraction.
  static int InRange(__m128i p) {
    const __m128i hi = _mm_set_epi32(0x7fffffff, 0xfffff, 0xffff, 0xffff);
    const __m128i bad = _mm_or_si128(_mm_cmpgt_epi32(_mm_setzero_si128(), p), _mm_cmpgt_epi32(p, hi));
    return (_mm_movemask_ps(_mm_castsi128_ps(bad)) & 7) == 0 ? 1 : 0;
  }
  // 1 inside the guard window x 0x6801 to 0x97ff, y 0x7501 to 0x8aff.
  static int InWindow(__m128i p) {
    const __m128i lo = _mm_set_epi32(0, 0, 0x7500, 0x6800), hi = _mm_set_epi32(0, 0, 0x8b00, 0x9800);
    const __m128i in = _mm_and_si128(_mm_cmpgt_epi32(p, lo), _mm_cmpgt_epi32(hi, p));
    return (_mm_movemask_ps(_mm_castsi128_ps(in)) & 3) == 3 ? 1 : 0;
  }
};
static_assert(sizeof(CLines) == 4 && sizeof(CLines::REGS) == 32);
