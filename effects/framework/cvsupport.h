// Small services of every effect: the hero's records, forwards to the VU0
// library, a sound-effect wrapper and the effects' random numbers.
#pragma once

#include "effects/framework/cvvu0.h"
#include "platform/vu/libvu0.h"
#include "system/randmt.h"
#include "world/objwork.h"

// The hero's record.
_objwork* cvGetPirwen();
// The record of the enemy the hero holds; 0 when it holds nothing or there
// is no hero.
_objwork* cvGetMochifuku();

// mode is not used.
inline void cvVu0RotTransPers(int* out, float (*m)[4], float* point, int /*mode*/) { cvRotTransPers(out, m, point); }
inline void cvVu0CopyMatrix(float (*m0)[4], float (*m1)[4]) { sceVu0CopyMatrix(m0, m1); }
inline void cvVu0TransMatrix(float (*m0)[4], float (*m1)[4], float* tv) { sceVu0TransMatrix(m0, m1, tv); }
inline void cvVu0MulMatrix(float (*m0)[4], float (*m1)[4], float (*m2)[4]) { sceVu0MulMatrix(m0, m1, m2); }
inline void cvVu0OuterProduct(float* out, float* a, float* b) { sceVu0OuterProduct(out, a, b); }
inline void cvVu0TransposeMatrix(float (*m0)[4], float (*m1)[4]) { sceVu0TransposeMatrix(m0, m1); }

// A sound-effect object of the sound service.
class CSound {
 public:
  int m_obj;

  // Keys a sound effect from its packed word at pos (or none); the object
  // index is not kept.
  static void On(long se, float* pos, int arg);
  void Volume(float vol);
};

// A main-buffer block of the running area (released with it) for an effect
// model of bytes bytes; null, with a console line naming who, when the main
// buffer has no room left for it. The models' users draw nothing then.
void* cvAreaBuff(int bytes, const char* who);
template <class T>
inline T* cvAreaBuff(const char* who, int count = 1) {
  return static_cast<T*>(cvAreaBuff(static_cast<int>(sizeof(T)) * count, who));
}

// The effects' 16-bit generator.
extern u16 rndnum;

// One step: rndnum = rndnum * 109 + 1021 (mod 65536).
inline u16 cvRandStep() {
  rndnum = static_cast<u16>(rndnum * 109u + 1021u);
  return rndnum;
}
// A value in [0, 1] from one step: (rndnum mod 257) / 256.
inline float cvRandf() { return static_cast<float>(cvRandStep() % 257) / 256.0f; }

// rndnum from the low 16 bits of seed; RandMT reseeded from the loop counter.
void cvRandomize(int seed);

template <class T>
inline void cvSwap(T& a, T& b) {
  T t = a;
  a = b;
  b = t;
}
