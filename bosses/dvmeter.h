// The boss gauge of the boss HUD: an opaque five-sided prism lit blue inside
// an additive six-sided one lit red, green and blue, turning the other way
// at a quarter of the speed, under a fixed projection of its own.
#pragma once

#include "platform/vu/libvu0.h"

// The gauge's projection: a camera at the origin looking along +z, half the
// vertical scale for the 224-line picture.
extern const FMATRIX dvBossMeterMatrix;

// Both prisms; rot's y is left holding the outer prism's spin.
void dvDrawBossMeter(FVECTOR org_pos, FVECTOR rot, float glen, float gwid, float dd);
void dvDrawBossMeterNormal(FVECTOR org_pos, FVECTOR rot, float glen, float gwid, FMATRIX mtx);
void dvDrawBossMeterAlpha(FVECTOR org_pos, FVECTOR rot, float glen, float gwid, FMATRIX mtx);
// A face's colour: the normal through the light and colour matrices, each
// channel clamped to 0..1 and scaled to 0..128; alpha 128.
void dvCalcColBM(FVECTOR norm, FMATRIX light_mtx, FMATRIX color_mtx, int* rr, int* gg, int* bb, int* aa);
// The spin angles of the two prisms at frame counter irqc.
float dvBossMeterSpinNormal(u32 irqc);
float dvBossMeterSpinAlpha(u32 irqc);
