// The wave mesh of the water surface: up to 20 flat planes whose grids the
// VU1 program nobbWaveMicroProg (render/vu/vu1m_wave.h) lifts into waves and
// draws. Here the planes are loaded from the area's wave data, the wave
// clock is kept, the visible part of each plane's grid is found and the
// VIF1 packet that loads and runs the program is built, once per plane.
//
// Wave data: u32 plane count, 12 bytes not read, then the nobbWaveParam
// records, used in place (draw_enable is switched there).
#pragma once

#include <cstddef>

#include "platform/ee/eetypes.h"
#include "platform/ee/memory.h"
#include "platform/vu/libvu0.h"

struct wqDataPtr;

constexpr u32 NOBB_MAX_PLANES = 20;
constexpr int NOBB_MOVIE_SLOT = 6;  // the movie a plane may show

enum : u8 { NOBB_BASETEX_NONE = 0, NOBB_BASETEX_FIXED = 1, NOBB_BASETEX_MOVIE = 2 };

// One plane.
struct nobbWaveParam {
  FVECTOR trans;  // origin in the world
  FVECTOR rot;    // rotation: x, y, z angles
  FVECTOR light0, light1, light2;
  FVECTOR color0, color1, color2;
  FVECTOR ambient;
  FVECTOR fogcol;  // 0.0 to 1.0
  u8 draw_enable;
  u8 prim;  // GS primitive type of the mesh
  u8 lod, mmesh;
  u8 basetex;  // NOBB_BASETEX_*
  u8 fog;
  u8 multitex;  // 1: the overlay into the movie texture
  u8 headtex;   // 1: the crest pass
  u8 headtexval;
  u8 heightajust;
  u8 basetexarea;  // 0 whole movie, 1 left, 2 right half, 3-6 a quarter
  u8 pad0;
  float planesizex, planesizez;  // half sizes in local x and z
  float meshsizex, meshsizez;    // a cell is 0.1 of these
  float height;
  float intervalx, intervalz;  // wave phase per unit
  float radiusx, radiusz;
  float texajust;
  float speedx, speedz;  // frames per radian
  float shear;
  float basetexspeedx, basetexspeedz;
  float multitexspeedx, multitexspeedz;
  float random;
  float ajust_h_far, ajust_h_near, ajust_h_val;
  float alphablend;
  u8 pad1[12];
};
static_assert(offsetof(nobbWaveParam, fogcol) == 144);
static_assert(offsetof(nobbWaveParam, draw_enable) == 160);
static_assert(offsetof(nobbWaveParam, basetexarea) == 170);
static_assert(offsetof(nobbWaveParam, planesizex) == 172);
static_assert(offsetof(nobbWaveParam, height) == 188);
static_assert(offsetof(nobbWaveParam, texajust) == 208);
static_assert(offsetof(nobbWaveParam, random) == 240);
static_assert(offsetof(nobbWaveParam, alphablend) == 256);
static_assert(sizeof(nobbWaveParam) == 272);

// Offsets of the wave data.
constexpr u32 NOBB_DATA_HEAD = 16;

// A plane's view of the world.
struct nobbWaveScreenEnv {
  FVECTOR camera_p, camera_zd, camera_yd, camera_rot;
  FVECTOR light0, light1, light2, light_rot;
  FVECTOR color0, color1, color2, ambient;
  FVECTOR obj_trans, obj_rot;
  FMATRIX local_world, world_view, view_screen, normal_light, local_color, local_screen, local_light, light_color,
      local_view, screen_local, view_world, world_local, view_local;
};
static_assert(sizeof(nobbWaveScreenEnv) == 14 * 16 + 13 * 64);

// The wave record of an area.
struct nobbWaveStruct {
  nobbWaveScreenEnv screenenv[NOBB_MAX_PLANES];
  EEPtr<nobbWaveParam> param[NOBB_MAX_PLANES];
  FVECTOR table[256];
  FVECTOR cbase;  // grid start of the plane clipped last
  u32 x_mesh, z_mesh;
  s32 tex_ajust_x, tex_ajust_z;  // overlay scroll, 1/16 texels
  float tex_scroll_x[NOBB_MAX_PLANES], tex_scroll_z[NOBB_MAX_PLANES];
  u32 param_num;
  u32 current;  // the plane whose counters were set last
  u64 tex0[3];  // crest, overlay, fixed base texture
  float countx, countz;
  float radiusx, radiusz;
};
static_assert(offsetof(nobbWaveStruct, table) % 16 == 0);
static_assert(offsetof(nobbWaveStruct, tex0) % 8 == 0);

nobbWaveStruct* nobbWaveInit(wqDataPtr* data);
// The frame's planes appended at packet; returns the end.
u_long128* nobbExecWave(u_long128* packet);
// The quadwords nobbExecWave appends this frame (at most).
int nobbExecWaveQwc();

// Water height (world y) under p for plane current; 0.0 without a wave.
float nobbGetWaveHeight(FVECTOR p);
// draw_enable of plane i; -1 without a wave or when there is no plane i.
int nobbGetWaveDrawFlag(u32 i);
// Switch plane i on or off: 1, or -1 in the same cases (nothing changes).
int nobbWaveDrawEnable(u32 i);
int nobbWaveDrawDisable(u32 i);
void nobbSetCounterParam(nobbWaveStruct* w, u32 i);

// The steps, exposed for tests.
void nobbInitWaveTable(nobbWaveStruct* w);
void nobbScreenEnvInitialize(nobbWaveScreenEnv* env, const nobbWaveParam* p);
void nobbMakeLocalMatrix(nobbWaveScreenEnv* env);
void nobbMakeLocalMatrixInv(nobbWaveScreenEnv* env);
void nobbDrawMeshClip(nobbWaveScreenEnv* env, const nobbWaveParam* p);
u64 nobbGetMovieClamp(u8 area);
u_long128* nobbMovieAddTex(u_long128* packet);
u_long128* nobbWaveSetTexEnv(u_long128* packet, const nobbWaveParam* p);
u_long128* nobbWaveSetMatrix(u_long128* packet, const FMATRIX local_screen, const FMATRIX local_light,
                             const FMATRIX light_color);
u_long128* nobbWaveSetVu1Data(u_long128* packet, const nobbWaveParam* p);
u_long128* nobbWaveSetWaveTable(u_long128* packet, const FVECTOR* table);
u_long128* nobbWaveSetMicroProg(u_long128* packet);

// Diagnostics nothing in the game calls: the displaced local point of plane
// i under p (the height query before its last transform), and a view matrix
// from a position and two directions turned by x, y, z angles.
void nobbCalcWaveHeight(FVECTOR out, FVECTOR p, u32 i);
void sceVu0RotCameraMatrix(FMATRIX m, const FVECTOR p, const FVECTOR zd, const FVECTOR yd, const FVECTOR rot);
