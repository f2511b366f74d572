// Collision against the hit maps that moving mechanisms carry.
#pragma once

#include "platform/vu/libvu0.h"
#include "world/gimsys.h"
#include "world/raycrs.h"

// The entries of the last gimmick hit map listed by rvGetGimList or
// gathered by GetHitBlocks2.
extern u32* HitBlocksList2[HIT_BLOCKS_MAX];

// ph_dist from the mechanism's hit map (once it is relocated); nothing for null.
void rvObjPhInit(GIMWORK* gim);
// Lists every occupied cell of the grid hpo into HitBlocksList2 (the first
// 32; more are reported on the console).
int rvGetGimList(u32* hpo);
// The largest distance from the local origin of a vertex of the first
// n_prim listed entries.
float rvGetGimDist(u32* hpo, int n_prim);
// The triangle test with vec already in the ray frame and mat carrying the
// vertices into it; the entry holds the address of its polygon data.
float ChkHpObj(float* vec, FMATRIX mat, u32* prim);
// The ray from vec0 towards vec1 against the hit map hpo placed by mat; not
// limited to the segment's length. A null map is never hit.
float RayCrsObj(float* vec0, float* vec1, u32* hpo, FMATRIX mat);
// The ray against every mechanism near the hero; *movebox gets the one hit
// nearest (null when none).
float rvObjPolyHit(float* vec0, float* vec1, OBJWORK** movebox);
// The cells of the grid hpo along the segment, carried into its local space
// by the inverse of mat, into HitBlocksList2.
int GetHitBlocks2(float* start, float* end, u32* hpo, FMATRIX mat);
