// Effect primitive models: small point sets built once per area and read
// every frame by the effects' packet builders.
#pragma once

#include "effects/framework/cvtypes.h"
#include "world/k_math.h"

// The base of the model classes. It holds nothing, but takes one quadword
// ahead of the model's points, as the models' records have it (the flare's
// disc is copied to the scratchpad as 19 quadwords).
class alignas(16) CPrimitive {
 public:
  u8 m_base[16];
};

// A disc as a triangle fan: the centre, N points of the unit circle in the
// z = 0 plane from angle -pi on, and the first rim point again.
template <int N>
class CFlaerModelA : public CPrimitive {
 public:
  static constexpr int N_POINT = N + 2;
  CFVector m_point[N + 2];

  void Init() {
    m_point[0].Set(0.0f, 0.0f, 0.0f, 1.0f);
    for (int k = 0; k < N; ++k) {
      const float a = -3.141592f + static_cast<float>(k) * (6.283184f / N);
      m_point[1 + k].Set(_cos(a), _sin(a), 0.0f, 1.0f);
    }
    m_point[N + 1] = m_point[1];
  }
};
static_assert(sizeof(CFlaerModelA<16>) == 304);
