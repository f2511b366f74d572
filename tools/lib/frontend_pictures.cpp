#include "tools/lib/frontend_pictures.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>
#include <string>

#include "frontend/lmgimplace.h"
#include "platform/graph/gstypes.h"
#include "tools/lib/debugfont.h"
#include "tools/lib/fhm.h"

namespace tools {

namespace {

constexpr uint32_t rgba(int r, int g, int b, int a = 0x80) {
  return static_cast<uint32_t>(r | g << 8 | b << 16 | a << 24);
}

// ---- glyphs -----------------------------------------------------------

// The 5 x 7 pattern of a character, from the debug font.
int pattern(char c, int col, int row) {
  if (col < 0 || col > 4 || row < 0 || row > 6) return 0;
  const int code = c - 0x20;
  return debug_font_pixel((code % 16) * 8 + 1 + col, (code / 16) * 8 + row);
}

// The pattern's used columns.
void used_columns(char c, int* first, int* last) {
  *first = 5;
  *last = -1;
  for (int col = 0; col < 5; ++col) {
    for (int row = 0; row < 7; ++row) {
      if (pattern(c, col, row)) {
        *first = std::min(*first, col);
        *last = std::max(*last, col);
      }
    }
  }
}

// The pattern as a smooth field: the pixels interpolated bilinearly between
// their centres, so that strokes come out rounded and diagonals joined.
float field(char c, float gx, float gy) {
  const float u = gx - 0.5f, v = gy - 0.5f;
  const int i = static_cast<int>(std::floor(u)), j = static_cast<int>(std::floor(v));
  const float fx = u - static_cast<float>(i), fy = v - static_cast<float>(j);
  const float top = pattern(c, i, j) * (1 - fx) + pattern(c, i + 1, j) * fx;
  const float bottom = pattern(c, i, j + 1) * (1 - fx) + pattern(c, i + 1, j + 1) * fx;
  return top * (1 - fy) + bottom * fy;
}

// Draws glyph `code` of `font` into its cell: the pattern scaled to the
// font's height, centred in the glyph's width less one column of spacing,
// its coverage as the palette index (0 clear to 15 full).
void draw_glyph(PictureSheet& s, int font, int code) {
  const LM_PLACE p = lm_glyph_place(font, code);
  const char c = lm_glyph_char(code);
  const LM_FONT_PLACE& f = lmFontPlace[font];
  const float scale = std::min((f.cell_w - 2) / 5.0f, (f.cell_h - 2) / 7.0f);
  int first, last;
  used_columns(c, &first, &last);
  const float drawn = (last - first + 1) * scale;
  if (drawn > p.w - 1) throw std::logic_error("a glyph wider than its place");
  const float left = (p.w - 1 - drawn) / 2.0f, top = (p.h - 7 * scale) / 2.0f;
  constexpr int kSub = 4;
  for (int y = 0; y < p.h; ++y) {
    for (int x = 0; x < p.w; ++x) {
      int inside = 0;
      for (int sy = 0; sy < kSub; ++sy) {
        for (int sx = 0; sx < kSub; ++sx) {
          const float px = x + (sx + 0.5f) / kSub, py = y + (sy + 0.5f) / kSub;
          inside += field(c, (px - left) / scale + static_cast<float>(first), (py - top) / scale) >= 0.4f;
        }
      }
      s.set(p.u + x, p.v + y, (inside * 15 + kSub * kSub / 2) / (kSub * kSub));
    }
  }
}

// ---- shapes -----------------------------------------------------------

// Signed distance from the edge of a w x h rectangle with corners of radius
// r, positive inside; (x, y) a pixel centre.
float rounded_inside(float x, float y, float w, float h, float r) {
  const float qx = std::fabs(x - w / 2) - (w / 2 - r), qy = std::fabs(y - h / 2) - (h / 2 - r);
  const float ox = std::max(qx, 0.0f), oy = std::max(qy, 0.0f);
  return r - std::sqrt(ox * ox + oy * oy) - std::min(std::max(qx, qy), 0.0f);
}

// A plate body: a rounded bar with a dark rim (index 1) and a fill shaded
// from light at the top to dark at the bottom (2 to 15).
void draw_plate(PictureSheet& s, int gim) {
  const LM_PLACE& p = lmGimPlace[gim];
  const float r = std::min(p.h / 3.0f, 14.0f);
  for (int y = 0; y < p.h; ++y) {
    for (int x = 0; x < p.w; ++x) {
      const float d = rounded_inside(x + 0.5f, y + 0.5f, p.w, p.h, r);
      int i = 0;
      if (d >= 2.0f) {
        i = 2 + y * 13 / std::max(p.h - 1, 1);
      } else if (d >= 0.0f) {
        i = 1;
      }
      s.set(p.u + x, p.v + y, i);
    }
  }
}

// The nine window pieces of one set, cut from a 48 x 48 panel whose middle
// rows and columns repeat: rim (1), a light line inside it (2), fill (3).
void draw_window_set(PictureSheet& s, int set) {
  static constexpr int kOffset[9][2] = {{16, 16}, {16, 0}, {0, 16}, {32, 16}, {16, 32},
                                        {0, 0},   {32, 0}, {0, 32}, {32, 32}};  // WINPARTS order
  for (int piece = 0; piece < 9; ++piece) {
    const LM_PLACE& p = lmGimPlace[GIM_PLTB01 + 9 * set + piece];
    for (int y = 0; y < 16; ++y) {
      for (int x = 0; x < 16; ++x) {
        const float d = rounded_inside(kOffset[piece][0] + x + 0.5f, kOffset[piece][1] + y + 0.5f, 48.0f, 48.0f, 10.0f);
        const int i = d < 0.0f ? 0 : d < 2.0f ? 1 : d < 3.0f ? 2 : 3;
        s.set(p.u + x, p.v + y, i);
      }
    }
  }
}

// A triangle with its apex at (ax, ay) and its base between (bx0, by0) and
// (bx1, by1) in the picture's pixels: outline (2) round a fill (1).
void draw_triangle(PictureSheet& s, int gim, float ax, float ay, float bx0, float by0, float bx1, float by1) {
  const LM_PLACE& p = lmGimPlace[gim];
  const float px[3] = {ax, bx0, bx1}, py[3] = {ay, by0, by1};
  for (int y = 0; y < p.h; ++y) {
    for (int x = 0; x < p.w; ++x) {
      const float cx = x + 0.5f, cy = y + 0.5f;
      float inside = 1e9f;
      for (int e = 0; e < 3; ++e) {
        const float x0 = px[e], y0 = py[e], x1 = px[(e + 1) % 3], y1 = py[(e + 1) % 3];
        const float ex = x1 - x0, ey = y1 - y0, len = std::sqrt(ex * ex + ey * ey);
        // Distance to the edge's line, positive on the side of the third corner.
        const float ox = px[(e + 2) % 3] - x0, oy = py[(e + 2) % 3] - y0;
        const float side = (ex * oy - ey * ox) > 0 ? 1.0f : -1.0f;
        inside = std::min(inside, side * (ex * (cy - y0) - ey * (cx - x0)) / len);
      }
      s.set(p.u + x, p.v + y, inside < 0.0f ? 0 : inside < 1.5f ? 2 : 1);
    }
  }
}

// The slash between two numbers, white (3) so that the text colour tints it.
void draw_slash(PictureSheet& s) {
  const LM_PLACE& p = lmGimPlace[GIM_CHR_SLASH];
  for (int y = 0; y < p.h; ++y) {
    for (int x = 0; x < p.w; ++x) {
      // The line from the bottom left to the top right corner.
      const float cx = x + 0.5f, cy = y + 0.5f;
      const float d = std::fabs(p.h * cx + p.w * cy - p.w * p.h) / std::sqrt(float(p.w * p.w + p.h * p.h));
      s.set(p.u + x, p.v + y, d < 1.1f ? 3 : 0);
    }
  }
}

// ---- palettes ---------------------------------------------------------

std::vector<uint32_t> font_palette() {
  std::vector<uint32_t> c;
  for (int i = 0; i < 16; ++i) c.push_back(rgba(128, 128, 128, i * 128 / 15));
  return c;
}

// Rim, then a fill shaded from top to bottom between two colours.
std::vector<uint32_t> plate_palette(uint32_t rim, const int hi[3], const int lo[3]) {
  std::vector<uint32_t> c = {0, rim};
  for (int i = 0; i < 14; ++i) {
    const auto mix = [&](int k) { return hi[k] + (lo[k] - hi[k]) * i / 13; };
    c.push_back(rgba(mix(0), mix(1), mix(2)));
  }
  return c;
}

std::vector<uint32_t> window_palette(uint32_t rim, uint32_t line, uint32_t fill) {
  std::vector<uint32_t> c = {0, rim, line, fill};
  c.resize(16, 0);
  return c;
}

// ---- the boot stage's pictures ---------------------------------------

// Coverage (0 to 15) of text drawn with the debug font's patterns, each
// pattern pixel `scale` pixels, the text's left top at (x0, y0); `grow`
// lowers the threshold, which fattens the strokes into an outline.
int text_coverage(const char* text, float x0, float y0, float scale, float px, float py, float grow) {
  constexpr int kSub = 4;
  const float advance = 6.0f * scale;
  const int n = static_cast<int>(std::char_traits<char>::length(text));
  const int ci = static_cast<int>(std::floor((px - x0) / advance));
  int inside = 0;
  for (int sy = 0; sy < kSub; ++sy) {
    for (int sx = 0; sx < kSub; ++sx) {
      const float x = px + (sx + 0.5f) / kSub, y = py + (sy + 0.5f) / kSub;
      float best = 0.0f;
      for (int k = ci - 1; k <= ci + 1; ++k) {
        if (k < 0 || k >= n) continue;
        const float gx = (x - x0 - static_cast<float>(k) * advance) / scale, gy = (y - y0) / scale;
        best = std::max(best, field(text[k], gx, gy));
      }
      inside += best >= 0.4f - grow;
    }
  }
  return (inside * 15 + kSub * kSub / 2) / (kSub * kSub);
}

float text_width(const char* text, float scale) {
  return (6.0f * static_cast<float>(std::char_traits<char>::length(text)) - 1.0f) * scale;
}

// Text in bands of colour down the picture: index band * 16 + coverage,
// band 15 the outline.
void draw_banner(PictureSheet& s, const char* text, float scale, float y0, float top, float bottom) {
  const float x0 = (static_cast<float>(s.w) - text_width(text, scale)) / 2.0f;
  const int y_end = std::min(s.h, static_cast<int>(y0 + 8.0f * scale) + 2);
  for (int y = std::max(0, static_cast<int>(y0 - scale)); y < y_end; ++y) {
    for (int x = 0; x < s.w; ++x) {
      const int body = text_coverage(text, x0, y0, scale, x, y, 0.0f);
      const int rim = text_coverage(text, x0, y0, scale, x, y, 0.3f);
      if (body == 0 && rim == 0) continue;
      const float t = std::clamp((static_cast<float>(y) - top) / (bottom - top), 0.0f, 1.0f);
      const int band = std::min(14, static_cast<int>(t * 15.0f));
      s.set(x, y, body > 0 ? band * 16 + std::max(body, rim) : 15 * 16 + rim);
    }
  }
}

// The palette of draw_banner: bands from `hi` to `lo`, the outline `rim`;
// alpha follows the coverage.
std::vector<uint32_t> banner_palette(const int hi[3], const int lo[3], const int rim[3]) {
  std::vector<uint32_t> c(256, 0);
  for (int band = 0; band < 16; ++band) {
    int col[3];
    for (int k = 0; k < 3; ++k) col[k] = band == 15 ? rim[k] : hi[k] + (lo[k] - hi[k]) * band / 14;
    for (int cov = 1; cov < 16; ++cov) c[band * 16 + cov] = rgba(col[0], col[1], col[2], cov * 128 / 15);
  }
  return c;
}

// A soft cloud layer that tiles: blobs of value noise on a torus, the index
// its density (0 clear to 255 thick).
void draw_clouds(PictureSheet& s, uint32_t seed) {
  auto hash = [seed](int x, int y) {
    uint32_t h = static_cast<uint32_t>(x) * 374761393u + static_cast<uint32_t>(y) * 668265263u + seed * 2246822519u;
    h = (h ^ (h >> 13)) * 1274126177u;
    return static_cast<float>((h ^ (h >> 16)) & 0xffff) / 65535.0f;
  };
  auto noise = [&](float x, float y, int period) {
    const int ix = static_cast<int>(std::floor(x)), iy = static_cast<int>(std::floor(y));
    const float fx = x - static_cast<float>(ix), fy = y - static_cast<float>(iy);
    const float ux = fx * fx * (3 - 2 * fx), uy = fy * fy * (3 - 2 * fy);
    auto at = [&](int i, int j) { return hash(((i % period) + period) % period, ((j % period) + period) % period); };
    const float top = at(ix, iy) + (at(ix + 1, iy) - at(ix, iy)) * ux;
    const float bottom = at(ix, iy + 1) + (at(ix + 1, iy + 1) - at(ix, iy + 1)) * ux;
    return top + (bottom - top) * uy;
  };
  for (int y = 0; y < s.h; ++y) {
    for (int x = 0; x < s.w; ++x) {
      float v = 0.0f, amp = 0.5f;
      for (int octave = 0, period = 4; octave < 4; ++octave, period *= 2, amp *= 0.5f) {
        v += amp * noise(static_cast<float>(x) * period / s.w, static_cast<float>(y) * period / s.h, period);
      }
      const float d = std::clamp((v - 0.45f) / 0.4f, 0.0f, 1.0f);
      s.set(x, y, static_cast<int>(d * 255.0f));
    }
  }
}

// A caption of common sheet B: the text as large as the picture takes it,
// centred; index 8 + coverage x 7 / 15 the body, 1 + coverage x 6 / 15 the
// outline around it.
void draw_caption(PictureSheet& s, int gim, const char* text) {
  const LM_PLACE& p = lmGimPlace[gim];
  const float units = 6.0f * static_cast<float>(std::char_traits<char>::length(text)) - 1.0f;
  const float scale = std::min((p.h - 8) / 8.0f, (p.w - 8) / units);
  const float x0 = (p.w - text_width(text, scale)) / 2.0f, y0 = (p.h - 7.0f * scale) / 2.0f;
  for (int y = 0; y < p.h; ++y) {
    for (int x = 0; x < p.w; ++x) {
      const float px = static_cast<float>(x), py = static_cast<float>(y);
      const int body = text_coverage(text, x0, y0, scale, px, py, 0.0f);
      const int rim = text_coverage(text, x0, y0, scale, px, py, 0.3f);
      s.set(p.u + x, p.v + y, body > 0 ? 8 + body * 7 / 15 : rim > 0 ? 1 + rim * 6 / 15 : 0);
    }
  }
}

// The captions' palette: a dark outline and a light body, each with its
// coverage as alpha.
std::vector<uint32_t> caption_palette() {
  std::vector<uint32_t> c = {0};
  for (int i = 1; i <= 7; ++i) c.push_back(rgba(20, 30, 70, i * 128 / 7));
  for (int i = 8; i <= 15; ++i) c.push_back(rgba(255, 240, 180, (i - 7) * 128 / 8));
  return c;
}

std::vector<uint32_t> cloud_palette(int r, int g, int b) {
  std::vector<uint32_t> c;
  for (int i = 0; i < 256; ++i) c.push_back(rgba(r, g, b, i * 128 / 255));
  return c;
}

// ---- the option, name-entry and house pictures -------------------------

// Index 15 (white) inside a rounded w x h rectangle of the picture at
// (x, y), with a rim of index 7 (dark) `rim` pixels wide; `hollow` leaves
// the middle clear.
void draw_rounded(PictureSheet& s, int gim, float x, float y, float w, float h, float r, float rim, bool hollow) {
  const LM_PLACE& p = lmGimPlace[gim];
  for (int py = 0; py < p.h; ++py) {
    for (int px = 0; px < p.w; ++px) {
      const float d = rounded_inside(px + 0.5f - x, py + 0.5f - y, w, h, r);
      if (d < 0.0f) continue;
      if (d < rim) {
        s.set(p.u + px, p.v + py, 7);
      } else if (!hollow) {
        s.set(p.u + px, p.v + py, 15);
      } else if (d < rim + 2.0f) {
        s.set(p.u + px, p.v + py, 15);
      }
    }
  }
}

// A filled disc of index i.
void draw_disc(PictureSheet& s, int gim, float cx, float cy, float r, int i) {
  const LM_PLACE& p = lmGimPlace[gim];
  for (int py = 0; py < p.h; ++py) {
    for (int px = 0; px < p.w; ++px) {
      const float dx = px + 0.5f - cx, dy = py + 0.5f - cy;
      if (dx * dx + dy * dy <= r * r) s.set(p.u + px, p.v + py, i);
    }
  }
}

// A speaker facing right at x: its box and its cone, with two sound arcs.
void draw_speaker(PictureSheet& s, int gim, float x) {
  const LM_PLACE& p = lmGimPlace[gim];
  for (int py = 0; py < p.h; ++py) {
    for (int px = 0; px < p.w; ++px) {
      const float fx = px + 0.5f - x, fy = py + 0.5f - p.h / 2.0f;
      const bool box = fx >= 4 && fx < 16 && std::fabs(fy) < 9;
      const bool cone = fx >= 16 && fx < 30 && std::fabs(fy) < 9 + (fx - 16) * 1.2f;
      const float r = std::sqrt((fx - 30) * (fx - 30) + fy * fy);
      const bool arc = fx > 30 && (std::fabs(r - 10) < 1.5f || std::fabs(r - 18) < 1.5f) && std::fabs(fy) < r * 0.7f;
      if (box || cone || arc) s.set(p.u + px, p.v + py, 15);
    }
  }
}

// The controller: a body with two grips, a cross of directions at the
// left and four buttons at the right.
void draw_pad(PictureSheet& s) {
  const LM_PLACE& p = lmGimPlace[GIM_OPT_PAD];
  draw_rounded(s, GIM_OPT_PAD, 8, 8, 160, 56, 24, 2, false);
  draw_rounded(s, GIM_OPT_PAD, 8, 40, 48, 52, 22, 2, false);
  draw_rounded(s, GIM_OPT_PAD, 120, 40, 48, 52, 22, 2, false);
  for (int py = 0; py < p.h; ++py) {
    for (int px = 0; px < p.w; ++px) {
      const float fx = px + 0.5f - 44, fy = py + 0.5f - 36;
      if ((std::fabs(fx) < 4 && std::fabs(fy) < 14) || (std::fabs(fy) < 4 && std::fabs(fx) < 14))
        s.set(p.u + px, p.v + py, 7);
    }
  }
  static constexpr float kButton[4][2] = {{132, 24}, {132, 48}, {120, 36}, {144, 36}};
  for (const auto& b : kButton) draw_disc(s, GIM_OPT_PAD, b[0], b[1], 6, 7);
}

// The house's music buttons: a round button with a white symbol.
void draw_music_button(PictureSheet& s, int gim, int symbol) {
  const LM_PLACE& p = lmGimPlace[gim];
  draw_disc(s, gim, p.w / 2.0f, p.h / 2.0f, p.w / 2.0f - 1, 1);
  for (int py = 0; py < p.h; ++py) {
    for (int px = 0; px < p.w; ++px) {
      const float fx = px + 0.5f - p.w / 2.0f, fy = py + 0.5f - p.h / 2.0f;
      // A right-pointing triangle of half height h with its left at x0.
      const auto tri = [&](float x0, float h, bool left) {
        const float u = left ? -(fx + x0) : fx - x0;
        return u >= 0 && u < h * 1.6f && std::fabs(fy) < h - u / 1.6f;
      };
      bool on = false;
      if (symbol == 0) on = std::fabs(fx) < 9 && std::fabs(fy) < 9;    // stop
      if (symbol == 1) on = tri(-10, 10, false) || tri(2, 10, false);  // forward
      if (symbol == 2) on = tri(-10, 10, true) || tri(2, 10, true);    // rewind
      if (symbol == 3) on = tri(-7, 12, false);                        // play
      if (on) s.set(p.u + px, p.v + py, 2);
    }
  }
}

// The lives mark: a face.
void draw_lives(PictureSheet& s) {
  draw_disc(s, GIM_ZANKI, 16, 16, 14, 7);
  draw_disc(s, GIM_ZANKI, 16, 16, 12, 15);
  draw_disc(s, GIM_ZANKI, 11, 13, 2, 7);
  draw_disc(s, GIM_ZANKI, 21, 13, 2, 7);
}

// The common pictures of the option and name-entry screens.
void draw_screen_pictures(PictureSheet& a, PictureSheet& b) {
  draw_rounded(a, GIM_NAM_PANEL, 0, 0, 48, 56, 8, 2, false);
  draw_rounded(a, GIM_NAM_CURSOR, 0, 0, 32, 8, 3, 1, false);
  draw_rounded(a, GIM_NAM_FUNC, 0, 0, 144, 32, 8, 2, true);
  draw_rounded(a, GIM_NAM_GRID, 0, 0, 32, 32, 6, 2, true);
  draw_speaker(a, GIM_OPT_MONO, 12);
  draw_speaker(a, GIM_OPT_STEREO, 8);
  draw_speaker(a, GIM_OPT_STEREO, 100);
  draw_pad(a);
  draw_lives(b);
  draw_caption(b, GIM_SEL0113, "ADJUST");
}

// The other menu pictures' palette: a dark outline ramp (1 to 7) and a
// white body ramp (8 to 15), their coverage in alpha.
std::vector<uint32_t> sel_palette() {
  std::vector<uint32_t> c = {0};
  for (int i = 1; i <= 7; ++i) c.push_back(rgba(30, 30, 40, i * 128 / 7));
  for (int i = 8; i <= 15; ++i) c.push_back(rgba(250, 250, 250, (i - 7) * 128 / 8));
  return c;
}

}  // namespace

PictureSheet::PictureSheet(int s) : sheet(s), w(lmSheets[s].w), h(lmSheets[s].h), index(static_cast<size_t>(w) * h) {}

GmsImage PictureSheet::image(int rows) const {
  const LM_SHEET& s = lmSheets[sheet];
  GmsImage im;
  im.dbp = s.tbp;
  im.dbw = s.tbw;
  im.psm = s.psm;
  im.w = w;
  im.h = rows;
  const size_t n = static_cast<size_t>(w) * rows;
  if (s.psm == LM_PSMT4) {
    im.pixels.resize(n / 2);
    for (size_t i = 0; i < n; i += 2)
      im.pixels[i / 2] = static_cast<uint8_t>((index[i] & 15) | (index[i + 1] & 15) << 4);
  } else {
    im.pixels.assign(index.begin(), index.begin() + static_cast<std::ptrdiff_t>(n));
  }
  return im;
}

GmsImage palette_image(int pal, const std::vector<uint32_t>& colours) {
  if (colours.size() != 16) throw std::invalid_argument("a 16-colour palette of other than 16 colours");
  GmsImage im;
  im.dbp = lmPalettes[pal].cbp;
  im.dbw = 1;
  im.psm = SCE_GS_PSMCT32;
  im.w = 8;
  im.h = 2;
  for (uint32_t c : colours) {
    for (int k = 0; k < 4; ++k) im.pixels.push_back(static_cast<uint8_t>(c >> (8 * k)));
  }
  return im;
}

std::vector<GmsImage> frontend_common_images() {
  PictureSheet a(SHEET_CMN_A), b(SHEET_CMN_B);
  for (int font = 0; font < FONT_NUM; ++font) {
    for (int code = 1; code <= lmFontPlace[font].glyphs; ++code) draw_glyph(a, font, code);
  }
  for (int set = 0; set < 5; ++set) draw_window_set(a, set);
  for (int gim = GIM_PLTA01; gim <= GIM_PLTA12; ++gim) draw_plate(a, gim);
  const LM_PLACE& right = lmGimPlace[GIM_SEL0400];
  const LM_PLACE& left = lmGimPlace[GIM_SEL0401];
  const LM_PLACE& send = lmGimPlace[GIM_HANE01];
  draw_triangle(b, GIM_SEL0400, right.w - 1.0f, right.h / 2.0f, 2.0f, 2.0f, 2.0f, right.h - 2.0f);
  draw_triangle(b, GIM_SEL0401, 1.0f, left.h / 2.0f, left.w - 2.0f, 2.0f, left.w - 2.0f, left.h - 2.0f);
  draw_triangle(b, GIM_HANE01, send.w / 2.0f, send.h - 2.0f, 1.0f, 3.0f, send.w - 1.0f, 3.0f);
  draw_slash(b);
  draw_screen_pictures(a, b);

  static constexpr int kPlateHi[3] = {236, 214, 170}, kPlateLo[3] = {180, 140, 92};
  static constexpr int kSelHi[3] = {255, 236, 150}, kSelLo[3] = {236, 160, 60};
  std::vector<GmsImage> out = {
      palette_image(PAL_FONT, font_palette()),
      palette_image(PAL_PLATE, plate_palette(rgba(90, 60, 30), kPlateHi, kPlateLo)),
      palette_image(PAL_PLATE_SEL, plate_palette(rgba(120, 50, 10), kSelHi, kSelLo)),
      palette_image(PAL_WIN0, window_palette(rgba(96, 64, 32), rgba(250, 230, 190), rgba(240, 220, 180, 0x70))),
      palette_image(PAL_WIN1, window_palette(rgba(40, 70, 120), rgba(200, 220, 250), rgba(180, 200, 240, 0x70))),
      palette_image(PAL_WIN2, window_palette(rgba(60, 40, 20), rgba(255, 250, 230), rgba(250, 244, 224, 0x78))),
      palette_image(PAL_WIN3, window_palette(rgba(30, 90, 50), rgba(200, 240, 200), rgba(190, 230, 190, 0x70))),
      palette_image(PAL_WIN4, window_palette(rgba(90, 40, 80), rgba(240, 210, 240), rgba(230, 200, 230, 0x70))),
      palette_image(PAL_MARK, window_palette(rgba(230, 40, 30), rgba(255, 255, 255), rgba(128, 128, 128))),
  };
  // The captions of the screens over play and the vision-over screen.
  static constexpr struct {
    int gim;
    const char* text;
  } kCaptions[] = {{GIM_SEL0000, "VISION"}, {GIM_SEL0001, "START"}, {GIM_SEL0003, "PAUSE"},  {GIM_SEL0005, "READY"},
                   {GIM_SEL0006, "GO"},     {GIM_SEL0016, "OVER"},  {GIM_SEL0020, "REMATCH"}};
  int captions_end = 0;
  for (const auto& c : kCaptions) {
    draw_caption(b, c.gim, c.text);
    captions_end = std::max(captions_end, lmGimPlace[c.gim].v + lmGimPlace[c.gim].h);
  }
  out.push_back(palette_image(PAL_CAPTION, caption_palette()));
  out.push_back(palette_image(PAL_SEL, sel_palette()));
  const int plates_end = lmGimPlace[GIM_OPT_PAD].v + lmGimPlace[GIM_OPT_PAD].h;
  const int marks_end =
      std::max({right.v + right.h, captions_end, lmGimPlace[GIM_SEL0113].v + lmGimPlace[GIM_SEL0113].h});
  out.push_back(a.image(plates_end));
  out.push_back(b.image(marks_end));
  return out;
}

std::vector<uint8_t> frontend_common_pack(const std::vector<GmsImage>& others) {
  std::vector<GmsImage> images = frontend_common_images();
  images.insert(images.end(), others.begin(), others.end());
  return fhm_pack({build_gms(images)});
}

GmsImage palette256_image(int pal, const std::vector<uint32_t>& colours) {
  if (colours.size() != 256) throw std::invalid_argument("a 256-colour palette of other than 256 colours");
  GmsImage im;
  im.dbp = lmPalettes[pal].cbp;
  im.dbw = 1;
  im.psm = SCE_GS_PSMCT32;
  im.w = im.h = 16;
  im.pixels.resize(256 * 4);
  for (int e = 0; e < 256; ++e) {
    const int p = (e & ~0x18) | ((e & 0x08) << 1) | ((e & 0x10) >> 1);  // CSM1 order
    for (int k = 0; k < 4; ++k) im.pixels[4 * p + k] = static_cast<uint8_t>(colours[e] >> (8 * k));
  }
  return im;
}

std::vector<std::vector<GmsImage>> frontend_title_images() {
  PictureSheet title(SHEET_LOGO), logo(SHEET_PBYORT), kumo1(SHEET_KUMO1), kumo2(SHEET_KUMO2);
  draw_banner(title, "PIRWEN", 13.0f, 40.0f, 40.0f, 40.0f + 7 * 13.0f);
  draw_banner(title, "TWO", 6.0f, 150.0f, 150.0f, 150.0f + 7 * 6.0f);
  draw_banner(logo, "SMALL TEAM", 5.0f, 20.0f, 20.0f, 55.0f);
  for (int x = 40; x < logo.w - 40; ++x) {
    for (int y = 70; y < 74; ++y) logo.set(x, y, 7 * 16 + 15);
  }
  draw_clouds(kumo1, 1);
  draw_clouds(kumo2, 2);
  static constexpr int kTitleHi[3] = {255, 240, 150}, kTitleLo[3] = {230, 110, 30}, kTitleRim[3] = {60, 25, 10};
  static constexpr int kLogoHi[3] = {210, 230, 255}, kLogoLo[3] = {90, 140, 230}, kLogoRim[3] = {10, 20, 60};
  return {
      {palette256_image(PAL_LOGO, banner_palette(kTitleHi, kTitleLo, kTitleRim)), title.image(title.h)},
      {palette256_image(PAL_PBYORT, banner_palette(kLogoHi, kLogoLo, kLogoRim)), logo.image(logo.h)},
      {palette256_image(PAL_KUMO1, cloud_palette(255, 255, 255)), kumo1.image(kumo1.h)},
      {palette256_image(PAL_KUMO2, cloud_palette(235, 240, 255)), kumo2.image(kumo2.h)},
  };
}

std::vector<uint8_t> frontend_title_pack() {
  std::vector<std::vector<uint8_t>> entries;
  for (const auto& images : frontend_title_images()) entries.push_back(build_gms(images));
  return fhm_pack(entries);
}

std::vector<GmsImage> frontend_house_images() {
  PictureSheet house(SHEET_HOUSE);
  for (int k = 0; k < 4; ++k) draw_music_button(house, GIM_MOM0007 + k, k);
  std::vector<uint32_t> pal = {0, rgba(60, 90, 150), rgba(255, 255, 255)};
  pal.resize(16, 0);
  const int rows = lmGimPlace[GIM_MOM0007].h;
  return {palette_image(PAL_HOUSE, pal), house.image(rows)};
}

std::vector<uint8_t> frontend_house_pack() {
  std::vector<std::vector<uint8_t>> entries;
  for (const auto& images : frontend_title_images()) entries.push_back(build_gms(images));
  entries.push_back(build_gms(frontend_house_images()));
  return fhm_pack(entries);
}

}  // namespace tools
