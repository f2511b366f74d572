/*
 * Turns the boss's balls into a surface and draws it: a density field is summed over a grid, the
 * cells that the threshold meta_disp cuts become triangle strips, and the strips go to the GIF in
 * packets. dvDrawMetaSubSub spreads one build over four calls, two that fill the halves of the
 * grid and two that polygonise them. The stages hand over through next_mb, next_meta_pos, next_ms
 * and next_i in the boss work, so they must run in order. Strips are built in one of two arrays
 * and disp_ms flips only when a build is complete. Drawing is separate and works from whatever
 * strip array it is given.
 */
#include "bosses/dvmetaball.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>

#include "bosses/dvgif.h"
#include "platform/dma/libdma.h"
#include "platform/ee/arith.h"
#include "platform/kernel/kernel.h"
#include "render/gspacket.h"
#include "render/packet.h"
#include "system/gamework.h"

// Twelve pairs of corners, one pair per cell edge, each stored as corner number times 4: the first
// pair, 16 and 20, is the edge from corner 4 to corner 5. The numbering is that of corner_offsets.
// The order of the pairs also decides the order of the points in a strip.
const int dvMetaEdgeOrder[24] = {16, 20, 0, 16, 4, 20, 0, 4, 16, 28, 20, 24, 0, 12, 4, 8, 24, 28, 12, 28, 8, 24, 8, 12};

namespace {

// With neither bit set the point is above the threshold; polygonise and dvCalcMetaPoint3 both rely
// on 0 meaning that.
constexpr int kBelow = 2;    // mac_status: below the threshold
constexpr int kAtLevel = 1;  // mac_status: at it
constexpr int kCellEdges = 12;

int ball_count(const dvBoss01Data* w) { return std::clamp(w->meta_num, 0, DV_META_BALLS); }

// ---- The grid.

// v truncated toward zero, kept well inside the integer range.
int64_t trunc_coord(float v) {
  // Converting a float beyond the integer range is undefined, so far values are capped first. The
  // negated tests also catch NaN, which fails any comparison and so becomes -kFar.
  constexpr float kFar = 1.0e9f;
  if (!(v > -kFar)) return static_cast<int64_t>(-kFar);
  if (!(v < kFar)) return static_cast<int64_t>(kFar);
  return static_cast<int64_t>(v);
}

// Shrinks the largest count until the grid fits the buffer; the x count
// stays even, every count at least 2.
void clip_counts(int64_t c[3]) {
  // Each round cuts the largest count to what the other two leave room for. With room for 1100
  // points, counts of 20, 10 and 10 give 1100 / 100 = 11 for x, made even as 10, and 1000 points
  // fit.
  for (int round = 0; round < 4 && c[0] * c[1] * c[2] > DV_META_GRID_POINTS; ++round) {
    const int a = static_cast<int>(std::max_element(c, c + 3) - c);
    const int64_t others = c[(a + 1) % 3] * c[(a + 2) % 3];
    int64_t v = std::max<int64_t>(2, DV_META_GRID_POINTS / others);
    if (a == 0) v &= ~int64_t{1};
    c[a] = std::max<int64_t>(2, v);
  }
}

// ---- Polygonising.

struct Pass {
  int strips = 0, points = 0;
};

// The corner offsets of the cell at index 0 in a grid of jmax x kmax slices.
void corner_offsets(int jmax, int kmax, int off[8]) {
  // Grid points are stored with k running fastest, then j, then i. For slices of 4 x 5 the slice
  // step is 20, and corner 6, one step along all three axes, is at 20 + 5 + 1 = 26.
  const int slice = jmax * kmax;
  off[0] = 0;
  off[1] = slice;
  off[2] = slice + 1;
  off[3] = 1;
  off[4] = kmax;
  off[5] = slice + kmax;
  off[6] = slice + kmax + 1;
  off[7] = kmax + 1;
}

// Polygonises slices i0 to i1 - 1 into the strips from w->next_ms on,
// while the buffer being built has room.
Pass polygonise(dvBoss01Data* w, int i0, int i1) {
  Pass pass;
  const int jmax = w->meta_j_max, kmax = w->meta_k_max;
  if (jmax < 2 || kmax < 2) return pass;
  int off[8];
  corner_offsets(jmax, kmax, off);
  const float t = w->meta_disp;
  dvMetaBlockData* grid = w->mb;
  dvMetaStrip* out = w->next_ms;
  // Both passes of a build share one strip array, so the second gets only what the first left
  // over.
  const int room = DV_META_STRIPS - w->meta_n_strip;
  dvMetaPos mp[kCellEdges];
  // A cell at slice i also reads slice i + 1, so i1 may be at most meta_i_max - 1 and that further
  // slice must already be filled.
  for (int i = i0; i < i1; ++i) {
    for (int j = jmax - 2; j >= 0; --j) {
      for (int k = kmax - 2; k >= 0; --k) {
        dvMetaBlockData* base = grid + (static_cast<ptrdiff_t>(i) * jmax + j) * kmax + k;
        dvMetaBlockData* c[8];
        // The AND keeps kBelow only if all eight corners are below, and the OR stays 0 only if all
        // eight are above. Other cells may hold a piece of the surface.
        int all = ~0, any = 0;
        for (int n = 0; n < 8; ++n) {
          c[n] = base + off[n];
          all &= c[n]->mac_status;
          any |= c[n]->mac_status;
        }
        // Wholly below, or wholly above (no edge crossed).
        if ((all & kBelow) || any == 0) continue;
        const int n = dvCalcMetaPoint3(t, mp, c, dvMetaEdgeOrder);
        if (n < 3 || n > DV_STRIP_POINTS) continue;  // a cell of more crossings than a strip holds is left out
        if (pass.strips >= room) continue;
        // Five points in edge order need not form a proper strip. The list points into mp, so the
        // swaps rearrange mp itself, and the copy below picks the points up in their new order.
        if (n == 5) {
          dvMetaPos* list[5];
          int m = 0;
          for (dvMetaPos& p : mp) {
            if (p.flg) list[m++] = &p;
          }
          dvMetaReorderFive(list);
        }
        dvCopyMetaStripData(out, mp);
        ++out;
        ++pass.strips;
        pass.points += n;
      }
    }
  }
  // The next pass appends behind these strips.
  w->next_ms = out;
  return pass;
}

// meta_n_strip adds up over the two passes because the room left in the array is worked out from
// it.
void end_pass(dvBoss01Data* w, const Pass& p) {
  w->meta_n_strip += p.strips;
  w->meta_n_poly = p.points;
}

// ---- Drawing.

constexpr float kHighlight[3] = {0.5f, 1.0f, 0.5f};
constexpr float kFixedLight[3] = {1.5f, -1.5f, 0.5f};

using gspk::fbits;

// A zero vector comes back as zero instead of dividing by zero; as a light it leaves only the
// ambient part of the shade.
void unit3(float out[3], const float* v) {
  const float len = std::sqrt(v[0] * v[0] + v[1] * v[1] + v[2] * v[2]);
  const float k = len > 0.0f ? 1.0f / len : 0.0f;
  for (int i = 0; i < 3; ++i) out[i] = v[i] * k;
}

void put(dvQWdata*& q, u32 a, u32 b, u32 c, u32 d) {
  q->ul32[0] = a;
  q->ul32[1] = b;
  q->ul32[2] = c;
  q->ul32[3] = d;
  ++q;
}

// Sends the packet at half h of the scratchpad: the previous transfer is
// awaited first.
void send_half(int h, u32 qwc) {
  // The first quadword of the half is reserved for the DMA tag. Waiting here, just before the
  // send, lets the caller fill one half while the other is still being transferred.
  dvQWdata* top = ee_ptr<dvQWdata>(static_cast<u32>(DV_META_PACKET_ADDR[h]));
  gspk::dma_tag(reinterpret_cast<u64*>(top), gspk::DMA_END, static_cast<int>(qwc));
  FlushCache(0);
  sceDmaSync(DmaChGIF, 0, 0);
  DmaChGIF->chcr |= 0x40;
  sceDmaSend(DmaChGIF, static_cast<u32>(DV_META_PACKET_ADDR[h]) | 0x80000000u);
}

void draw_strips(FVECTOR org_pos, FVECTOR rot, const dvMetaStrip* mpp, int n_strip, const float* color0,
                 const float* lvec, bool textured, u64 prim) {
  // Only positions go through the matrices. Normals are used as stored, so the light direction is
  // relative to the unrotated model.
  FMATRIX m, proj;
  sceVu0UnitMatrix(m);
  sceVu0RotMatrix(m, m, rot);
  sceVu0TransMatrix(m, m, org_pos);
  sceVu0MulMatrix(proj, GameGbl.wsm, m);
  float light[3];
  unit3(light, lvec);
  const int regs_per_vertex = textured ? 3 : 2;
  const int nreg = textured ? 3 : 2;
  const u64 regs = textured ? DV_META_REGS_TEX : DV_META_REGS_FLAT;
  int half = 0, s = 0;
  while (s < n_strip) {
    dvQWdata* const top = ee_ptr<dvQWdata>(static_cast<u32>(DV_META_PACKET_ADDR[half]));
    dvQWdata* q = top + 1;
    u32 qwc = 0;
    int in_packet = 0;
    u64* last_tag = nullptr;
    // s runs on across packets: a strip that does not fit is not consumed and becomes the first
    // candidate for the next packet.
    for (; s < n_strip && in_packet < DV_META_PACKET_STRIPS; ++s) {
      const dvMetaStrip& st = mpp[s];
      if (st.num < 3 || st.num > DV_STRIP_POINTS) continue;
      // A textured packet takes only the strips that fit its half.
      const u32 need = 1 + static_cast<u32>(regs_per_vertex * st.num);
      // A strip takes one tag plus its registers: a textured strip of 4 points needs 1 + 3 * 4 =
      // 13 quadwords, a flat one 1 + 2 * 4 = 9. The extra 1 is the DMA tag.
      if (1 + qwc + need > DV_META_PACKET_QWC) break;
      last_tag = reinterpret_cast<u64*>(q);
      gspk::gif_tag(last_tag, st.num, false, true, prim, gspk::GIF_PACKED, nreg, regs);
      ++q;
      for (int v = 0; v < st.num; ++v) {
        FVECTOR p = {st.pos[v][0], st.pos[v][1], st.pos[v][2], 1.0f};
        IVECTOR iv;
        sceVu0RotTransPers(iv, proj, p, 1);
        const float* nv = st.norm[v];
        const float d = std::max(0.0f, nv[0] * light[0] + nv[1] * light[1] + nv[2] * light[2]);
        // Four squarings make a narrow highlight: d = 0.9 gives 0.81, 0.656, 0.430 and finally
        // about 0.185.
        float sp = d * d;
        sp *= sp;
        sp *= sp;
        sp *= sp;  // d to the 16th
        if (textured) {
          // The normal serves as the texture coordinate, moved from -1..1 to 0..1, so a component
          // of 0 samples the middle. S and T are multiplied by Q beforehand because the GS divides
          // them by it.
          const float qq = ee_fdiv(16.0f, static_cast<float>(iv[3]));
          put(q, fbits((nv[0] + 1.0f) * 0.5f * qq), fbits((nv[1] + 1.0f) * 0.5f * qq), fbits(qq), 0);
        }
        put(q, static_cast<u32>(dvMetaShade(d, sp, color0[0], kHighlight[0])),
            static_cast<u32>(dvMetaShade(d, sp, color0[1], kHighlight[1])),
            static_cast<u32>(dvMetaShade(d, sp, color0[2], kHighlight[2])), 0x80);
        put(q, static_cast<u32>(iv[0]), static_cast<u32>(iv[1]), static_cast<u32>(iv[2]), 0);
      }
      qwc += need;
      ++in_packet;
    }
    if (last_tag == nullptr) continue;  // nothing left that draws
    // The packet's last tag ends the packet.
    reinterpret_cast<sceGifTag*>(last_tag)->EOP = 1;
    send_half(half, qwc);
    half ^= 1;
  }
  // On return the last transfer is finished, so both halves may be reused.
  sceDmaSync(DmaChGIF, 0, 0);
}

}  // namespace

// ---- The schedule.

void dvDrawMetaSubSub(OBJWORK* objw) {
  dvBoss01Data* w = dvBoss01Work(objw);
  switch (w->meta_draw_now) {
    case 0:
      dvDrawMetaSub10(objw);
      w->meta_draw_now = 1;
      break;
    case 1:
      dvDrawMetaSub11(objw);
      w->meta_draw_now = 2;
      break;
    case 2:
      // Builds into the array that is not on display. With disp_ms 0 that is ms1, and the flip in
      // the last stage then selects it.
      w->next_ms = w->disp_ms ? w->ms0 : w->ms1;
      w->next_i = 0;
      w->meta_n_strip = 0;
      dvDrawMetaSub14(objw);
      w->meta_draw_now = 3;
      break;
    case 3:
      dvDrawMetaSub17(objw);
      // Published together with the flip, since meta_n_strip itself restarts from 0 during the
      // next build.
      w->meta_n_strip_ok = w->meta_n_strip;
      w->disp_ms ^= 1;
      w->meta_draw_now = 0;
      break;
    default:
      break;
  }
}

void dvMetaGridBounds(dvBoss01Data* w, FVECTOR lo_out) {
  const int n = ball_count(w);
  float lo[3] = {0, 0, 0}, hi[3] = {0, 0, 0};
  for (int b = 0; b < n; ++b) {
    const dvMetaData& m = w->meta[b];
    for (int a = 0; a < 3; ++a) {
      const float l = m.dpos[a] - m.rr, h = m.dpos[a] + m.rr;
      // The first ball seeds the box; starting from zero would force the origin into it.
      if (b == 0 || l < lo[a]) lo[a] = l;
      if (b == 0 || h > hi[a]) hi[a] = h;
    }
  }
  const float div[3] = {w->meta_div_x, w->meta_div_y, w->meta_div_z};
  int64_t c[3];
  for (int a = 0; a < 3; ++a) {
    // Both ends are pushed outward to multiples of the step. With a step of 20, a box from -130 to
    // 130 becomes -160 to 140, and the count is 300 / 20 + 2 = 17, which x rounds up to 18.
    const int64_t s = std::max<int64_t>(1, trunc_coord(div[a]));
    int64_t v = trunc_coord(hi[a]);
    const int64_t h = v - std::llabs(v % s) + s;
    v = trunc_coord(lo[a]);
    const int64_t l = v - std::llabs(v % s) - s;
    lo_out[a] = static_cast<float>(l);
    c[a] = trunc_coord((static_cast<float>(h) - static_cast<float>(l)) / std::max(div[a], 1.0f)) + 2;
  }
  lo_out[3] = 1.0f;
  // x must be even because the stages fill and polygonise meta_i_max / 2 slices at a time.
  if (c[0] & 1) ++c[0];
  clip_counts(c);
  w->meta_i_max = static_cast<int>(c[0]);
  w->meta_j_max = static_cast<int>(c[1]);
  w->meta_k_max = static_cast<int>(c[2]);
}

// The bounds are worked out only in this stage; the later ones reuse its counts, which also set
// the stride of the grid, so they must not change during a build.
void dvDrawMetaSub10(OBJWORK* objw) {
  dvBoss01Data* w = dvBoss01Work(objw);
  FVECTOR lo, end;
  dvMetaGridBounds(w, lo);
  FVECTOR ds = {w->meta_div_x, w->meta_div_y, w->meta_div_z, 0.0f};
  int max[3] = {w->meta_i_max / 2, w->meta_j_max, w->meta_k_max};
  w->next_mb = dvCalcDensity3(lo, w->meta, ball_count(w), w->mb, w->meta_disp, ds, max, end);
  // Only x moves on. The second half covers the same y and z range, so those restart from the low
  // corner.
  w->next_meta_pos[0] = end[0];
  w->next_meta_pos[1] = lo[1];
  w->next_meta_pos[2] = lo[2];
  w->next_meta_pos[3] = 1.0f;
}

void dvDrawMetaSub11(OBJWORK* objw) {
  dvBoss01Data* w = dvBoss01Work(objw);
  FVECTOR end;
  FVECTOR ds = {w->meta_div_x, w->meta_div_y, w->meta_div_z, 0.0f};
  int max[3] = {w->meta_i_max / 2, w->meta_j_max, w->meta_k_max};
  w->next_mb = dvCalcDensity3(w->next_meta_pos, w->meta, ball_count(w), w->next_mb, w->meta_disp, ds, max, end);
  w->next_meta_pos[0] = end[0];
}

// The last cells of this half read the first slice that dvDrawMetaSub11 filled, so both density
// stages must come first.
void dvDrawMetaSub14(OBJWORK* objw) {
  dvBoss01Data* w = dvBoss01Work(objw);
  const int half = w->meta_i_max / 2;
  const Pass p = polygonise(w, w->next_i, half);
  end_pass(w, p);
  w->next_i = half;
}

void dvDrawMetaSub17(OBJWORK* objw) {
  dvBoss01Data* w = dvBoss01Work(objw);
  // Stops one short of the last slice, which has no neighbour beyond it. With 18 slices the two
  // passes cover cells 0 to 8 and 9 to 16.
  const Pass p = polygonise(w, w->meta_i_max / 2, w->meta_i_max - 1);
  end_pass(w, p);
}

// ---- The field.

dvMetaBlockData* dvCalcDensity3(FVECTOR min, dvMetaData* mm, int meta_num, dvMetaBlockData* mbc, float disp, FVECTOR ds,
                                int max[3], FVECTOR p_pos) {
  struct Ball {
    float x, y, z, rr2, inv_rr2;
  };
  Ball balls[DV_META_BALLS];
  const int n = std::clamp(meta_num, 0, DV_META_BALLS);
  for (int b = 0; b < n; ++b) {
    const float rr = mm[b].rr;
    balls[b] = {mm[b].dpos[0], mm[b].dpos[1], mm[b].dpos[2], rr * rr, rr > 0.0f ? 1.0f / (rr * rr) : 0.0f};
  }
  float p[3] = {min[0], min[1], min[2]};
  for (int i = 0; i < max[0]; ++i, p[0] += ds[0]) {
    p[1] = min[1];
    for (int j = 0; j < max[1]; ++j, p[1] += ds[1]) {
      p[2] = min[2];
      // The balls that reach the line of this row at all, in ball order: a
      // ball the line passes outside adds nothing to any of its points.
      int row[DV_META_BALLS];
      int in_row = 0;
      for (int b = 0; b < n; ++b) {
        const float dx = p[0] - balls[b].x, dy = p[1] - balls[b].y;
        if (dx * dx + dy * dy < balls[b].rr2) row[in_row++] = b;
      }
      for (int k = 0; k < max[2]; ++k, p[2] += ds[2]) {
        float dens = 0.0f, nx = 0.0f, ny = 0.0f, nz = 0.0f;
        for (int r = 0; r < in_row; ++r) {
          const Ball& ball = balls[row[r]];
          const float dx = p[0] - ball.x, dy = p[1] - ball.y, dz = p[2] - ball.z;
          const float d2 = dx * dx + dy * dy + dz * dz;
          // Only balls whose radius the point lies inside.
          if (!(d2 < ball.rr2)) continue;
          // The weight is 1 at the centre and falls smoothly to 0 at the radius; halfway out it is
          // 0.75 squared, 0.5625.
          const float f = 1.0f - d2 * ball.inv_rr2;  // 1 - (d / rr)^2
          const float wgt = f * f;
          dens += wgt;
          // At the exact centre there is no outward direction, so the ball adds density but
          // nothing to the normal.
          if (d2 > 0.0f) {
            const float k = wgt / std::sqrt(d2);
            nx += dx * k;
            ny += dy * k;
            nz += dz * k;
          }
        }
        dvMetaBlockData& o = *mbc++;
        o.pos[0] = p[0];
        o.pos[1] = p[1];
        o.pos[2] = p[2];
        o.pos[3] = 1.0f;
        o.density = dens;
        const float diff = dens - disp;
        o.mac_status = (diff == 0.0f ? kAtLevel : 0) | (diff < 0.0f ? kBelow : 0);
        const float len2 = nx * nx + ny * ny + nz * nz;
        const float inv = len2 > 0.0f ? 1.0f / std::sqrt(len2) : 0.0f;
        o.normal[0] = nx * inv;
        o.normal[1] = ny * inv;
        o.normal[2] = nz * inv;
        o.normal[3] = 0.0f;
      }
    }
  }
  // The x where the next block of slices begins, so a second call continues the grid without a
  // gap.
  p_pos[0] = min[0] + static_cast<float>(max[0]) * ds[0];
  p_pos[1] = p[1];
  p_pos[2] = p[2];
  p_pos[3] = 1.0f;
  return mbc;
}

int dvCalcMetaPoint3(float disp, dvMetaPos mp[12], dvMetaBlockData* mb[8], const int order[24]) {
  int n = 0;
  for (int e = 0; e < kCellEdges; ++e) {
    dvMetaPos& out = mp[e];
    // Cleared for each edge because the caller reuses mp from cell to cell.
    out.flg = 0;
    const dvMetaBlockData& a = *mb[order[2 * e] / 4];
    const dvMetaBlockData& b = *mb[order[2 * e + 1] / 4];
    if (a.mac_status == 0 && b.mac_status == 0) continue;
    if ((a.mac_status & kBelow) && (b.mac_status & kBelow)) continue;
    const float span = b.density - a.density;
    // Both corners at the threshold: the edge's midpoint.
    const float u = span == 0.0f ? 0.5f : (disp - a.density) / span;
    for (int c = 0; c < 4; ++c) {
      out.pos[c] = a.pos[c] + (b.pos[c] - a.pos[c]) * u;
      out.norm[c] = a.normal[c] + (b.normal[c] - a.normal[c]) * u;
    }
    out.flg = 1;
    ++n;
  }
  return n;
}

void dvCopyMetaStripData(dvMetaStrip* pms, dvMetaPos mp[12]) {
  int n = 0;
  for (int e = 0; e < kCellEdges && n < DV_STRIP_POINTS; ++e) {
    if (!mp[e].flg) continue;
    for (int c = 0; c < 4; ++c) {
      pms->pos[n][c] = mp[e].pos[c];
      pms->norm[n][c] = mp[e].norm[c];
    }
    ++n;
  }
  pms->num = n;
}

// Two crossings that share a coordinate normally lie on the same face of the cell. Exact
// comparison works because interpolating between equal coordinates returns that same value.
int dvCheckMetaPos(dvMetaPos* mmp1, dvMetaPos* mmp2) {
  int n = 0;
  for (int c = 0; c < 3; ++c) n += mmp1->pos[c] == mmp2->pos[c];
  return n;
}

void dvChangeMetaPos(dvMetaPos* mmp1, dvMetaPos* mmp2) {
  for (int c = 0; c < 4; ++c) {
    std::swap(mmp1->pos[c], mmp2->pos[c]);
    std::swap(mmp1->norm[c], mmp2->norm[c]);
  }
}

// Puts a five-sided outline into zigzag order. The two points sharing a face with point 0 go to
// slots 1 and 2, and slot 3 must then continue from slot 1, so a point found beside slot 2 is
// moved to slot 4. The first swap touches only slots below s[1], so that index still holds for the
// second.
void dvMetaReorderFive(dvMetaPos* list[5]) {
  int s[2] = {0, 0};
  int found = 0;
  for (int k = 1; k < 5 && found < 2; ++k) {
    if (dvCheckMetaPos(list[0], list[k]) != 0) s[found++] = k;
  }
  dvChangeMetaPos(list[1], list[s[0]]);
  dvChangeMetaPos(list[2], list[s[1]]);
  if (dvCheckMetaPos(list[2], list[3]) != 0) dvChangeMetaPos(list[3], list[4]);
}

// ---- Drawing.

int dvMetaShade(float d, float s, float base, float highlight) {
  // Diffuse, highlight and a fifth of the base colour as ambient, capped at 1. An unlit point with
  // base 0.5 gets 0.1 * 255, cut to 25.
  const float v = std::min(1.0f, d * base + s * highlight + 0.2f * base);
  return static_cast<int>(v * 255.0f);
}

// dvM_DRAW_NORMAL ignores lvec and tex. The other two modes differ only in the blend flag, and an
// unknown mode draws nothing.
void dvDrawTriangleStripMeta(FVECTOR org_pos, FVECTOR rot, dvMetaStrip* mpp, int n_strip, FVECTOR color0, FVECTOR lvec,
                             int mode, int tex) {
  switch (mode) {
    case dvM_DRAW_NORMAL:
      dvDrawTriangleStripMetaSub00(org_pos, rot, mpp, n_strip, color0);
      break;
    case dvM_DRAW_TEX:
      dvDrawTriangleStripMetaSub01(org_pos, rot, mpp, n_strip, color0, lvec, tex, 0);
      break;
    case dvM_DRAW_CLEAR:
      dvDrawTriangleStripMetaSub01(org_pos, rot, mpp, n_strip, color0, lvec, tex, 1);
      break;
    default:
      break;
  }
}

void dvDrawTriangleStripMetaSub00(FVECTOR org_pos, FVECTOR rot, dvMetaStrip* mpp, int n_strip, FVECTOR color0) {
  draw_strips(org_pos, rot, mpp, n_strip, color0, kFixedLight, false, DV_META_PRIM_FLAT);
}

void dvDrawTriangleStripMetaSub01(FVECTOR org_pos, FVECTOR rot, dvMetaStrip* mpp, int n_strip, FVECTOR color0,
                                  FVECTOR lvec, int tex, int blend) {
  // The texture setup is issued before the strips that depend on it, and the same blend flag also
  // adds the alpha bit to their primitive type.
  dvTexEnvSet3(tex, blend);
  draw_strips(org_pos, rot, mpp, n_strip, color0, lvec, true, DV_META_PRIM_TEX | (blend ? DV_META_PRIM_ALPHA : 0));
}
