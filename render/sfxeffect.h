// Special model effects drawn beside the model objects: the hook of model
// 206 and two single textured strips with fixed GS environments.
#pragma once

#include "platform/vu/libvu0.h"

struct tagSFXOBJ;
struct GIMINFO;

// The most vertices DrawVolumeShadow and DrawTexPoly take.
constexpr int SFX_POLY_MAX = 256;

// Run after model 206 is drawn.
void DrawTornado(tagSFXOBJ* pObj);
// One textured triangle strip of num vertices in context 2, with the
// picture's TEX0 (DrawVolumeShadow) or a fixed texture (DrawTexPoly).
void DrawVolumeShadow(GIMINFO* giminfo, int num, IVECTOR* pRGB, IVECTOR* pUV, IVECTOR* pXYZ);
void DrawTexPoly(GIMINFO* giminfo, int num, IVECTOR* pRGB, IVECTOR* pUV, IVECTOR* pXYZ);
// A VU0 program upload that uploads nothing.
void TransVu0Prog();
