// A Mersenne twister with a shortened state of 246 words.
#pragma once

#include "platform/ee/eetypes.h"

class randMT {
 public:
  static constexpr int N = 246;
  static constexpr int M = 120;

  randMT() { srand(4357); }
  void srand(unsigned int s);
  void generateMT();
  u32 rand();
  float randf();
  float randf(float f);
  float GetNormalDistribution(unsigned int a, unsigned int b);
  float GetNormalDistributionf(float u1, float u2);

  u32 index;
  u32 seed;
  u32 mtr[N];
  u32 mt[N + 1];
  float mtrf[N];
};

// The effect package's generator (effects/framework), seeded with 4357 at
// start-up.
extern randMT RandMT;
