/*
 * Draws the collision grid and the hit triangles over the picture, and prints grid coordinates. A
 * hit entry's strips are unpacked into VU0 data memory, projected by StTriFloat, filtered by
 * facing and clipping, and handed as edges to Lines, which batches them in the scratchpad and
 * sends them to the GIF. Grid lines reach Lines straight from computed corners. Drawing relies on
 * HitMapInfo and does nothing while that holds no grid; it overwrites the scratchpad, and for
 * triangles VU0 data memory too.
 */
#include "world/raycrsdeb.h"

#include <cstring>

#include "platform/dma/libdma.h"
#include "platform/ee/arith.h"
#include "platform/graph/libgraph.h"
#include "platform/vu/libvu.h"
#include "render/gspacket.h"
#include "render/hitgrid.h"
#include "system/debugtext.h"
#include "system/gamework.h"
#include "world/raycrs.h"
#include "world/tmddraw.h"

alignas(16) u8 vu0mem_image[4096];

namespace {

constexpr int kHalfU64 = 1024;  // the packet's two alternating halves of the scratchpad, 8 KB each
constexpr int kLinesPerHalf = 160;
constexpr int kVu0Qwords = 256;

// Lines on the GIF, built in the scratchpad and sent a half at a time.
class Lines {
 public:
  explicit Lines(u8 r, u8 g, u8 b) {
    colour_.R = r;
    colour_.G = g;
    colour_.B = b;
    colour_.A = 0x80;
    colour_.Q = 1.0f;
    // The first four 64-bit words of a half stay free for the DMA tag and the GIF tag, which flush
    // writes once the line count is known.
    q_ = gspk::scratchpad() + 4;
  }
  ~Lines() { flush(); }
  Lines(const Lines&) = delete;
  Lines& operator=(const Lines&) = delete;

  // Two projected points (vu0_RotTransPers2); false when one is off the area.
  bool add(const int* s0, const int* s1) {
    // A line is dropped whole, not cut at the border, when either end is off the area.
    if (clipped(s0) || clipped(s1)) return false;
    *q_++ = gspk::reg(colour_);
    // The points are in 12.4 already.
    *q_++ = gspk::xyz(s0[0], s0[1], s0[2]);
    *q_++ = gspk::xyz(s1[0], s1[1], s1[2]);
    if (++n_ == kLinesPerHalf) flush();
    return true;
  }

  static bool clipped(const int* s) {
    float v[4] = {s[0] / 16.0f, s[1] / 16.0f, static_cast<float>(s[2]), static_cast<float>(s[3])};
    return VertClip(v) != 0;
  }

 private:
  void flush() {
    if (n_ == 0) return;
    u64* const pkt = gspk::scratchpad() + half_ * kHalfU64;
    // Each line takes three 64-bit words. Five lines make 15, so one zero is added and the tag
    // counts 1 + 8 quadwords; four lines make 12 and need no padding.
    if ((3 * n_) & 1) *q_++ = 0;  // the register list ends on a whole quadword
    u64* p = gspk::dma_tag(pkt, gspk::DMA_END, 1 + (3 * n_ + 1) / 2);
    sceGsPrim prim{};
    prim.PRIM = 1;  // lines
    gspk::gif_reglist(p, n_, true, gspk::reg(prim), gspk::regs(SCE_GS_RGBAQ, SCE_GS_XYZ2, SCE_GS_XYZ2));
    sceDmaSend(sceDmaGetChan(SCE_DMA_GIF), gspk::scratchpad_dma(pkt));
    // Waits for the transfer to end, so no half is still being read when it is filled again.
    sceGsSyncPath(0, 0);
    half_ ^= 1;
    q_ = gspk::scratchpad() + half_ * kHalfU64 + 4;
    n_ = 0;
  }

  sceGsRgbaq colour_{};
  u64* q_;
  int half_ = 0;
  int n_ = 0;
};

float* vu0_data(int qword) { return ee_ptr<float>(vu::kVu0Data + 16 * qword); }

int sat_int(float f) {
  if (!(f == f)) return 0;
  // 2147483520 is the largest float below 2 to the 31st, so the final cast meets only values an
  // int can hold.
  if (f >= 2147483520.0f) return 2147483647;
  if (f <= -2147483648.0f) return -2147483647 - 1;
  return static_cast<int>(f);
}

}  // namespace

void vu0_RotTransPers2(int* out, FMATRIX m0, float* in) {
  // The input has three floats; w must be 1 for the matrix's translation to apply.
  FVECTOR v = {in[0], in[1], in[2], 1.0f};
  IVECTOR r;
  sceVu0RotTransPers(r, m0, v, 1);
  std::memcpy(out, r, sizeof r);
}

void SetVu0MemImage() {
  sceGsSyncPath(0, 0);
  std::memcpy(vu0mem_image, vu0_data(0), sizeof vu0mem_image);
}

void StTriFloat(int* out, FMATRIX m0, int n) {
  const float* base = vu0_data(0);
  // Quadword 0 holds the base point, so at most 255 points fit in the 256 quadwords.
  for (int i = 0; i < n && i + 1 < kVu0Qwords; ++i) {
    const auto* off = reinterpret_cast<const s32*>(vu0_data(i + 1));
    float p[3];
    for (int k = 0; k < 3; ++k) p[k] = base[k] + off[k] / 16.0f;
    vu0_RotTransPers2(out + 4 * i, m0, p);
  }
}

void DrawHitPol(u32* prim) {
  // prim[0] of 0 marks an entry without polygons; prim[1] is the polygon data's offset from the
  // grid's start.
  if (prim == nullptr || prim[0] == 0 || !HitMapInfo.prim_top) return;
  const u8* poly = ee_ptr<u8>(HitMapInfo.prim_top.raw() + prim[1]);
  Lines lines(0, 255, 255);
  std::memcpy(vu0_data(0), poly + HIT_POLY_BASE, 12);
  const u8* rec = poly + HIT_POLY_STRIPS;
  // The step includes padding and trailer: 5 vertices take 4 + 30 + 2 + 20 = 56 bytes. The first
  // word that is not a strip code ends the walk.
  for (u32 code; std::memcpy(&code, rec, 4), hit_is_strip(code); rec += hit_strip_bytes(hit_strip_count(code))) {
    // The strip unpacked into VU0's data memory, one vertex a quadword.
    const int n = hit_strip_count(code) < kVu0Qwords ? hit_strip_count(code) : kVu0Qwords - 1;
    for (int k = 0; k < n; ++k) {
      s16 off[3];
      std::memcpy(off, rec + 4 + 6 * k, sizeof off);
      auto* q = reinterpret_cast<s32*>(vu0_data(k + 1));
      for (int c = 0; c < 3; ++c) q[c] = off[c];
    }
    int scr[kVu0Qwords][4];
    StTriFloat(&scr[0][0], GameGbl.wsm, n);
    for (int k = 2; k < n; ++k) {
      float s[3][4];
      for (int v = 0; v < 3; ++v) {
        for (int c = 0; c < 2; ++c) s[v][c] = scr[k - 2 + v][c] / 16.0f;
      }
      const float nclip = CalcNClip(s[0], s[1], s[2]);
      // Winding alternates along a strip, so the wanted sign flips with k. Triangles of no area
      // are dropped for either parity.
      if ((k & 1) ? nclip >= 0.0f : nclip <= 0.0f) continue;
      // All three corners are tested first; otherwise add could draw one edge of a triangle and
      // refuse the others.
      if (Lines::clipped(scr[k - 2]) || Lines::clipped(scr[k - 1]) || Lines::clipped(scr[k])) continue;
      lines.add(scr[k - 2], scr[k - 1]);
      lines.add(scr[k - 1], scr[k]);
      lines.add(scr[k], scr[k - 2]);
    }
  }
}

void DrawHitBlock(float* posi) {
  if (!HitMapInfo.prim_top) return;
  DrawHitPol(ts_hpmk(HitMapInfo.prim_top, posi[0], posi[1], posi[2]));
}

void DrawBlockGrid() {
  const HITMAPINFO& g = HitMapInfo;
  if (!g.prim_top || g.gdw <= 0 || g.gdh <= 0) return;
  Lines lines(255, 255, 0);
  auto corner = [&](int i, int j, int k, int* out) {
    float p[3] = {g.stx + static_cast<float>(i) * g.gdw, g.sty + static_cast<float>(j) * g.gdh,
                  g.stz + static_cast<float>(k) * g.gdw};
    vu0_RotTransPers2(out, GameGbl.wsm, p);
  };
  // The bounds are inclusive because n cells have n + 1 borders: 4 by 3 cells give 5 + 4 = 9 lines
  // per level.
  for (int j = 0; j <= g.gdy; ++j) {
    int a[4], b[4];
    for (int k = 0; k <= g.gdz; ++k) {
      corner(0, j, k, a);
      corner(g.gdx, j, k, b);
      lines.add(a, b);
    }
    for (int i = 0; i <= g.gdx; ++i) {
      corner(i, j, 0, a);
      corner(i, j, g.gdz, b);
      lines.add(a, b);
    }
  }
}

void rvMonPirHit(float* posi) {
  const HITMAPINFO& g = HitMapInfo;
  const float x = posi[0] - g.stx, y = posi[1] - g.sty, z = posi[2] - g.stz;
  UgPrint(1, 1, 22, scr_p[1], const_cast<char*>("PIR posi X:%f Y:%f Z:%f"), static_cast<double>(x),
          static_cast<double>(y), static_cast<double>(z));
  UgPrint(1, 1, 23, scr_p[1], const_cast<char*>("PIR block X:%f Y:%f Z:%f"),
          static_cast<double>(ee_fdiv(x, static_cast<float>(g.gdw))),
          static_cast<double>(ee_fdiv(y, static_cast<float>(g.gdh))),
          static_cast<double>(ee_fdiv(z, static_cast<float>(g.gdw))));
}

int TestHitPoly() {
  const OBJWORK* hero = GameGbl.pirwen;
  if (hero == nullptr) return 0;
  const HITMAPINFO& g = HitMapInfo;
  // The cast truncates toward zero, so half a cell before the origin also gives 0, as does having
  // no hero.
  return sat_int(ee_fdiv(hero->posi[0] - g.stx, static_cast<float>(g.gdw)));
}
