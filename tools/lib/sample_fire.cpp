#include "tools/lib/sample_fire.h"

#include <algorithm>
#include <cmath>

#include "platform/graph/gstypes.h"
#include "tools/lib/picture.h"
#include "tools/lib/sample_world.h"

namespace tools {

namespace {

constexpr int kSide = 32;

// A 32 x 32 picture of 32-bit texels: texel(x, y, c) of the texel's column
// and row gives r, g, b (0 to 255) and the alpha (0 to 1).
template <class Texel>
std::vector<uint8_t> square(Texel texel) {
  GimPicture p;
  p.psm = SCE_GS_PSMCT32;
  p.w = p.h = kSide;
  for (int i = 0; i < kSide * kSide; ++i) {
    float c[4];
    texel(static_cast<float>(i % kSide), static_cast<float>(i / kSide), c);
    for (int k = 0; k < 4; ++k) {
      const float top = k < 3 ? 255.0f : 128.0f, v = k < 3 ? c[k] : c[k] * 128.0f;
      p.pixels.push_back(static_cast<uint8_t>(std::clamp(v, 0.0f, top)));
    }
  }
  return write_gim(p);
}

// The same with tone(r, angle, c) of the distance r from the centre (1 at
// the rim) and the angle.
template <class Tone>
std::vector<uint8_t> disc(Tone tone) {
  return square([&](float x, float y, float* c) {
    const float dx = x - 15.5f, dy = y - 15.5f;
    tone(std::hypot(dx, dy) / 16.0f, std::atan2(dy, dx), c);
  });
}

// Route 0 runs flat to x 1000, climbs the slope to x 2000 and runs flat on
// along x.
double top_x(int cnt) {
  const double slope = std::hypot(sample::kA0SlopeEnd - sample::kA0SlopeStart, sample::kA0SlopeRise);
  return sample::kA0SlopeEnd + (cnt - (sample::kA0SlopeStart + slope));
}

}  // namespace

EffectPosition sample_smoke_position() {
  return {static_cast<float>(top_x(kA0FireCnt)), static_cast<float>(sample::kA0TopY - kA0SmokeLift),
          static_cast<float>(kA0SmokeBehind)};
}

std::vector<EffectTexture> sample_smoke_textures() {
  // The puff: what it takes from the picture (the smoke subtracts it), a
  // soft lumpy edge.
  const auto puff = disc([](float r, float a, float* c) {
    const float lumps = 1.0f + 0.12f * std::sin(5.0f * a) + 0.08f * std::sin(9.0f * a + 1.0f);
    const float t = std::max(0.0f, 1.0f - r * lumps);
    c[0] = c[1] = 56.0f + 24.0f * t;
    c[2] = 48.0f + 24.0f * t;
    c[3] = 0.7f * t * t * (3.0f - 2.0f * t);
  });
  // The glow: orange, white-hot in the middle, fading to nothing at the
  // rim in its colour as in its alpha (it may be drawn without the alpha).
  const auto glow = disc([](float r, float, float* c) {
    const float t = std::max(0.0f, 1.0f - r), k = t * t;
    c[0] = 255.0f * k;
    c[1] = (120.0f + 110.0f * k) * k;
    c[2] = (40.0f + 150.0f * k * t) * k;
    c[3] = k;
  });
  return {{21, puff}, {23, glow}};
}

std::vector<EffectTexture> sample_weather_textures() {
  // The dome: hot streaks of yellow and white on orange, in whole waves
  // across the 32 texels both ways so that it tiles as it scrolls.
  const auto dome = square([](float x, float y, float* c) {
    constexpr float k = 6.2831853f / 32.0f;
    const float v = 0.5f + 0.3f * std::sin(k * 3.0f * x + 2.0f * std::sin(k * 2.0f * y)) +
                    0.2f * std::sin(k * 5.0f * y + std::sin(k * x));
    c[0] = 200.0f + 55.0f * v;
    c[1] = 90.0f + 160.0f * v * v;
    c[2] = 30.0f + 200.0f * v * v * v;
    c[3] = 1.0f;
  });
  // The storm's bolts draw on the arcs' streak picture (slot 18).
  return {{12, dome}};
}

ZAKO_SHUTUGEN sample_fire_record() {
  const double x = top_x(kA0FireCnt);
  ZAKO_SHUTUGEN r{};
  r.heroot = kA0FireHeroot;
  r.stat = 0x4000;
  r.myrootno = -1;
  r.posi[0] = static_cast<float>(x);
  r.posi[1] = static_cast<float>(sample::kA0TopY);
  r.posi[2] = static_cast<float>(kA0FireBehind);
  r.posi[3] = 1.0f;
  r.dis = -1;
  r.ydis = -1;
  r.index = kA0FireIndex;
  return r;
}

}  // namespace tools
