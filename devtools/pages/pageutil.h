// What the debug pages share: text on a debug screen and the angle wrap.
#pragma once

#include "system/debugtext.h"

namespace deb2p {

constexpr float kPi = 3.141592f, k2Pi = 6.283184f;

template <class... A>
void print(int screen, int x, int y, const char* fmt, A... args) {
  UgPrint(screen, static_cast<short>(x), static_cast<short>(y), scr_p[screen], const_cast<char*>(fmt), args...);
}

// One addition or subtraction of 2 pi toward -pi..pi.
inline float wrap(float a) {
  if (a > kPi) return a - k2Pi;
  if (a < -kPi) return a + k2Pi;
  return a;
}

}  // namespace deb2p
