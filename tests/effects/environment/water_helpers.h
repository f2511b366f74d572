// What the water effects' tests read of their records: the live particles
// of a set, the sounds a call keys and a point in the world.
#pragma once

#include <string>
#include <vector>

#include "effects/environment/cvenv.h"
#include "tests/common/console_capture.h"

namespace water {

// The live particles of a set, in block order.
template <class T>
std::vector<T*> live(CObjworkS<T>* set) {
  std::vector<T*> out;
  if (set == nullptr) return out;
  for (T* p = set->Begin(); p; p = set->Next(p)) out.push_back(p);
  return out;
}

// The sound effects f keys: with no stage bank (the effect world has none)
// each says so on the console.
template <class F>
int sounds(F f) {
  testutil::begin_capture();
  f();
  int n = 0;
  for (const std::string& l : testutil::lines_of(testutil::end_capture())) n += l == "NO STAGEBANK";
  return n;
}

inline CFVector point(float x, float y, float z) {
  CFVector p;
  p.Set(x, y, z, 1.0f);
  return p;
}

}  // namespace water
