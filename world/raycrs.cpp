/*
 * Finds where a ray or segment first meets the collision map. A query gathers the map entries of
 * the grid cells near its path into HitBlocksList, rotates the polygons of each entry into a frame
 * where the ray runs along +z, and keeps the smallest distance. HitMapInfo describes the current
 * map and must be filled by InitHitPoly before a query. ChkHitMap is a separate walk over a map's
 * bytes that checks its offsets against the size. Both globals are shared, so each query
 * overwrites the entry list of the one before.
 */
#include "world/raycrs.h"

#include <cmath>
#include <cstdio>
#include <cstring>

#include "platform/ee/arith.h"
#include "render/hitgrid.h"
#include "world/k_math.h"

HITMAPINFO HitMapInfo;
u32* HitBlocksList[HIT_BLOCKS_MAX];

namespace {

u32 word_at(const u8* p) {
  u32 v;
  std::memcpy(&v, p, 4);
  return v;
}

// The first corner of the cell holding v, whole cells; saturates far off
// the grid (and on values without a number) so the loops stay in range.
s64 cell_corner(float v, s32 size) {
  // Truncation goes toward zero: with size 16, 37 gives 32, and -5 gives 0, so a point just
  // outside the low edge still picks the first cell.
  float q = std::trunc(v / static_cast<float>(size));
  // The negated test is also true for NaN, which a plain less-than would let through to the
  // integer conversion.
  if (!(q >= -1.0e9f)) q = -1.0e9f;
  if (q > 1.0e9f) q = 1.0e9f;
  return static_cast<s64>(q) * size;
}

void set_vec(FVECTOR v, float x, float y, float z, float w) {
  v[0] = x;
  v[1] = y;
  v[2] = z;
  v[3] = w;
}

// The world-space unit normal of a ray-frame normal (m is a rotation).
void world_normal(float* out, FMATRIX m, const FVECTOR nor) {
  FMATRIX inv;
  FVECTOR n;
  sceVu0InversMatrix(inv, m);
  // With w = 0 only the rotation acts on the normal, as fits a direction.
  set_vec(n, nor[0], nor[1], nor[2], 0.0f);
  sceVu0ApplyMatrix(n, inv, n);
  for (int i = 0; i < 3; ++i) out[i] = n[i];
}

u8* poly_of(const u32* prim) {
  // prim[1] is a byte offset from the start of the map, not a pointer.
  return HitMapInfo.prim_top.get() ? ee_ptr<u8>(HitMapInfo.prim_top.raw() + prim[1]) : nullptr;
}

// The triangle test of one area entry along muki; nor gets the ray-frame
// normal and m the frame.
float area_entry_hit(float* vec, float* muki, u32* prim, FMATRIX m, u32* attr, FVECTOR nor) {
  if (prim[0] == 0) return RAYCRS_NO_HIT;
  FVECTOR d, v, p;
  set_vec(d, muki[0], muki[1], muki[2], 0.0f);
  sceVu0Normalize(d, d);
  NorMat(m, d);
  set_vec(v, vec[0], vec[1], vec[2], 1.0f);
  sceVu0ApplyMatrix(p, m, v);
  return HitPolStrips(p, m, poly_of(prim), attr, nor);
}

}  // namespace

void HitMapInfoOf(HITMAPINFO* info, u32* adr) {
  const auto* h = reinterpret_cast<const TS_HPMK*>(adr);
  info->stx = h->xs;
  info->sty = h->ys;
  info->stz = h->zs;
  info->gdx = h->gcntx;
  info->gdy = h->gcnty;
  info->gdz = h->gcntz;
  info->gdw = static_cast<s32>(h->gsize);
  info->gdh = static_cast<s32>(h->gsizey);
  // Only the header values are copied; the map itself stays where it is and has to outlive its use
  // here.
  info->prim_top = adr;
}

void InitHitPoly(u32* adr) {
  HitMapInfoOf(&HitMapInfo, adr);
  const HITMAPINFO& g = HitMapInfo;
  std::printf("start x:%f  y:%f  z:%f\n", g.stx, g.sty, g.stz);
  std::printf("grid  x:%d  y:%d  z:%d\n", g.gdx, g.gdy, g.gdz);
  std::printf("grid  w:%d  h:%d  \n", g.gdw, g.gdh);
}

int ChkHitMap(u32* adr, u32 size) {
  if (adr == nullptr || (ee_addr(adr) & 3) != 0 || size < TS_HPMK_COLUMNS) return 0;
  const u8* base = reinterpret_cast<const u8*>(adr);
  // Counts and offsets are widened to 64 bits so that large values in the data cannot wrap round
  // and pass the size tests.
  const u64 ncol = adr[TS_HPMK_XZCNT / 4];
  if (TS_HPMK_COLUMNS + 8 * ncol > size) return 0;
  const auto* col = reinterpret_cast<const TS_HPXZ*>(base + TS_HPMK_COLUMNS);
  for (u64 i = 0; i < ncol; ++i) {
    const u64 list = col[i].addr & TS_HPXZ_ADDR_MASK;
    if (list + 4 > size) return 0;
    const u64 ylen = word_at(base + list);
    const u64 cells_at = list + 4 + 4 * ylen;
    if (cells_at > size) return 0;
    u64 cells = 0;
    // The cells of a column lie in one run after its ylen list words, so their number is the sum
    // of the cnt fields.
    for (u64 r = 0; r < ylen; ++r) cells += reinterpret_cast<const TS_HPYL*>(base + list + 4)[r].cnt;
    if (cells_at + TS_HPCELL_SIZE * cells > size) return 0;
    for (u64 c = 0; c < cells; ++c) {
      const u8* cell = base + cells_at + TS_HPCELL_SIZE * c;
      // A first word of 0 marks an empty cell, whose polygon offset is not looked at; the queries
      // skip such entries by the same test.
      if (word_at(cell) == 0) continue;
      const u64 poly = word_at(cell + 4);
      if ((poly & 3) != 0 || poly + HIT_POLY_STRIPS > size) return 0;
      u64 at = poly + HIT_POLY_STRIPS;
      for (;;) {
        if (at + 4 > size) return 0;
        const u32 code = word_at(base + at);
        // The strip list has no count: the first word that is not a strip code ends it, and
        // HitPolStrips stops by the same rule.
        if (!hit_is_strip(code)) break;
        const u64 len = hit_strip_bytes(hit_strip_count(code));
        if (at + len > size) return 0;
        const u64 attr = word_at(base + at + len - HIT_STRIP_TRAILER + HIT_TRAILER_ATTR);
        if ((attr & 3) != 0 || attr + 4 > size) return 0;
        at += len;
      }
    }
  }
  return 1;
}

int GdCheck(float rd, float org, float bmin, float bmax) {
  // Without movement on this axis there is nothing to divide by, so the origin itself must lie
  // between the bounds, edges included.
  if (rd == 0.0f) return bmin <= org && org <= bmax ? 1 : 0;
  float t0 = (bmin - org) / rd;
  float t1 = (bmax - org) / rd;
  // A ray that runs toward lower values meets the upper bound first, so the two parameters are
  // swapped into ascending order.
  if (t1 < t0) {
    const float t = t0;
    t0 = t1;
    t1 = t;
  }
  const float lo = bmin < t0 ? bmin : t0;
  const float hi = bmax > t1 ? bmax : t1;
  return hi < lo || hi < 0.0f ? 0 : 1;
}

int GatherHitBlocks(const HITMAPINFO* g, const float* start, const float* end, u32** list, const char* who) {
  // A grid without cells (or with sizes no cell can have) gathers nothing.
  if (g->gdw <= 0 || g->gdh <= 0) return 0;
  const float org[3] = {g->stx, g->sty, g->stz};
  const s32 size[3] = {g->gdw, g->gdh, g->gdw};
  const s64 extent[3] = {static_cast<s64>(g->gdw) * g->gdx, static_cast<s64>(g->gdh) * g->gdy,
                         static_cast<s64>(g->gdw) * g->gdz};
  float ray[3], a[3];
  s64 s[3], e[3];
  for (int i = 0; i < 3; ++i) {
    ray[i] = end[i] - start[i];
    a[i] = start[i] - org[i];
    const float b = end[i] - org[i];
    // s and e become the lowest and highest cell corners of the segment's bounding box, whichever
    // way it runs.
    s[i] = cell_corner(a[i] < b ? a[i] : b, size[i]);
    e[i] = cell_corner(a[i] < b ? b : a[i], size[i]);
    if (s[i] < 0) s[i] = 0;
    // Clamping leaves s above e when the segment lies wholly outside the grid: with 10 cells of
    // 16, a start at 200 gives s = 192 and e = 144, and the loop does not run.
    if (e[i] >= extent[i]) e[i] = extent[i] - size[i];
  }
  // The lookup takes a world position, so it is given the middle of the cell, where rounding
  // cannot tip it into a neighbour.
  const float half_w = static_cast<float>(g->gdw) * 0.5f, half_h = static_cast<float>(g->gdh) * 0.5f;
  u32* grid = g->prim_top;
  int n = 0;
  bool full = false;
  for (s64 z = s[2]; z <= e[2]; z += g->gdw) {
    if (!GdCheck(ray[2], a[2], static_cast<float>(z), static_cast<float>(z + g->gdw))) continue;
    for (s64 y = s[1]; y <= e[1]; y += g->gdh) {
      if (!GdCheck(ray[1], a[1], static_cast<float>(y), static_cast<float>(y + g->gdh))) continue;
      for (s64 x = s[0]; x <= e[0]; x += g->gdw) {
        if (!GdCheck(ray[0], a[0], static_cast<float>(x), static_cast<float>(x + g->gdw))) continue;
        u32* entry = ts_hpmk(grid, g->stx + static_cast<float>(x) + half_w, g->sty + static_cast<float>(y) + half_h,
                             g->stz + static_cast<float>(z) + half_w);
        if (entry == nullptr) continue;
        if (n == HIT_BLOCKS_MAX) {
          // The loops run on without storing, so the message below appears once per query and not
          // once per lost entry.
          full = true;
          continue;
        }
        list[n++] = entry;
      }
    }
  }
  if (full) std::printf("%s: more than %d hit blocks, the first %d kept\n", who, HIT_BLOCKS_MAX, HIT_BLOCKS_MAX);
  return n;
}

int GetHitBlocks(float* start, float* end) {
  return GatherHitBlocks(&HitMapInfo, start, end, HitBlocksList, "GetHitBlocks");
}

// Builds the rotation that turns the unit vector vf onto +z: r2 turns it about y into the yz
// plane, then r1 turns it about x. For (0.6, 0, 0.8), c is 1 and r1 changes nothing, while r2
// gives z = 0.36 + 0.64 = 1. A vector that is not of unit length would make the result scale as
// well as rotate.
void NorMat(FMATRIX mat, float* vf) {
  const float c = _sqrt(vf[0] * vf[0] + vf[2] * vf[2]);
  const float s = vf[1];
  FMATRIX r1;
  sceVu0UnitMatrix(r1);
  // Columns: r1 = [[1, 0, 0], [0, c, -s], [0, s, c]] on column vectors.
  r1[1][1] = c;
  r1[1][2] = s;
  r1[2][1] = -s;
  r1[2][2] = c;
  // A vertical ray has no heading to divide by; r1 alone already takes (0, 1, 0) or (0, -1, 0) to
  // +z.
  if (c == 0.0f) {
    sceVu0CopyMatrix(mat, r1);
    return;
  }
  FMATRIX r2;
  sceVu0UnitMatrix(r2);
  // r2 = [[z/c, 0, -x/c], [0, 1, 0], [x/c, 0, z/c]].
  r2[0][0] = vf[2] / c;
  r2[0][2] = vf[0] / c;
  r2[2][0] = -vf[0] / c;
  r2[2][2] = vf[2] / c;
  sceVu0MulMatrix(mat, r1, r2);
}

// Gives twice the signed area of the triangle in x and y: (0,0), (1,0), (0,1) gives 1, the reverse
// order gives -1, and points on one line give 0.
float CalcNClip(float* a, float* b, float* c) { return (b[0] - a[0]) * (c[1] - b[1]) - (b[1] - a[1]) * (c[0] - b[0]); }

float HitPolStrips(const float* p, const FMATRIX m, const u8* poly, u32* attr, float* nor) {
  float near = RAYCRS_NO_HIT;
  if (poly == nullptr) return near;
  float base[3];
  std::memcpy(base, poly + HIT_POLY_BASE, sizeof base);
  FVECTOR pr = {p[0], p[1], p[2], 1.0f};
  const u8* rec = poly + HIT_POLY_STRIPS;
  for (u32 code = word_at(rec); hit_is_strip(code); code = word_at(rec)) {
    const int n = hit_strip_count(code);
    const u8* vtx = rec + 4;
    FVECTOR v[3];
    for (int k = 0; k < n; ++k) {
      s16 off[3];
      std::memcpy(off, vtx + 6 * k, sizeof off);
      FVECTOR w;
      // Vertices are stored as 16-bit offsets in sixteenths of a unit from the polygon's base, so
      // 24 means 1.5.
      set_vec(w, base[0] + off[0] / 16.0f, base[1] + off[1] / 16.0f, base[2] + off[2] / 16.0f, 1.0f);
      // v is a ring of the last three transformed vertices; from the third vertex on, each new one
      // completes a triangle with the two before it.
      sceVu0ApplyMatrix(v[k % 3], m, w);
      if (k < 2) continue;
      float* A = v[(k - 2) % 3];
      float* B = v[(k - 1) % 3];
      float* C = v[k % 3];
      FVECTOR e1, e2, N;
      sceVu0SubVector(e1, B, A);
      sceVu0SubVector(e2, C, B);
      sceVu0OuterProduct(N, e1, e2);
      sceVu0Normalize(N, N);
      // Winding alternates along a strip, so the normal of every second triangle is turned round
      // to make the whole strip face one way.
      if (k & 1) sceVu0ScaleVectorXYZ(N, N, -1.0f);
      // Faces that point against the ray or lie edge-on to it are passed over, which also keeps
      // N[2] from being 0 in the division below.
      if (N[2] <= 0.0f) continue;
      FVECTOR pa;
      sceVu0SubVector(pa, pr, A);
      // This is the distance along +z to the triangle's plane: with p at the origin and a plane z
      // = 5 with normal (0, 0, 1), t is 5.
      const float t = -sceVu0InnerProduct(pa, N) / N[2];
      const float c0 = CalcNClip(A, B, pr), c1 = CalcNClip(B, pr, C), c2 = CalcNClip(pr, C, A);
      // The ray is a point in x and y here, so it hits when it lies on the inner side of all three
      // edges, borders included. The signs flip for odd k along with the winding.
      const bool inside = (k & 1) ? c0 <= 0.0f && c1 >= 0.0f && c2 <= 0.0f : c0 >= 0.0f && c1 <= 0.0f && c2 >= 0.0f;
      // Hits behind the start are dropped, and of two equal distances the first one found stays.
      if (!inside || !(t >= 0.0f) || !(t < near)) continue;
      near = t;
      if (attr) *attr = word_at(rec + hit_strip_bytes(n) - HIT_STRIP_TRAILER + HIT_TRAILER_ATTR);
      if (nor) {
        for (int i = 0; i < 3; ++i) nor[i] = N[i];
      }
    }
    rec += hit_strip_bytes(n);
  }
  return near;
}

float ChkHitPol(float* vec, float* muki, u32* prim) {
  FMATRIX m;
  FVECTOR nor;
  return area_entry_hit(vec, muki, prim, m, nullptr, nor);
}

float sbChkHitPol(float* rnor, float* vec, float* muki, u32* prim) {
  FMATRIX m;
  FVECTOR nor;
  const float t = area_entry_hit(vec, muki, prim, m, nullptr, nor);
  // rnor is written only on a hit, so on a miss the caller's values stay.
  if (t < RAYCRS_NO_HIT) world_normal(rnor, m, nor);
  return t;
}

// Takes a ready frame m, so that a query over many entries builds the rotation once instead of for
// each entry.
float ChkHitPol2(float* vec, FMATRIX m, u32* prim, u32* hitcolor, float* rnor) {
  if (prim[0] == 0) return RAYCRS_NO_HIT;
  FVECTOR v, p, nor;
  set_vec(v, vec[0], vec[1], vec[2], 1.0f);
  sceVu0ApplyMatrix(p, m, v);
  u32 attr = 0;
  const float t = HitPolStrips(p, m, poly_of(prim), &attr, nor);
  if (t < RAYCRS_NO_HIT) {
    *hitcolor = *ee_ptr<u32>(HitMapInfo.prim_top.raw() + attr);
    world_normal(rnor, m, nor);
  }
  return t;
}

float RayCrsJudgzN(float* vec, float* muki) { return sbRayCrsJudgzN(nullptr, vec, muki, 32.0f); }

float sbRayCrsJudgzN(float* rnor, float* vec, float* muki, float len) {
  FVECTOR d;
  set_vec(d, muki[0], muki[1], muki[2], 0.0f);
  sceVu0Normalize(d, d);
  const float end[3] = {vec[0] + len * d[0], vec[1] + len * d[1], vec[2] + len * d[2]};
  // len only decides which cells are gathered. The result is not cut to it, so a polygon in a
  // gathered cell can be reported from farther away.
  const int n = GetHitBlocks(vec, const_cast<float*>(end));
  float near = RAYCRS_NO_HIT;
  for (int i = 0; i < n; ++i) {
    FVECTOR nor;
    const float t = rnor ? sbChkHitPol(nor, vec, muki, HitBlocksList[i]) : ChkHitPol(vec, muki, HitBlocksList[i]);
    if (t < near) {
      near = t;
      if (rnor) {
        for (int k = 0; k < 3; ++k) rnor[k] = nor[k];
      }
    }
  }
  return near;
}

namespace {

float segment_query(float* vec0, float* vec1, u32* hitcolor, float* rnor) {
  const int n = GetHitBlocks(vec0, vec1);
  FVECTOR d;
  set_vec(d, vec1[0] - vec0[0], vec1[1] - vec0[1], vec1[2] - vec0[2], 0.0f);
  const float len = _sqrt(sceVu0InnerProduct(d, d));
  sceVu0Normalize(d, d);
  FMATRIX m;
  NorMat(m, d);
  float near = RAYCRS_NO_HIT;
  for (int i = 0; i < n; ++i) {
    u32 col = 0;
    FVECTOR nor;
    const float t = ChkHitPol2(vec0, m, HitBlocksList[i], &col, nor);
    if (!(t < RAYCRS_NO_HIT)) continue;
    if (hitcolor) *hitcolor = col;
    if (t < near) {
      near = t;
      if (rnor) {
        for (int k = 0; k < 3; ++k) rnor[k] = nor[k];
      }
    }
  }
  // The triangle test treats the segment as an endless ray, so hits past vec1 are turned into
  // misses here. rnor may be filled by then; the returned distance alone tells whether there was a
  // hit.
  return near <= len ? near : RAYCRS_NO_HIT;
}

}  // namespace

float RayCrsJudgzNL(float* vec0, float* vec1) { return segment_query(vec0, vec1, nullptr, nullptr); }

float RayCrsJudgzNLcol(float* vec0, float* vec1, u32* hitcolor, float* rnor) {
  return segment_query(vec0, vec1, hitcolor, rnor);
}

float RayCrsJudgz() { return RAYCRS_NO_HIT; }
