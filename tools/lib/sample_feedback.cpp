#include "tools/lib/sample_feedback.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

#include "platform/graph/gstypes.h"
#include "tools/lib/picture.h"

namespace tools {

namespace {

constexpr int kSide = 32;
constexpr float kPi = 3.14159265f;

struct Texel {
  float r, g, b, a;  // colour 0 to 255, alpha 0 to 1
};

// A 32 x 32 true-colour picture; shade gets the texel's centre in -1 to 1.
template <class Shade>
std::vector<uint8_t> picture(Shade shade) {
  GimPicture p;
  p.psm = SCE_GS_PSMCT32;
  p.w = p.h = kSide;
  p.pixels.reserve(kSide * kSide * 4);
  for (int row = 0; row < kSide; ++row) {
    for (int col = 0; col < kSide; ++col) {
      const float u = (static_cast<float>(col) + 0.5f) / (kSide / 2) - 1.0f;
      const float v = (static_cast<float>(row) + 0.5f) / (kSide / 2) - 1.0f;
      const Texel t = shade(u, v);
      const auto byte = [](float c, float top) { return static_cast<uint8_t>(std::clamp(c, 0.0f, top)); };
      p.pixels.insert(p.pixels.end(), {byte(t.r, 255), byte(t.g, 255), byte(t.b, 255), byte(t.a * 128, 128)});
    }
  }
  return write_gim(p);
}

// 1 inside a shape's edge, falling to 0 over a soft rim of width w.
float inside(float distance, float w) { return std::clamp(-distance / w, 0.0f, 1.0f); }

// Six flat shards, each a shape of its own in a pale colour.
Texel debris(int kind, float u, float v) {
  static constexpr Texel kColour[6] = {{255, 240, 200, 1}, {200, 230, 255, 1}, {255, 210, 230, 1},
                                       {220, 255, 210, 1}, {255, 255, 255, 1}, {240, 220, 255, 1}};
  float d = 0.0f;  // signed distance to the shape's edge, negative inside
  switch (kind) {
    case 0:  // triangle
      d = std::max({v - 0.7f, -0.5f * v + 0.87f * u - 0.6f, -0.5f * v - 0.87f * u - 0.6f});
      break;
    case 1:  // square
      d = std::max(std::fabs(u), std::fabs(v)) - 0.6f;
      break;
    case 2:  // diamond
      d = std::fabs(u) + std::fabs(v) - 0.8f;
      break;
    case 3:  // four-pointed star
      d = std::sqrt(std::fabs(u)) + std::sqrt(std::fabs(v)) - 0.95f;
      break;
    case 4:  // disc
      d = std::hypot(u, v) - 0.7f;
      break;
    default:  // thin sliver
      d = std::max(std::fabs(u + v) * 0.7f - 0.2f, std::fabs(u - v) * 0.7f - 0.6f);
      break;
  }
  const float k = inside(d, 0.15f);
  const Texel& c = kColour[kind];
  return {c.r * k, c.g * k, c.b * k, k};
}

}  // namespace

std::vector<EffectTexture> sample_feedback_textures() {
  std::vector<EffectTexture> out;
  // A bubble: clear inside, a bright rim and a highlight up left.
  out.push_back({0, picture([](float u, float v) {
                   const float r = std::hypot(u, v);
                   const float rim = std::exp(-std::pow((r - 0.8f) / 0.12f, 2.0f));
                   const float shine = std::exp(-(std::pow(u + 0.35f, 2.0f) + std::pow(v + 0.35f, 2.0f)) / 0.02f);
                   const float a = r < 1.0f ? std::min(1.0f, 0.15f + rim + shine) : 0.0f;
                   return Texel{210, 230, 255, a};
                 })});
  for (int k = 0; k < 6; ++k) {
    out.push_back({5 + k, picture([k](float u, float v) { return debris(k, u, v); })});
  }
  // The soft band: brightest halfway across, a faint ripple along it.
  out.push_back({11, picture([](float u, float v) {
                   const float across = std::sin((u + 1.0f) * 0.5f * kPi);
                   const float k = across * across * (0.85f + 0.15f * std::cos(v * kPi));
                   return Texel{255 * k, 255 * k, 255 * k, k};
                 })});
  // The arcs' streak: a sharp white-blue core zigzagging along the strip,
  // twice over the picture so that it tiles along it, in a soft glow.
  out.push_back({18, picture([](float u, float v) {
                   const float f = (v + 1.0f) - std::floor(v + 1.0f);
                   const float x0 = 0.35f * (2.0f * std::fabs(2.0f * f - 1.0f) - 1.0f);
                   const float d = u - x0;
                   const float k = std::min(1.0f, std::exp(-d * d / 0.015f) + 0.35f * std::exp(-d * d / 0.16f));
                   return Texel{(200 + 55 * k) * k, (220 + 35 * k) * k, 255 * k, k};
                 })});
  // The ring band: dark at the inner edge, brightening to a sharp outer rim.
  out.push_back({22, picture([](float u, float) {
                   const float t = (u + 1.0f) * 0.5f;
                   const float k = t * t * (t < 0.92f ? 1.0f : (1.0f - t) / 0.08f);
                   return Texel{255, 240, 200, k};
                 })});
  // The bubble's skin, seen from its pole: faint in the middle, a tinted
  // rim and a highlight up left. The models' specular pass reads the same
  // slot as its sphere map, so it stays dark but for the rim and the
  // highlight.
  out.push_back({35, picture([](float u, float v) {
                   const float r = std::min(1.0f, std::hypot(u, v));
                   const float rim = std::pow(r, 4.0f);
                   const float shine = std::exp(-(std::pow(u + 0.4f, 2.0f) + std::pow(v + 0.4f, 2.0f)) / 0.03f);
                   const float k = std::min(1.0f, 0.06f + 0.6f * rim + shine);
                   return Texel{k * (160 + 95 * shine), k * (200 + 55 * shine), 255 * k, k};
                 })});
  // The aura's soft ring: clear at the centre and past the edge, brightest
  // two thirds of the way out.
  out.push_back({39, picture([](float u, float v) {
                   const float r = std::hypot(u, v);
                   const float k = std::exp(-std::pow((r - 0.65f) / 0.2f, 2.0f)) * (r < 1.0f ? 1.0f : 0.0f);
                   return Texel{255 * k, 255 * k, 255 * k, k};
                 })});
  return out;
}

}  // namespace tools
