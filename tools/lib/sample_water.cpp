#include "tools/lib/sample_water.h"

#include <algorithm>
#include <cmath>

#include "platform/graph/gstypes.h"
#include "tools/lib/picture.h"

namespace tools {

std::vector<nobbWaveParam> sample_wave_planes(int area) {
  std::vector<nobbWaveParam> planes;
  switch (area) {
    case 0: {
      // In front of the route below its top stretch: the movie, crests,
      // fog, gentle waves.
      nobbWaveParam near = wave_plane(4700, -150, -450, 600, 300);
      near.basetex = NOBB_BASETEX_MOVIE;
      near.headtex = 1;
      near.headtexval = 40;
      near.fog = 1;
      near.multitex = 1;
      near.multitexspeedx = 3;
      near.multitexspeedz = 2;
      near.radiusx = 6;
      near.radiusz = 4;
      near.random = 1;
      planes.push_back(near);
      // Far out behind the route, on the fixed base texture, calmer.
      nobbWaveParam far = wave_plane(4700, -120, 2600, 2400, 1800);
      far.basetex = NOBB_BASETEX_FIXED;
      far.fog = 1;
      far.meshsizex = far.meshsizez = 600;
      far.basetexspeedx = 0.004f;
      far.texajust = 2;
      far.radiusx = 10;
      far.radiusz = 8;
      planes.push_back(far);
      break;
    }
    case 1:
      planes.push_back(wave_plane(1200, 150, -600, 1400, 400));
      planes.back().basetex = NOBB_BASETEX_MOVIE;
      break;
    case 2:
      planes.push_back(wave_plane(6000, 380, -900, 6000, 500));
      planes.back().basetex = NOBB_BASETEX_FIXED;
      planes.back().headtex = 1;
      break;
    case 3:
      planes.push_back(wave_plane(4800, 150, -700, 4800, 500));
      planes.back().basetex = NOBB_BASETEX_FIXED;
      break;
    case 4:
      planes.push_back(wave_plane(2000, 200, -800, 2400, 600));
      planes.back().basetex = NOBB_BASETEX_MOVIE;
      planes.back().fog = 1;
      break;
    default:
      break;
  }
  return planes;
}

std::vector<uint8_t> sample_wave_data(int area) { return build_wave_data(sample_wave_planes(area)); }

std::vector<EuParam> sample_spray_sources(int area) {
  std::vector<EuParam> out;
  if (area != 0 && area != 2) return out;
  const nobbWaveParam plane = sample_wave_planes(area)[0];
  const int n = area == 0 ? 8 : 12;
  const float span = 2.0f * plane.planesizex * 0.8f;
  for (int i = 0; i < n; ++i) {
    const float x = plane.trans[0] - span / 2 + span * static_cast<float>(i) / static_cast<float>(n - 1);
    const float z = plane.trans[2] + plane.planesizez * (i % 2 == 0 ? 0.3f : 0.5f);
    // Above the water: the particles rise out of it to the source and fall back.
    EuParam p = spray_source(x, plane.trans[1] - 70, z, static_cast<uint8_t>(6 + i % 3), 90);
    p.size = 0.4f + 0.1f * static_cast<float>(i % 4);
    out.push_back(p);
  }
  return out;
}

std::vector<uint8_t> sample_spray_data(int area) { return build_spray_data(8, sample_spray_sources(area)); }

namespace {

// A 32 x 32 32-bit picture from f(x, y) giving RGBA bytes, alpha 0 to 0x80.
template <class F>
std::vector<uint8_t> picture32(F f) {
  GimPicture p;
  p.psm = SCE_GS_PSMCT32;
  p.w = p.h = 32;
  for (int y = 0; y < 32; ++y)
    for (int x = 0; x < 32; ++x) {
      const uint32_t c = f(x, y);
      for (int k = 0; k < 4; ++k) p.pixels.push_back(static_cast<uint8_t>(c >> (8 * k)));
    }
  return write_gim(p);
}

uint32_t pack(float r, float g, float b, float a) {
  const auto c = [](float v, float top) { return static_cast<uint32_t>(std::clamp(v, 0.0f, top)); };
  return c(r, 255) | c(g, 255) << 8 | c(b, 255) << 16 | c(a, 128) << 24;
}

// Ripples that tile: sums of waves with whole periods over 32 texels.
float ripple(int x, int y) {
  constexpr float k = 6.2831853f / 32.0f;
  return std::sin(k * (x + 2 * y)) + 0.6f * std::sin(k * (3 * x - y) + 1.0f) + 0.4f * std::cos(k * (2 * x + 3 * y));
}

}  // namespace

std::vector<EffectTexture> sample_water_textures() {
  const auto droplet = picture32([](int x, int y) {
    const float d = std::hypot(x - 15.5f, y - 15.5f) / 16.0f;
    const float a = d < 1 ? (1 - d) * (1 - d) : 0;
    return pack(230, 240, 255, a * 128);
  });
  const auto foam = picture32([](int x, int y) {
    const float r = ripple(x, y);
    return pack(235, 245, 250, 40 + 40 * r);
  });
  const auto overlay = picture32([](int x, int y) {
    const float r = ripple(y, x);
    return pack(200, 230, 255, r > 0.8f ? 60 + 30 * r : 0);
  });
  const auto base = picture32([](int x, int y) {
    const float r = ripple(x, y);
    return pack(30 + 12 * r, 90 + 16 * r, 140 + 18 * r, 128);
  });
  return {{54, droplet}, {55, foam}, {56, overlay}, {57, base}};
}

std::vector<EffectTexture> sample_pool_textures() {
  // A patch mask: opaque inside a shape, fading over its rim; d is the
  // distance from the centre in the shape's own measure, 1 at its edge.
  const auto mask = [](auto shape) {
    return picture32([shape](int x, int y) {
      const float d = shape((x - 15.5f) / 16.0f, (y - 15.5f) / 16.0f);
      const float a = std::clamp((1.0f - d) / 0.3f, 0.0f, 1.0f);
      return pack(255, 255, 255, a * 128);
    });
  };
  const auto round = mask([](float u, float v) { return std::hypot(u, v) / 0.95f; });
  const auto oval = mask([](float u, float v) { return std::hypot(u / 0.95f, v / 0.6f); });
  const auto ragged = mask([](float u, float v) {
    const float r = std::hypot(u, v);
    const float a = std::atan2(v, u);
    return r / (0.8f + 0.1f * std::sin(5.0f * a) + 0.05f * std::cos(9.0f * a + 1.0f));
  });
  // A falling streak: a thin bright line, brightest low down.
  const auto streak = picture32([](int x, int y) {
    const float across = std::fabs(x - 15.5f) / 3.0f;
    const float along = (y + 0.5f) / 32.0f;
    const float a = across < 1.0f ? (1.0f - across) * (1.0f - across) * along : 0.0f;
    return pack(220, 235, 255, a * 128);
  });
  // A thin ring near the picture's edge.
  const auto ring = picture32([](int x, int y) {
    const float r = std::hypot(x - 15.5f, y - 15.5f) / 16.0f;
    const float a = std::exp(-std::pow((r - 0.8f) / 0.07f, 2.0f));
    return pack(255, 255, 255, a * 128);
  });
  return {{51, round}, {60, oval}, {61, ragged}, {53, streak}, {58, ring}};
}

}  // namespace tools
