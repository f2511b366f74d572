/*
 * Builds the sample stage's area effects from layout constants of the sample namespace: pictures
 * computed pixel by pixel, models put together from strip groups, and the block that places them.
 * The picture functions go through picture32 and return pairs of slot and picture. The gate and
 * cascade shift ready-made groups into place with moved, while the banner writes its own vertices;
 * all three end in build_strip_model. sample_area_effect_block calls the model and spline
 * functions and fills one row per area. Heights grow downwards, so the top of a thing has the
 * smaller y.
 */
#include "tools/lib/sample_area_effects.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "effects/framework/cvxsi.h"
#include "platform/graph/gstypes.h"
#include "tools/lib/picture.h"
#include "tools/lib/sample_fire.h"
#include "tools/lib/sample_world.h"
#include "tools/lib/strip_writer.h"

namespace tools {

namespace {

using sample::Vec3;

// A 32 x 32 picture of 32-bit pixels from f(x, y) (RGBA words, alpha 0 to
// 0x80).
template <class F>
std::vector<uint8_t> picture32(F f) {
  std::vector<uint32_t> words(32 * 32);
  // Pixels go row by row: word 33 is x = 1, y = 1.
  for (size_t i = 0; i < words.size(); ++i) words[i] = f(static_cast<int>(i % 32), static_cast<int>(i / 32));
  GimPicture p;
  p.psm = SCE_GS_PSMCT32;
  p.w = p.h = 32;
  p.pixels.resize(4 * words.size());
  std::memcpy(p.pixels.data(), words.data(), p.pixels.size());
  return write_gim(p);
}

// Red takes the lowest byte. The channels are not masked, so each must lie within 0 to 255 or it
// spills into its neighbour.
uint32_t rgba(int r, int g, int b, int a) { return static_cast<uint32_t>(r | g << 8 | b << 16 | a << 24); }

// Moves every vertex of the group by (dx, dy, dz).
StripGroup moved(StripGroup g, double dx, double dy, double dz) {
  // The offset is rounded before it is added, so the whole group shifts by the same whole amount
  // and keeps its shape.
  for (StripPoints& s : g.strips) {
    for (StripPoint& p : s) {
      p.x += static_cast<int>(std::lround(dx));
      p.y += static_cast<int>(std::lround(dy));
      p.z += static_cast<int>(std::lround(dz));
    }
  }
  return g;
}

int whole(double v) { return static_cast<int>(std::lround(v)); }

}  // namespace

std::vector<EffectTexture> sample_area_effect_textures() {
  // Warm grey blocks in courses of 8 pixels, offset every other course,
  // with darker joints.
  const auto stone = picture32([](int x, int y) {
    const int course = y / 8;
    // Blocks are 16 texels wide: the upright joints fall at x = 15 and 31 in course 0, and at x =
    // 7 and 23 in course 1.
    const bool joint = y % 8 == 7 || (x + (course & 1) * 8) % 16 == 15;
    const int shade = joint ? 70 : 150 + ((x * 7 + y * 13) % 5) * 6;
    return rgba(shade, shade * 9 / 10, shade * 8 / 10, 0x80);
  });
  // Bright gold at the top to deep red at the foot, fading out downwards.
  const auto gradient = picture32([](int, int y) {
    // t is 0 in the first row and 1 in the last, so green falls from 200 to 0 and alpha from 128
    // to 32.
    const float t = static_cast<float>(y) / 31.0f;
    return rgba(255, static_cast<int>(200.0f * (1.0f - t)), 40, static_cast<int>(128.0f * (1.0f - 0.75f * t)));
  });
  return {{XSI_SLOT_PPT, gradient}, {XSI_SLOT_OBJ, stone}};
}

std::vector<EffectTexture> sample_waterfall_textures() {
  constexpr float kPi = 3.14159265f;
  // Pale blue streaks running down, in whole waves over the 32 texels so
  // that the picture tiles both ways.
  const auto streaks = picture32([](int x, int y) {
    const float across = std::sin(2.0f * kPi * static_cast<float>(x) * 3.0f / 32.0f);
    const float along = std::sin(2.0f * kPi * (static_cast<float>(y) / 32.0f + static_cast<float>(x % 5) / 5.0f));
    // The two waves swing k between 0.1 and 1, which keeps red within 160 to 250 and green within
    // 196 to 250; the clamp only catches rounding.
    const float k = std::clamp(0.55f + 0.25f * across + 0.2f * along, 0.0f, 1.0f);
    return rgba(static_cast<int>(150 + 100 * k), static_cast<int>(190 + 60 * k), 255, 0x60);
  });
  // White, its alpha soft towards the left and right edges.
  const auto mask = picture32([](int x, int) {
    // Sampling at texel centres makes the picture symmetric: columns 0 and 31 both get alpha 6.
    const float k = std::sin(kPi * (static_cast<float>(x) + 0.5f) / 32.0f);
    return rgba(255, 255, 255, static_cast<int>(128.0f * k));
  });
  // A soft round blob whose colour fades out too (the spray adds it without
  // its alpha).
  const auto spray = picture32([](int x, int y) {
    const float dx = static_cast<float>(x) - 15.5f, dy = static_cast<float>(y) - 15.5f;
    // The corners lie about 22 texels from the centre, past the radius of 16, so without the clamp
    // k would be negative there.
    const float k = std::clamp(1.0f - std::sqrt(dx * dx + dy * dy) / 16.0f, 0.0f, 1.0f);
    // Squaring k makes the colour fade faster than the alpha: at k = 0.5 the colour is 27 and the
    // alpha 64.
    const int c = static_cast<int>(110.0f * k * k);
    return rgba(c, c, c, static_cast<int>(128.0f * k));
  });
  return {{kWaterStreakSlot, streaks}, {kRibbonMaskSlot, mask}, {kSpraySlot, spray}};
}

std::vector<uint8_t> sample_cascade_model() {
  using namespace sample;
  std::vector<StripGroup> groups;
  for (const CascadeStep& c : kA0Cascade) groups.push_back(moved(strip_grid(2, 4, whole(c.cell)), c.x, c.top_y, c.z));
  return build_strip_model(XSI_TAG_TAK, groups);
}

std::vector<std::vector<EffectPoint>> sample_waterfall_splines() {
  std::vector<EffectPoint> fall;
  for (const sample::FallPoint& p : sample::kA1FallPoints)
    fall.push_back({whole(sample::kA1FallX), whole(p.y), whole(p.z)});
  return {fall};
}

std::vector<uint8_t> sample_gate_model() {
  using namespace sample;
  const double foot = kA0TopY;
  const double top = kA0TopY - kA0GateHeight;
  const int post = whole(kA0GatePost);
  // The posts stop below the lintel, which is two post half-widths thick. With a height of 100 and
  // a half-width of 5, say, the posts are 90 tall and centred 45 above the foot, and the lintel
  // fills 90 to 100.
  const int half_post = whole((kA0GateHeight - 2 * kA0GatePost) / 2);
  const double post_mid = foot - (kA0GateHeight - 2 * kA0GatePost) / 2;
  // The extra post half-width carries the lintel out to the outer faces of both posts.
  const int half_span = whole((kA0GateX1 - kA0GateX0) / 2 + kA0GatePost);
  const StripGroup left = moved(strip_box(post, half_post, post), kA0GateX0, post_mid, kA0GateZ);
  const StripGroup right = moved(strip_box(post, half_post, post), kA0GateX1, post_mid, kA0GateZ);
  const StripGroup lintel =
      moved(strip_box(half_span, post, post), (kA0GateX0 + kA0GateX1) / 2, top + kA0GatePost, kA0GateZ);
  return build_strip_model(XSI_TAG_OBJ, {left, right, lintel});
}

std::vector<uint8_t> sample_banner_model() {
  using namespace sample;
  const Vec3& c = kA0BannerPos;
  const int hw = whole(kA0BannerHalfW), hh = whole(kA0BannerHalfH);
  StripGroup g;
  StripPoints s;
  // Top-left, top-right, bottom-right, bottom-left as one fan, facing -z;
  // t runs down the picture.
  constexpr int kCorner[4][2] = {{-1, -1}, {1, -1}, {1, 1}, {-1, 1}};
  for (const auto& k : kCorner) {
    StripPoint p;
    p.x = whole(c[0]) + k[0] * hw;
    p.y = whole(c[1]) + k[1] * hh;
    p.z = whole(c[2]);
    // Maps the corner signs -1 and 1 to texture coordinates 0 and 1.
    p.s = (k[0] + 1) * 0.5f;
    p.t = (k[1] + 1) * 0.5f;
    s.push_back(p);
  }
  g.strips.push_back(s);
  return build_strip_model(XSI_TAG_PPT, {g});
}

std::vector<uint8_t> sample_area_effect_block(int areas) {
  using namespace sample;
  std::vector<AreaEffects> rows(static_cast<size_t>(areas));
  // at() throws when areas is 0, so the stage needs at least one area. a0 refers into rows, which
  // must not be resized while it is in use.
  AreaEffects& a0 = rows.at(0);
  a0.models = {sample_gate_model(), sample_banner_model(), sample_cascade_model()};
  a0.fire = {{static_cast<float>(kA0FirePos[0]), static_cast<float>(kA0FirePos[1]), static_cast<float>(kA0FirePos[2])}};
  a0.smoke = {sample_smoke_position()};
  a0.splash = {
      {static_cast<float>(kA0SplashPos[0]), static_cast<float>(kA0SplashPos[1]), static_cast<float>(kA0SplashPos[2])}};
  // A stage of one area has no second row, so the waterfall data is left out.
  if (rows.size() > 1) {
    AreaEffects& a1 = rows.at(1);
    a1.splines = sample_waterfall_splines();
    for (double x : kA1SplashX) a1.splash.push_back({static_cast<float>(x), 0.0f, 0.0f});
  }
  return build_area_effect_block(rows);
}

}  // namespace tools
