/*
 * Draws the message window's font, button icons, mark and frame from geometry, packs them as GMS
 * pictures with palettes, and turns message text into 16-bit codes. Shapes are tests on screen
 * pixels that coverage samples into 4-bit texels; the frame instead packs border and shade into an
 * 8-bit index that message_frame_colour takes apart again. The order of kMessageGlyphs ties the
 * two halves together: a character's position is both its cell in the font and its code in a
 * message.
 */
#include "tools/lib/message_font.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <stdexcept>

#include "events/tspmes.h"
#include "platform/graph/gstypes.h"
#include "tools/lib/debugfont.h"

namespace tools {

// Reordering these characters changes the codes message_text emits, so messages already converted
// would show other glyphs.
const char kMessageGlyphs[] =
    "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789"
    "!?,-(+.):;'\"/=%&@";
static_assert(sizeof kMessageGlyphs - 1 == TS_MES_GLYPHS);

namespace {

constexpr int kSub = 4;  // samples a texel side

double clamp01(double v) { return std::clamp(v, 0.0, 1.0); }

// Distance from p to the segment a-b.
double seg_dist(double px, double py, double ax, double ay, double bx, double by) {
  const double dx = bx - ax, dy = by - ay;
  const double len2 = dx * dx + dy * dy;
  // Clamping keeps the nearest point on the segment. A segment of zero length takes t = 0 and
  // gives the distance to its single point, which is how dots are drawn.
  const double t = len2 > 0 ? clamp01(((px - ax) * dx + (py - ay) * dy) / len2) : 0;
  const double ex = ax + t * dx - px, ey = ay + t * dy - py;
  return std::sqrt(ex * ex + ey * ey);
}

// A glyph as strokes: the 5 x 7 pattern of the debug font's character,
// its ink pixels joined to their neighbours, laid out in screen pixels (a
// texel row is half a pixel) in a cell of the glyph's width.
struct Strokes {
  std::vector<std::array<double, 4>> segs;  // screen pixels
};

Strokes glyph_strokes(int g) {
  const int code = static_cast<unsigned char>(kMessageGlyphs[g]) - 0x20;
  // The debug font has 16 cells of 8 x 8 a row, starting at the space. 'A' is 0x41 - 0x20 = 33, so
  // its cell is column 1, row 2, and the pattern starts at (9, 16), past the cell's blank first
  // column.
  const int cx = (code % 16) * 8 + 1, cy = (code / 16) * 8;
  bool ink[7][5];
  // The first and last columns with ink; c1 stays -1 for a blank pattern, which returns no
  // strokes.
  int c0 = 5, c1 = -1;
  for (int r = 0; r < 7; ++r) {
    for (int c = 0; c < 5; ++c) {
      ink[r][c] = debug_font_pixel(cx + c, cy + r) != 0;
      if (ink[r][c]) c0 = std::min(c0, c), c1 = std::max(c1, c);
    }
  }
  Strokes s;
  if (c1 < 0) return s;
  const int w = ts_pmes_glyph_width(g);
  const double sy = 1.45;  // a pattern row, in pixels
  // Stretches the inked columns to the width less 1.3 pixels a side, up to 2.6 pixels a column. A
  // width of 12 with five columns gives 9.4 / 4 = 2.35. The max avoids dividing by zero for a
  // glyph one column wide.
  const double sx = std::min(2.6, (w - 2.6) / std::max(1, c1 - c0));
  // Puts the middle of the inked columns at w / 2, whatever blank columns the pattern has.
  const double ox = (w - sx * (c1 - c0)) / 2.0 - c0 * sx;
  const double oy = 1.6;
  auto px = [&](int c) { return ox + c * sx; };
  auto py = [&](int r) { return oy + r * sy; };
  auto on = [&](int r, int c) { return r >= 0 && r < 7 && c >= 0 && c < 5 && ink[r][c]; };
  for (int r = 0; r < 7; ++r) {
    for (int c = 0; c < 5; ++c) {
      if (!ink[r][c]) continue;
      // A dot for the pixel itself, so that one without neighbours still shows.
      s.segs.push_back({px(c), py(r), px(c), py(r)});
      if (on(r, c + 1)) s.segs.push_back({px(c), py(r), px(c + 1), py(r)});
      if (on(r + 1, c)) s.segs.push_back({px(c), py(r), px(c), py(r + 1)});
      // Diagonals are joined only when neither pixel beside the step is inked; otherwise the
      // straight strokes already turn that corner and a diagonal would fill it in. Looking only
      // downward joins each pair once.
      for (int d : {-1, 1}) {
        if (on(r + 1, c + d) && !on(r, c + d) && !on(r + 1, c)) s.segs.push_back({px(c), py(r), px(c + d), py(r + 1)});
      }
    }
  }
  return s;
}

// Coverage (0 to 15) of a shape over texel (x, y) of a cell, the shape
// given as a test on screen pixels (texel rows are half pixels).
template <typename In>
int coverage(int x, int y, In inside) {
  int n = 0;
  for (int j = 0; j < kSub; ++j) {
    for (int i = 0; i < kSub; ++i) {
      // Samples sit at the centres of a 4 x 4 grid in the texel; the row is halved to get screen
      // pixels.
      const double sx = x + (i + 0.5) / kSub, sy = (y + (j + 0.5) / kSub) / 2.0;
      if (inside(sx, sy)) ++n;
    }
  }
  // Rounds 0 to 16 hits onto 0 to 15: 1 hit gives 23 / 16 = 1, 8 give 128 / 16 = 8 and 16 give 248
  // / 16 = 15.
  return (n * 15 + kSub * kSub / 2) / (kSub * kSub);
}

constexpr double kStroke = 0.8;  // half a stroke's width, in pixels

int glyph_texel(int g, int x, int y) {
  static std::vector<Strokes> cache;
  // The first call prepares the strokes of all glyphs, as each texel needs them again.
  if (cache.empty())
    for (int i = 0; i < TS_MES_GLYPHS; ++i) cache.push_back(glyph_strokes(i));
  const Strokes& s = cache[static_cast<size_t>(g)];
  if (x >= ts_pmes_glyph_width(g)) return 0;
  return coverage(x, y, [&](double px, double py) {
    for (const auto& a : s.segs)
      if (seg_dist(px, py, a[0], a[1], a[2], a[3]) <= kStroke) return true;
    return false;
  });
}

// Icon n: a ring with the button's sign, in an 80 x 12 pixel cell.
int icon_texel(int n, int x, int y) {
  const double cx = 40, cy = 6;
  return coverage(x, y, [&](double px, double py) {
    const double dx = px - cx, dy = py - cy, r = std::sqrt(dx * dx + dy * dy);
    // The ring covers radii 4.6 to 5.8, just inside the 12-pixel height around cy = 6.
    if (std::fabs(r - 5.2) <= 0.6) return true;
    switch (n) {
      case 0:  // circle
        return std::fabs(r - 2.6) <= 0.55;
      case 1:  // cross
        return (seg_dist(px, py, cx - 2.2, cy - 2.2, cx + 2.2, cy + 2.2) <= 0.55 ||
                seg_dist(px, py, cx - 2.2, cy + 2.2, cx + 2.2, cy - 2.2) <= 0.55);
      case 2:  // triangle
        return (seg_dist(px, py, cx, cy - 2.6, cx - 2.5, cy + 1.8) <= 0.5 ||
                seg_dist(px, py, cx - 2.5, cy + 1.8, cx + 2.5, cy + 1.8) <= 0.5 ||
                seg_dist(px, py, cx + 2.5, cy + 1.8, cx, cy - 2.6) <= 0.5);
      default:  // square
        return std::max(std::fabs(dx), std::fabs(dy)) <= 2.4 && std::max(std::fabs(dx), std::fabs(dy)) >= 1.5;
    }
  });
}

// The button mark: a downward triangle, 32 x 16 pixels.
int mark_texel(int x, int y) {
  return coverage(x, y, [](double px, double py) {
    if (py < 2 || py > 14) return false;
    // The half width shrinks from 13 at y 2 to 0 at the tip, y 14.
    const double half = 13 * (14 - py) / 12;
    return std::fabs(px - 16) <= half;
  });
}

uint32_t rgba(int r, int g, int b, int a) {
  return static_cast<uint32_t>(r) | static_cast<uint32_t>(g) << 8 | static_cast<uint32_t>(b) << 16 |
         static_cast<uint32_t>(a) << 24;
}

void put_colour(std::vector<uint8_t>& px, int at, uint32_t c) { std::memcpy(&px[static_cast<size_t>(at) * 4], &c, 4); }

// The frame: a rounded panel with a light border over a darkening blue.
// Palette entry = border coverage (0 to 3) << 6 | shade row (1 to 63; 0
// outside the panel).
constexpr double kFrameRadius = 12;  // pixels; texel rows are half pixels

double panel_distance(double px, double py) {
  // Signed distance (pixels, negative inside) to the rounded panel of
  // 616 x 64 pixels.
  const double hw = TS_MES_WAKU_W / 2.0, hh = TS_MES_WAKU_H / 4.0;
  // Measures from the panel shrunk by the radius, then takes the radius off again, which rounds
  // the corners. At the centre of 616 x 64, qx = -296 and qy = -20, so the result is -20 - 12 =
  // -32, the distance to the nearest edge.
  const double qx = std::fabs(px - hw) - (hw - kFrameRadius), qy = std::fabs(py - hh) - (hh - kFrameRadius);
  const double ox = std::max(qx, 0.0), oy = std::max(qy, 0.0);
  return std::sqrt(ox * ox + oy * oy) + std::min(std::max(qx, qy), 0.0) - kFrameRadius;
}

}  // namespace

int message_glyph(char c) {
  const char* p = std::strchr(kMessageGlyphs, c);
  // strchr also finds the string's terminator, so a zero character has to be refused separately.
  return c != 0 && p ? static_cast<int>(p - kMessageGlyphs) : -1;
}

int message_font_texel(int x, int y) {
  if (x < 0 || x >= TS_MES_FONT_W || y < 0 || y >= TS_MES_FONT_H) return 0;
  if (y < TS_MES_GLYPH_V) {
    // Icons are numbered along each row, then down. The column check that follows keeps texels
    // right of the last icon from counting as the next row's first.
    const int n = (y / TS_MES_CELL_H) * TS_MES_ICONS_ROW + x / TS_MES_ICON_W;
    if (x >= TS_MES_ICONS_ROW * TS_MES_ICON_W || n >= kMessageIcons) return 0;
    return icon_texel(n, x % TS_MES_ICON_W, y % TS_MES_CELL_H);
  }
  // The mark is tested before the glyph cells, so its square wins over a cell at the same place.
  if (x >= TS_MES_MARK_U && x < TS_MES_MARK_U + TS_MES_MARK_W && y >= TS_MES_MARK_V &&
      y < TS_MES_MARK_V + TS_MES_MARK_W)
    return mark_texel(x - TS_MES_MARK_U, y - TS_MES_MARK_V);
  const int row = (y - TS_MES_GLYPH_V) / TS_MES_CELL_H;
  const int g = row * TS_MES_CELLS_ROW + x / TS_MES_CELL_W;
  if (x >= TS_MES_CELLS_ROW * TS_MES_CELL_W || g >= TS_MES_GLYPHS) return 0;
  return glyph_texel(g, x % TS_MES_CELL_W, (y - TS_MES_GLYPH_V) % TS_MES_CELL_H);
}

// Coverage changes only the alpha, 0 to 128, where 128 is the GS's 1.0: index 8 gives 1031 / 15 =
// 68. The colour stays the same at soft edges.
uint32_t message_text_colour(int i) { return rgba(255, 255, 255, (i * 128 + 7) / 15); }
uint32_t message_mark_colour(int i) { return rgba(255, 208, 64, (i * 128 + 7) / 15); }

std::vector<GmsImage> message_font_images() {
  GmsImage font;
  font.dbp = TS_MES_FONT_BLOCK;
  font.dbw = TS_MES_FONT_W / 64;
  font.psm = SCE_GS_PSMT4;
  font.w = TS_MES_FONT_W;
  font.h = TS_MES_FONT_H;
  font.pixels.resize(TS_MES_FONT_W * TS_MES_FONT_H / 2);
  for (int y = 0; y < TS_MES_FONT_H; ++y) {
    for (int x = 0; x < TS_MES_FONT_W; x += 2) {
      // Two texels a byte, the left one in the low four bits.
      font.pixels[static_cast<size_t>(y * TS_MES_FONT_W + x) / 2] =
          static_cast<uint8_t>(message_font_texel(x, y) | message_font_texel(x + 1, y) << 4);
    }
  }
  std::vector<GmsImage> out{font};
  // The 16-colour palettes: 8 x 2 entries at 32 bits.
  for (int which = 0; which < 2; ++which) {
    GmsImage clut;
    clut.dbp = which == 0 ? TS_MES_TEXT_CLUT : TS_MES_MARK_CLUT;
    clut.dbw = 1;
    clut.psm = SCE_GS_PSMCT32;
    clut.w = 8;
    clut.h = 2;
    clut.pixels.resize(16 * 4);
    // In a picture 8 wide, entry 8 starts the second row, so plain order serves here, unlike the
    // frame's 256 entries.
    for (int i = 0; i < 16; ++i)
      put_colour(clut.pixels, i, which == 0 ? message_text_colour(i) : message_mark_colour(i));
    out.push_back(clut);
  }
  return out;
}

std::vector<uint8_t> message_font_gms() {
  // Built once, on the first call; callers get their own copy.
  static const std::vector<uint8_t> gms = build_gms(message_font_images());
  return gms;
}

int message_frame_texel(int x, int y) {
  if (x < 0 || x >= TS_MES_WAKU_W || y < 0 || y >= TS_MES_WAKU_H) return 0;
  const double px = x + 0.5, py = (y + 0.5) / 2.0;
  const double d = panel_distance(px, py);
  if (d > 0) return 0;
  // Runs from 1 on the top row to 63 on the last, leaving 0 for texels outside the panel.
  const int shade = 1 + y * 62 / (TS_MES_WAKU_H - 1);
  // The border: 2 pixels wide, 2 pixels in from the edge, soft by a pixel.
  const double b = 1.0 - clamp01(std::fabs(d + 3.0) - 1.0);
  // The outermost pixel counts as full border too. Further in, b rises from 0 at depth 1 to 1 at
  // depth 2, holds to 4 and is gone at 5.
  const double edge = d > -1.0 ? 1.0 : b;
  const int cov = static_cast<int>(std::lround(edge * 3));
  // At most 3 << 6 | 63 = 255, so the index fits a byte.
  return cov << 6 | shade;
}

uint32_t message_frame_colour(int i) {
  const int shade = i & 63, cov = i >> 6;
  if (shade == 0) return 0;
  const double t = (shade - 1) / 62.0, k = cov / 3.0;
  const double r = 24 + (8 - 24) * t, g = 52 + (18 - 52) * t, b = 150 + (80 - 150) * t;
  // Blends from the panel's shade towards the border colour by k. Index 1 gives (24, 52, 150) at
  // alpha 100; index 193, the same shade at full coverage, gives (170, 200, 255) at 128.
  auto mix = [&](double a, double c) { return static_cast<int>(std::lround(a + (c - a) * k)); };
  return rgba(mix(r, 170), mix(g, 200), mix(b, 255), mix(100, 128));
}

std::vector<uint8_t> message_frame_gms() {
  GmsImage pic;
  pic.dbp = TS_MES_WAKU_BLOCK;
  pic.dbw = TS_MES_WAKU_BW / 64;
  pic.psm = SCE_GS_PSMT8;
  pic.w = TS_MES_WAKU_W;
  pic.h = TS_MES_WAKU_H;
  for (int y = 0; y < TS_MES_WAKU_H; ++y)
    for (int x = 0; x < TS_MES_WAKU_W; ++x) pic.pixels.push_back(static_cast<uint8_t>(message_frame_texel(x, y)));
  // 256 entries at 32 bits as the GS stores them (CSM1: bits 3 and 4 of
  // the index exchanged).
  GmsImage clut;
  clut.dbp = TS_MES_WAKU_CLUT;
  clut.dbw = 1;
  clut.psm = SCE_GS_PSMCT32;
  clut.w = clut.h = 16;
  clut.pixels.resize(256 * 4);
  for (int e = 0; e < 256; ++e) {
    // Entry 8 is stored at position 16 and entry 16 at 8; entries 0 to 7 and 24 to 31 stay in
    // place.
    const int p = (e & ~0x18) | ((e & 0x08) << 1) | ((e & 0x10) >> 1);
    put_colour(clut.pixels, p, message_frame_colour(e));
  }
  return build_gms({pic, clut});
}

namespace {

struct Code {
  const char* name;
  uint16_t code;
  int operands;  // -1: one, or two for a voice mark with its extra wait
};

constexpr Code kCodes[] = {
    {"voice", 0xfff3, -1}, {"voiceend", 0xfff1, 0}, {"normal", 0xfff2, 0}, {"speed", 0xfff4, 1}, {"wait", 0xfff5, 1},
    {"stop", 0xfff6, 0},   {"button", 0xfff7, 0},   {"gap", 0xfff8, 1},    {"pause", 0xfffa, 0}, {"icon", 0xfffc, 1},
    {"br", 0xfffd, 0},     {"page", 0xfffe, 0},     {"end", 0xffff, 0},
};

// Base 0 reads "0x10" as 16 and "010" as 8. The limit keeps operands below the control codes from
// 0xfff0 up, and a number too large for long is clamped by strtol and refused as well.
bool parse_word(const std::string& s, uint16_t* out) {
  char* end = nullptr;
  const long v = std::strtol(s.c_str(), &end, 0);
  if (s.empty() || *end != 0 || v < 0 || v > 0x7fff) return false;
  *out = static_cast<uint16_t>(v);
  return true;
}

}  // namespace

// An empty result can mean empty text or a failure, so callers must look at error, which is
// cleared at the start. No end code is added; the text has to contain {end} itself.
std::vector<uint16_t> message_text(std::string_view text, std::string* error) {
  std::vector<uint16_t> out;
  error->clear();
  for (size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    if (c == ' ') {
      // A space becomes the same pair of words as {gap n} with n = kMessageSpace.
      out.push_back(0xfff8);
      out.push_back(kMessageSpace);
      continue;
    }
    if (c != '{') {
      const int g = message_glyph(c);
      if (g < 0) {
        *error = std::string("no glyph for '") + c + "'";
        return {};
      }
      out.push_back(static_cast<uint16_t>(g));
      continue;
    }
    const size_t close = text.find('}', i);
    if (close == std::string_view::npos) {
      *error = "unclosed {";
      return {};
    }
    std::vector<std::string> words;
    std::string cur;
    for (char ch : text.substr(i + 1, close - i - 1)) {
      if (ch == ' ') {
        if (!cur.empty()) words.push_back(cur);
        cur.clear();
      } else {
        cur += ch;
      }
    }
    if (!cur.empty()) words.push_back(cur);
    // The loop's increment then moves on to the character after the brace.
    i = close;
    const Code* code = nullptr;
    for (const Code& k : kCodes)
      if (!words.empty() && words[0] == k.name) code = &k;
    if (code == nullptr) {
      *error = "unknown code {" + (words.empty() ? std::string() : words[0]) + "}";
      return {};
    }
    const size_t args = words.size() - 1;
    // At most two operands pass here, which is what v holds. words isn't empty at this point,
    // since {} has already failed as an unknown code.
    const bool fits = code->operands < 0 ? (args == 1 || args == 2) : args == static_cast<size_t>(code->operands);
    if (!fits) {
      *error = std::string("{") + code->name + "}: wrong number of operands";
      return {};
    }
    uint16_t v[2] = {0, 0};
    for (size_t a = 0; a < args; ++a) {
      if (!parse_word(words[a + 1], &v[a])) {
        *error = std::string("{") + code->name + "}: " + words[a + 1] + " is not 0 to 32767";
        return {};
      }
    }
    out.push_back(code->code);
    if (args >= 1) out.push_back(v[0]);
    // Only voice gets here with two: {voice 5 30} becomes fff3 0005 fff0 001e.
    if (args == 2) {
      out.push_back(0xfff0);
      out.push_back(v[1]);
    }
  }
  return out;
}

}  // namespace tools
