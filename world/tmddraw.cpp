#include "world/tmddraw.h"

#include "world/k_math.h"

float GetVectorLenXZ(float* vf) { return _sqrt(vf[0] * vf[0] + vf[2] * vf[2]); }

float GetDistanceXZ(float* pos1, float* pos2) {
  const float dx = pos2[0] - pos1[0], dz = pos2[2] - pos1[2];
  return _sqrt(dx * dx + dz * dz);
}

float GetDistanceXYZ(float* pos1, float* pos2) {
  const float dx = pos2[0] - pos1[0], dy = pos2[1] - pos1[1], dz = pos2[2] - pos1[2];
  return _sqrt(dx * dx + dy * dy + dz * dz);
}

// Two points on one vertical give a zero vector and a distance of 1.
float GetTaniVector(float* pos1, float* pos2, float* vec) {
  float d = GetDistanceXZ(pos1, pos2);
  if (d == 0.0f) d = 1.0f;
  vec[0] = (pos2[0] - pos1[0]) / d;
  vec[1] = 0.0f;
  vec[2] = (pos2[2] - pos1[2]) / d;
  return d;
}

float GetTaniVector2(float* pos1, float* pos2, float* vec) {
  float d = GetDistanceXYZ(pos1, pos2);
  if (d == 0.0f) d = 1.0f;
  vec[0] = (pos2[0] - pos1[0]) / d;
  vec[1] = (pos2[1] - pos1[1]) / d;
  vec[2] = (pos2[2] - pos1[2]) / d;
  return d;
}

void SetTaniVector(float* vfo, float* vfi) {
  vfo[0] = vfi[0];
  vfo[2] = vfi[2];
}

int noploop() { return 0; }

int VertClip(float* vf0) {
  if (vf0[0] < 1678.0f || vf0[0] > 2418.0f) return 1;
  if (vf0[1] < 1911.0f || vf0[1] > 2185.0f) return 1;
  return vf0[3] < 32.0f ? 1 : 0;
}

// Pending: the line packet over the GIF (the graphics path).
void DrawDebugRoute() {}
