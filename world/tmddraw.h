// Vector helpers of the route code, and the route debug view.
#pragma once

#include "platform/ee/eetypes.h"
#include "world/route.h"

float GetVectorLenXZ(float* vf);
float GetDistanceXZ(float* pos1, float* pos2);
float GetDistanceXYZ(float* pos1, float* pos2);
float GetTaniVector(float* pos1, float* pos2, float* vec);
float GetTaniVector2(float* pos1, float* pos2, float* vec);
void SetTaniVector(float* vfo, float* vfi);
int noploop();

// 1 when a projected point (x, y after the division by w; w) lies off the
// drawing area or too near.
int VertClip(float* vf0);
void DrawDebugRoute();

// Draws every segment of the routes of a table (up to its null entry) as a
// line, each end projected with GameGbl.wsm; segments with an end off the
// drawing area are left out.
void DrawRouteLines(ROUTE* const* table, u8 r, u8 g, u8 b, u8 a);
