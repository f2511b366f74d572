// Map collision: ray queries against the area's hit map.
//
// The hit map is a hit-block grid (render/hitgrid.h) whose cell entries lead
// to polygon data: u32 (not read), the base point (float x, y, z), then strip
// records until a word whose top byte is not HIT_STRIP_CODE. A strip record:
// u32 code (HIT_STRIP_CODE in the top byte, the vertex count n in bits 16 to
// 23), n vertices of s16 x, y, z (12.4 offsets from the base point), 2 pad
// bytes when n is odd, and a 20-byte trailer whose bytes 8 to 11 hold the
// offset, from the grid's start, of the strip's u32 surface attribute.
//
// A strip's triangle k (2 to n - 1) is (v[k-2], v[k-1], v[k]), its normal
// (v[k-1] - v[k-2]) x (v[k] - v[k-1]), negated for odd k; a ray hits it only
// travelling along that normal.
#pragma once

#include "platform/ee/memory.h"
#include "platform/vu/libvu0.h"

// Distances of the queries; this one means nothing was hit.
constexpr float RAYCRS_NO_HIT = 65535.0f;

constexpr u32 HIT_POLY_BASE = 4;      // offset of the base point in the polygon data
constexpr u32 HIT_POLY_STRIPS = 16;   // offset of the first strip record
constexpr u32 HIT_STRIP_CODE = 0x69;  // an unpack of three 16-bit values per vertex
constexpr u32 HIT_STRIP_TRAILER = 20;
constexpr u32 HIT_TRAILER_ATTR = 8;  // the attribute offset within the trailer

inline u32 hit_strip_code(int n) { return HIT_STRIP_CODE << 24 | static_cast<u32>(n & 0xff) << 16; }
inline bool hit_is_strip(u32 code) { return code >> 24 == HIT_STRIP_CODE; }
inline int hit_strip_count(u32 code) { return static_cast<int>((code >> 16) & 0xff); }
// The bytes of a strip record of n vertices, trailer included.
inline u32 hit_strip_bytes(int n) { return 4 + 6 * static_cast<u32>(n) + (n & 1 ? 2 : 0) + HIT_STRIP_TRAILER; }

// The area's grid, copied from its header by InitHitPoly.
struct HITMAPINFO {
  float stx;  // origin x
  float stz;  // origin z
  s32 gdx;    // cells along x
  s32 gdz;    // cells along z
  float sty;  // origin y
  s32 gdy;    // cells along y
  s32 gdw;    // cell size along x and z
  s32 gdh;    // cell size along y
  s32 p0, p1, p2;
  EEPtr<u32> prim_top;  // the grid itself: the base of every offset in it
};
static_assert(sizeof(HITMAPINFO) == 48);

constexpr int HIT_BLOCKS_MAX = 32;

extern HITMAPINFO HitMapInfo;
// The entries gathered by the last GetHitBlocks.
extern u32* HitBlocksList[HIT_BLOCKS_MAX];

// Takes the area's hit map (its grid at adr); prints the grid.
void InitHitPoly(u32* adr);
// 1 when the grid at adr fits its size bytes: every column, list, run and
// cell inside it, and every strip walk of an entry with polygons ending inside
// it with its attribute word. A map that fails must not be installed.
int ChkHitMap(u32* adr, u32 size);

// Nearest hit from vec along muki among the blocks within 32 units (the
// distance itself is not limited to 32).
float RayCrsJudgzN(float* vec, float* muki);
// Nearest hit on the segment vec0 to vec1; RAYCRS_NO_HIT beyond its length.
float RayCrsJudgzNL(float* vec0, float* vec1);
// RayCrsJudgzNL that also gives the hit triangle's world normal and the
// attribute of the last gathered block that hit (both written whenever
// anything was hit, even past the segment).
float RayCrsJudgzNLcol(float* vec0, float* vec1, u32* hitcolor, float* rnor);
// RayCrsJudgzN gathering along len units, with the nearest hit's normal.
float sbRayCrsJudgzN(float* rnor, float* vec, float* muki, float len);
float RayCrsJudgz();

// Gathers the entries of the cells along the segment into HitBlocksList
// (the first 32; more are reported on the console).
int GetHitBlocks(float* start, float* end);
int GdCheck(float rd, float org, float bmin, float bmax);
// Nearest hit among the triangles of one hit entry.
float ChkHitPol(float* vec, float* muki, u32* prim);
float ChkHitPol2(float* vec, FMATRIX m, u32* prim, u32* hitcolor, float* rnor);
float sbChkHitPol(float* rnor, float* vec, float* muki, u32* prim);
// The rotation that turns the unit direction vf onto +z.
void NorMat(FMATRIX mat, float* vf);
// z of (b - a) x (c - b).
float CalcNClip(float* a, float* b, float* c);

// Shared with the gimmick hit maps.

// GetHitBlocks on the grid `info` describes (info.prim_top the grid), into
// list; `who` names the caller in the console line of a full list.
int GatherHitBlocks(const HITMAPINFO* info, const float* start, const float* end, u32** list, const char* who);
// The grid description of the grid at adr.
void HitMapInfoOf(HITMAPINFO* info, u32* adr);
// The nearest hit of the ray from p along +z of the ray frame among the
// triangles of the polygon data at poly, whose vertices m carries into that
// frame. On a hit, *attr gets the strip's attribute offset and nor the
// triangle's unit normal in the ray frame (either may be null).
float HitPolStrips(const float* p, const FMATRIX m, const u8* poly, u32* attr, float* nor);
