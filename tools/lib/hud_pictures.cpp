#include "tools/lib/hud_pictures.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>

#include "bosses/dvgbl.h"
#include "platform/graph/gstypes.h"
#include "render/hud.h"

namespace tools {

namespace {

constexpr int kClear = 0, kBack = 1, kRim = 2, kInk = 3;

// A 4-bit picture of w x h texels from (x, y), one index a texel.
struct Sheet4 {
  int x, y, w, h;
  std::vector<uint8_t> index;
  Sheet4(int x0, int y0, int w0, int h0)
      : x(x0), y(y0), w(w0), h(h0), index(static_cast<size_t>(w0) * static_cast<size_t>(h0), 0) {}
  void set(int tx, int ty, int i) {
    if (tx >= x && tx < x + w && ty >= y && ty < y + h)
      index[static_cast<size_t>(ty - y) * w + (tx - x)] = static_cast<uint8_t>(i);
  }
  GmsImage image(int dbp, int dbw) const {
    GmsImage im;
    im.dbp = dbp;
    im.dbw = dbw;
    im.psm = SCE_GS_PSMT4;
    im.x = x;
    im.y = y;
    im.w = w;
    im.h = h;
    for (size_t i = 0; i < index.size(); i += 2)
      im.pixels.push_back(static_cast<uint8_t>((index[i] & 15) | (index[i + 1] & 15) << 4));
    return im;
  }
};

GmsImage palette(int cbp, const std::vector<uint32_t>& colours) {
  GmsImage im;
  im.dbp = cbp;
  im.dbw = 1;
  im.psm = SCE_GS_PSMCT32;
  im.w = 8;
  im.h = 2;
  for (int e = 0; e < 16; ++e) {
    const uint32_t c = e < static_cast<int>(colours.size()) ? colours[e] : 0;
    for (int k = 0; k < 4; ++k) im.pixels.push_back(static_cast<uint8_t>(c >> (8 * k)));
  }
  return im;
}

// A plate with a rim over the rectangle, its corners cut.
void plate(Sheet4& s, int u, int v, int w, int h) {
  for (int y = 0; y < h; ++y) {
    for (int x = 0; x < w; ++x) {
      const int dx = std::min(x, w - 1 - x), dy = std::min(y, h - 1 - y);
      if (dx + dy < 3) continue;
      s.set(u + x, v + y, (dx < 2 || dy < 2 || dx + dy < 5) ? kRim : kBack);
    }
  }
}

// Seven segments a digit: top, upper left, upper right, middle, lower left,
// lower right, bottom.
constexpr uint8_t kSegments[10] = {0x77, 0x24, 0x5d, 0x6d, 0x2e, 0x6b, 0x7b, 0x25, 0x7f, 0x6f};

}  // namespace

int hud_digit_texel(int digit, int x, int y) {
  if (digit < 0 || digit > 9 || x < 0 || x >= HUD_DIGIT_W || y < 0 || y >= HUD_DIGIT_H) return kClear;
  const uint8_t m = kSegments[digit];
  // The cell: segments 3 texels thick across, 2 down, inside a 2-texel margin.
  const int l = 3, r = 12, t = 2, mid = 9, b = 17;
  const bool left = x >= l && x<l + 3, right = x> r - 3 && x <= r, across = x >= l && x <= r;
  const bool upper = y >= t && y <= mid, lower = y >= mid && y <= b + 1;
  bool on = false;
  on |= (m & 0x01) && across && y >= t && y < t + 2;
  on |= (m & 0x02) && left && upper;
  on |= (m & 0x04) && right && upper;
  on |= (m & 0x08) && across && y >= mid && y < mid + 2;
  on |= (m & 0x10) && left && lower;
  on |= (m & 0x20) && right && lower;
  on |= (m & 0x40) && across && y >= b && y < b + 2;
  return on ? kInk : kClear;
}

std::vector<GmsImage> hud_images() {
  // Rectangles widened to 8-texel columns so that every row is whole bytes
  // and every picture whole quadwords.
  Sheet4 panel(HUD_PANEL_U & ~7, HUD_PANEL_V & ~7, 112, 40);
  plate(panel, HUD_PANEL_U, HUD_PANEL_V, HUD_PANEL_W, HUD_PANEL_H);
  Sheet4 digits(HUD_DIGIT_U, HUD_DIGIT_V & ~7, 10 * HUD_DIGIT_W, 28);
  for (int d = 0; d < 10; ++d) {
    for (int y = 0; y < HUD_DIGIT_H; ++y) {
      for (int x = 0; x < HUD_DIGIT_W; ++x)
        digits.set(HUD_DIGIT_U + d * HUD_DIGIT_W + x, HUD_DIGIT_V + y, hud_digit_texel(d, x, y));
    }
  }
  Sheet4 heart(HUD_HEART_U & ~7, HUD_HEART_V, 168, 56);
  plate(heart, HUD_HEART_U, HUD_HEART_V, HUD_HEART_W, HUD_HEART_H);
  // 32-bit colours, red in the low byte, alpha 0x80 opaque.
  const std::vector<uint32_t> panel_colours = {0, 0x60603018u, 0x80f0e0a0u};
  const std::vector<uint32_t> digit_colours = {0, 0, 0, 0x80ffffffu};
  const std::vector<uint32_t> heart_colours = {0, 0x60402060u, 0x80c0c0ffu};
  return {
      palette(HUD_CBP_PANELS, panel_colours), panel.image(HUD_TBP_PANELS, HUD_TBW_PANELS),
      palette(HUD_CBP_DIGITS, digit_colours), digits.image(HUD_TBP_PANELS, HUD_TBW_PANELS),
      palette(HUD_CBP_HEART, heart_colours),  heart.image(HUD_TBP_HEART, HUD_TBW_HEART),
  };
}

int boss_plate_texel(int u, int v) {
  enum { kPlateBody = 1, kPlateRim = 2, kPlateWell = 3, kGemEdge = 4, kGem = 5 };
  const int x = u - DV_HUD_PLATE_U, y = v - DV_HUD_PLATE_V;
  const int w = DV_HUD_PLATE_W, h = DV_HUD_PLATE_H;
  if (x < 0 || x >= w || y < 0 || y >= h) return kClear;
  // The plate: a bar with cut corners and a rim.
  const int dx = std::min(x, w - 1 - x), dy = std::min(y, h - 1 - y);
  if (dx + dy < 6) return kClear;
  const PlateWindow& wn = kBossPlateWindow;
  // The window and the dark well around it.
  if (u >= wn.u0 && u < wn.u1 && v >= wn.v0 && v < wn.v1) return kClear;
  if (u >= wn.u0 - 3 && u < wn.u1 + 3 && v >= wn.v0 - 3 && v < wn.v1 + 3) return kPlateWell;
  // A gem at the right end.
  const int gx = std::abs(u - 352), gy = std::abs(v - 188);
  if (2 * gx + gy < 24) return 2 * gx + gy < 14 ? kGem : kGemEdge;
  return (dx < 3 || dy < 3 || dx + dy < 9) ? kPlateRim : kPlateBody;
}

std::vector<GmsImage> boss_plate_images() {
  // The texture's lower half, so that the heart panel above keeps its texels.
  Sheet4 sheet(0, 128, DV_HUD_PLATE_W, 128);
  for (int v = sheet.y; v < sheet.y + sheet.h; ++v) {
    for (int u = 0; u < sheet.w; ++u) sheet.set(u, v, boss_plate_texel(u, v));
  }
  // Opaque colours at most 0x7f: the plate's blend halves what the texture
  // function doubles.
  const std::vector<uint32_t> colours = {0, 0x80402c28u, 0x8040687au, 0x80181010u, 0x80606e7eu, 0x8028207au};
  return {palette(DV_HUD_PLATE_CBP, colours), sheet.image(DV_HUD_PLATE_TBP, DV_HUD_PLATE_TBW)};
}

namespace {

// A 16 x 16 32-bit texture of one shape: inside(x, y) over texel centres
// from -1 to 1.
template <class F>
GmsImage icon_texture(int dbp, uint32_t colour, F inside) {
  return ct32_16x16(dbp, [&](int x, int y) {
    const float fx = (static_cast<float>(x) + 0.5f) / 8.0f - 1.0f, fy = (static_cast<float>(y) + 0.5f) / 8.0f - 1.0f;
    return inside(fx, fy) ? colour : 0u;
  });
}

Bytes icon_model(const GmsImage& texture) {
  GeomPart quad;
  quad.type = SFX_PARTS_FIX;
  quad.tex0 = image_tex0(texture);
  quad.verts = {{-40, -40, 0}, {40, -40, 0}, {-40, 40, 0}, {40, 40, 0}};
  quad.norms = {TYPE_VERT{0, 0, -4096}};
  quad.uvs = {TYPE_UV2{0, 0}, TYPE_UV2{256, 0}, TYPE_UV2{0, 256}, TYPE_UV2{256, 256}};
  quad.strips = {{{0, 0, 0}, {0, 1, 1}, {0, 2, 2}, {0, 3, 3}}};
  TextureSet tex;
  tex.images = {texture};
  SubModel s;
  s.geometry = build_geometry({0.25f, {quad}});
  s.textures = build_texture_container(tex);
  return build_model({build_sub_model(s)});
}

}  // namespace

void add_hud_models(std::map<int, PackModel>& models) {
  const auto heart = [](float x, float y) {
    const float yy = -y * 1.1f + 0.15f;
    const float a = x * x + yy * yy - 0.55f;
    return a * a * a - x * x * yy * yy * yy < 0.0f;
  };
  const auto diamond = [](float x, float y) { return std::fabs(x) + std::fabs(y) < 0.9f; };
  const auto face = [](float x, float y) {
    const float r = x * x + y * y;
    const bool eye = (std::fabs(x - 0.35f) < 0.12f || std::fabs(x + 0.35f) < 0.12f) && std::fabs(y + 0.2f) < 0.15f;
    return r < 0.8f && !eye;
  };
  const SFXCLIPROW clip{-10.0f, 20.0f, 0, 0.0f, 0.0f, 0.0f};
  models[HUD_MODEL_HEART] = {icon_model(icon_texture(kHudModelGsFirst, 0x802040e0u, heart)), clip};
  models[HUD_MODEL_YUMEKAKE] = {icon_model(icon_texture(kHudModelGsFirst + 4, 0x8040e0f0u, diamond)), clip};
  models[HUD_MODEL_ZANKI] = {icon_model(icon_texture(kHudModelGsFirst + 8, 0x80f0d0b0u, face)), clip};
}

}  // namespace tools
