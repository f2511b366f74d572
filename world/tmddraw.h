// Vector helpers of the route code, and the route debug view.
#pragma once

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
