#include "tools/lib/sample_weather.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

#include "platform/graph/gstypes.h"
#include "tools/lib/picture.h"

namespace tools {

namespace {

constexpr int kSide = 32;

// A 32 x 32 picture of 32-bit texels from texel(x, y, c): r, g, b 0 to 255
// and the alpha 0 to 1.
template <class F>
std::vector<uint8_t> picture(F texel) {
  GimPicture p;
  p.psm = SCE_GS_PSMCT32;
  p.w = p.h = kSide;
  for (int y = 0; y < kSide; ++y) {
    for (int x = 0; x < kSide; ++x) {
      float c[4];
      texel(static_cast<float>(x), static_cast<float>(y), c);
      for (int k = 0; k < 4; ++k) {
        const float top = k < 3 ? 255.0f : 128.0f, v = k < 3 ? c[k] : c[k] * 128.0f;
        p.pixels.push_back(static_cast<uint8_t>(std::clamp(v, 0.0f, top)));
      }
    }
  }
  return write_gim(p);
}

}  // namespace

std::vector<EffectTexture> sample_weather_textures() {
  // The dome: hot streaks of yellow and white on orange, in whole waves
  // across the 32 texels both ways so that it tiles as it scrolls.
  const auto dome = picture([](float x, float y, float* c) {
    constexpr float k = 6.2831853f / 32.0f;
    const float v = 0.5f + 0.3f * std::sin(k * 3.0f * x + 2.0f * std::sin(k * 2.0f * y)) +
                    0.2f * std::sin(k * 5.0f * y + std::sin(k * x));
    c[0] = 200.0f + 55.0f * v;
    c[1] = 90.0f + 160.0f * v * v;
    c[2] = 30.0f + 200.0f * v * v * v;
    c[3] = 1.0f;
  });
  // The bolt: across the strip (x) a white core fading to the edges, a
  // faint blue glow about it; the same down its length.
  const auto bolt = picture([](float x, float, float* c) {
    const float d = std::fabs(x - 15.5f) / 16.0f;
    const float core = std::max(0.0f, 1.0f - d * 3.0f), glow = std::max(0.0f, 1.0f - d);
    c[0] = 255.0f * core + 120.0f * glow * glow;
    c[1] = 255.0f * core + 140.0f * glow * glow;
    c[2] = 255.0f * core + 255.0f * glow * glow;
    c[3] = glow;
  });
  return {{12, dome}, {18, bolt}};
}

}  // namespace tools
