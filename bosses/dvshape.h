// The bosses' procedural shapes, computed every frame from a few numbers and
// sent one triangle strip a packet through the immediate GS path
// (bosses/dvgif.h): lit spheres, textured belts, a light beam, a flat
// textured ring, an icicle field, a Bezier line and two screen rectangles.
//
// Every 3D shape is built in its own frame, turned by rot (radians, in the
// order each drawer names, the first applied first), moved to org_pos and
// projected by GameGbl.wsm; each strip vertex carries dvClipPos's skip flag
// against GameGbl.wvm in its ADC bit. f_blend 1 draws blended without Z
// writes.
//
// A call whose counts would divide by zero (x_max, div or a belt piece of
// no columns) or whose strip would not fit the scratchpad draws nothing and
// says so on the console once per drawer; a texture index outside the table
// skips the textured drawing.
#pragma once

#include <cstddef>

#include "platform/vu/libvu0.h"

// The height field of an icicle field.
struct dvIcicleData {
  float y_pos[30][8];  // by column (x), then row (z)
  int x_max;           // columns in use, at most 30
  int z_max;           // rows in use, at most 8
  float x_len;         // extent along x
  float z_len;         // extent along z
  int exist[8];        // the owner's row flags; the drawer does not read them
};
static_assert(sizeof(dvIcicleData) == 1008);
static_assert(offsetof(dvIcicleData, x_max) == 960 && offsetof(dvIcicleData, exist) == 976);
// It is kept in a 1024-byte work block.
static_assert(sizeof(dvIcicleData) <= 1024);

constexpr int DV_ICICLE_COLUMNS = 30;
constexpr int DV_ICICLE_ROWS = 8;

// The primitives (ABE, 0x40, is added for f_blend 1).
constexpr int DV_PRIM_STRIP = 0x0C;      // triangle strip, Gouraud, context 1
constexpr int DV_PRIM_STRIP_TEX = 0x1C;  // the same, textured
constexpr int DV_PRIM_FAN = 0x0D;        // triangle fan, Gouraud
constexpr int DV_PRIM_LINE_STRIP = 0x0A;
constexpr int DV_PRIM_SPRITE_BLEND = 0x4E;
constexpr int DV_PRIM_STRIP_TEX_BLEND = 0x5C;
constexpr int DV_PRIM_BLEND = 0x40;

// The belts' blend modes (dvTexEnvSet0): darkening by the texture's alpha,
// normal, and additive (the ring).
constexpr int DV_BLEND_DARKEN = 0x46;
constexpr int DV_BLEND_NORMAL = 0x44;
constexpr int DV_BLEND_ADD = 0x48;

// Rotation z, y, x.
void dvDrawSphere(FVECTOR org_pos, FVECTOR rot, float len, int tex, int x_max, int y_max, int f_blend);
void dvDrawSphereNoTex(FVECTOR org_pos, FVECTOR rot, float len, int x_max, int y_max, int f_blend);
// Rotation y, z, x; 8, 8, 4 and 2 pieces.
void dvDrawObi(FVECTOR org_pos, FVECTOR rot, float len, float wid, int* tex, int x_max, int f_blend, int aa);
void dvDrawObi2(FVECTOR org_pos, FVECTOR rot, float len, float wid, int* tex, int x_max, int f_blend, int alpha);
void dvDrawObi3(FVECTOR org_pos, FVECTOR rot, float len, float wid, int* tex, int x_max, int f_blend, int alpha);
void dvDrawObi4(FVECTOR org_pos, FVECTOR rot, float len, float wid, int* tex, int x_max, int f_blend, int alpha);
// Rotation x, y, z; along -y from the local origin.
void dvDrawBeam(FVECTOR org_pos, FVECTOR rot, float len, float wid, int col, int x_max, int f_blend, int aa);
// Rotation z, x, y; the ring lies at org_pos's y in its own frame too.
void dvDrawCircle(FVECTOR org_pos, FVECTOR rot, float len, float wid, int tex, int x_max, int f_blend, int aa);
void dvDrawIcicle(FVECTOR org_pos, int tex, dvIcicleData* ice, int f_blend, int alpha, float scale_y, float scr);
// In world space.
void dvDrawBezierLine(FVECTOR bez[4], int div, int f_blend);
void dvDrawSprite(int sx, int sy, int ww, int hh, int rr, int gg, int bb, int aa);
// The screen copy as a quad; only while the mist boss is absent.
void dvDrawScreenEffect(float scr);
