/*
 * Tests rays and segments against the hit maps of moving mechanisms. A map's occupied cells are
 * first written to the shared HitBlocksList2, and the distance and triangle tests then read that
 * list. A new listing overwrites the last, so its entries must be used before another map is
 * listed. rvObjPolyHit walks the object pool, passes over mechanisms too far from the hero and
 * keeps the nearest hit.
 */
#include "world/hpobj.h"

#include <cstdio>
#include <cstring>

#include "render/hitgrid.h"
#include "system/debugtext.h"
#include "system/gamework.h"
#include "world/k_math.h"
#include "world/tmddraw.h"

u32* HitBlocksList2[HIT_BLOCKS_MAX];

namespace {

// Mechanisms further from the hero than their reach and this are not tested.
constexpr float kGateMargin = 48.0f;

}  // namespace

// The inner call fills HitBlocksList2 before rvGetGimDist runs. The distance is read from that
// list; hpo itself is not looked at there.
void rvObjPhInit(GIMWORK* gim) {
  if (gim == nullptr) return;
  gim->ph_dist = rvGetGimDist(gim->hpo, rvGetGimList(gim->hpo));
}

int rvGetGimList(u32* hpo) {
  if (hpo == nullptr) return 0;
  const auto* h = reinterpret_cast<const TS_HPMK*>(hpo);
  int n = 0;
  bool full = false;
  for (int i = 0; i < h->gcntx; ++i) {
    for (int j = 0; j < h->gcnty; ++j) {
      for (int k = 0; k < h->gcntz; ++k) {
        // Cells are looked up by position, not index: x and z step by gsize, y by gsizey.
        u32* e = ts_hpmk(hpo, h->xs + static_cast<float>(i) * static_cast<float>(h->gsize),
                         h->ys + static_cast<float>(j) * static_cast<float>(h->gsizey),
                         h->zs + static_cast<float>(k) * static_cast<float>(h->gsize));
        if (e == nullptr) continue;
        if (n == HIT_BLOCKS_MAX) {
          full = true;
          continue;
        }
        HitBlocksList2[n++] = e;
      }
    }
  }
  if (full) std::printf("rvGetGimList: more than %d hit blocks, the first %d kept\n", HIT_BLOCKS_MAX, HIT_BLOCKS_MAX);
  return n;
}

float rvGetGimDist(u32* hpo, int n_prim) {
  float far2 = 0.0f;
  for (int i = 0; i < n_prim && i < HIT_BLOCKS_MAX; ++i) {
    const u32* e = HitBlocksList2[i];
    if (e[0] == 0) continue;
    const u8* poly = ee_ptr<u8>(e[1]);
    float base[3];
    std::memcpy(base, poly + HIT_POLY_BASE, sizeof base);
    const u8* rec = poly + HIT_POLY_STRIPS;
    for (u32 code; std::memcpy(&code, rec, 4), hit_is_strip(code); rec += hit_strip_bytes(hit_strip_count(code))) {
      for (int k = 0; k < hit_strip_count(code); ++k) {
        s16 off[3];
        std::memcpy(off, rec + 4 + 6 * k, sizeof off);
        float d2 = 0.0f;
        for (int c = 0; c < 3; ++c) {
          // Vertex offsets are in sixteenths of a unit: a base of 10 and an offset of 24 give
          // 11.5.
          const float v = base[c] + off[c] / 16.0f;
          d2 += v * v;
        }
        if (d2 > far2) far2 = d2;
      }
    }
  }
  const float dist = _sqrt(far2);
  if (fontDispID == 1) {
    std::printf("\n");
    std::printf("objph dist = %f\n", dist);
  }
  return dist;
}

float ChkHpObj(float* vec, FMATRIX mat, u32* prim) {
  if (prim[0] == 0) return RAYCRS_NO_HIT;
  return HitPolStrips(vec, mat, ee_ptr<u8>(prim[1]), nullptr, nullptr);
}

float RayCrsObj(float* vec0, float* vec1, u32* hpo, FMATRIX mat) {
  if (hpo == nullptr) return RAYCRS_NO_HIT;
  const int n = rvGetGimList(hpo);
  FVECTOR d = {vec1[0] - vec0[0], vec1[1] - vec0[1], vec1[2] - vec0[2], 0.0f};
  sceVu0Normalize(d, d);
  FMATRIX r;
  NorMat(r, d);
  FVECTOR v = {vec0[0], vec0[1], vec0[2], 1.0f}, p;
  sceVu0ApplyMatrix(p, r, v);
  // vec0 had to be carried into the ray frame before this line, because it is in world space. From
  // here on r takes the map's local vertices through mat into the ray frame in one step.
  sceVu0MulMatrix(r, r, mat);
  float near = RAYCRS_NO_HIT;
  for (int i = 0; i < n; ++i) {
    const float t = ChkHpObj(p, r, HitBlocksList2[i]);
    if (t < near) near = t;
  }
  return near;
}

float rvObjPolyHit(float* vec0, float* vec1, OBJWORK** movebox) {
  float near = RAYCRS_NO_HIT;
  OBJWORK* best = nullptr;
  OBJWORK* hero = GameGbl.pirwen;
  OBJWORK* pool = SysGbl.objwork;
  for (int i = 0; pool && i < SysGbl.n_objw; ++i) {
    OBJWORK* o = &pool[i];
    GIMWORK* g = GimWorkOf(o);
    // A ph_dist of 0 switches the distance test off. Otherwise a reach of 100 keeps the mechanism
    // in play up to 148 units from the hero.
    if (g == nullptr) continue;
    // Without a hero there is nothing to measure from: every mechanism is tested.
    if (g->ph_dist != 0.0f && hero && GetDistanceXYZ(o->posi, hero->posi) > g->ph_dist + kGateMargin) continue;
    const float t = RayCrsObj(vec0, vec1, g->hpo, g->hpo_mat);
    // The strict comparison keeps the earlier pool slot when two hits are equally near.
    if (t < near) {
      near = t;
      best = o;
    }
  }
  *movebox = best;
  return near;
}

int GetHitBlocks2(float* start, float* end, u32* hpo, FMATRIX mat) {
  if (hpo == nullptr) return 0;
  FMATRIX inv;
  // Moving the two end points into local space spares transforming the whole grid.
  sceVu0InversMatrix(inv, mat);
  FVECTOR s = {start[0], start[1], start[2], 1.0f}, e = {end[0], end[1], end[2], 1.0f};
  sceVu0ApplyMatrix(s, inv, s);
  sceVu0ApplyMatrix(e, inv, e);
  HITMAPINFO info{};
  HitMapInfoOf(&info, hpo);
  return GatherHitBlocks(&info, s, e, HitBlocksList2, "GetHitBlocks2");
}
