// Drawing: golden images of every primitive and pipeline stage (one table
// case each), and pixel probes for the rules a picture would hide.
#include <gtest/gtest.h>

#include <functional>
#include <numeric>

#include "tests/platform/gs_test_util.h"

namespace {

using gs::AFail;
using gs::ATest;
using gs::PrimType;
using gs::Psm;
using gs::Tfx;
using gs::Wrap;
using gs::ZTest;
using namespace gstest;

// The console's GS, used by the golden image cases. The thread comparison makes its own instead,
// because it needs a chosen thread count.
gs::Gs& gsu() { return *platform::console().gs; }

// Every scene fits in 32 x 32 pixels, half the width of a single 64-pixel buffer unit.
constexpr int kW = 32, kH = 32;

// A 8 x 8 CT32 test texture at block 512: colour bars in x, alpha ramp in y.
constexpr uint32_t kTexBp = 512;
// Colours are stored with red in the low byte. Alpha rises from 16 to 240 in steps of 32 and
// passes 0x80, which counts as 1.0, between rows 3 (112) and 4 (144), so both sides of that value
// are shown.
std::vector<uint32_t> bars_texture() {
  static const uint32_t bars[8] = {0xffffff, 0x00ffff, 0xffff00, 0x00ff00, 0xff00ff, 0x0000ff, 0xff0000, 0x404040};
  std::vector<uint32_t> t(64);
  for (int y = 0; y < 8; ++y)
    for (int x = 0; x < 8; ++x) t[y * 8 + x] = bars[x] | static_cast<uint32_t>(y * 32 + 16) << 24;
  return t;
}
void load_bars(Drawer& d) { d.upload(kTexBp, 1, Psm::CT32, 0, 0, 8, 8, bars_texture()); }

// A 4 x 4 checker of four colours at block 640, for filtering and wrapping.
void load_checker(Drawer& d) {
  // Sixteen different colours make a wrong texel easy to spot. Alpha is 0x80 throughout, which is
  // 1.0 to the GS.
  const std::vector<uint32_t> t = {
      rgba(255, 0, 0, 0x80),   rgba(0, 255, 0, 0x80),    rgba(0, 0, 255, 0x80),     rgba(255, 255, 0, 0x80),
      rgba(0, 255, 255, 0x80), rgba(255, 0, 255, 0x80),  rgba(255, 255, 255, 0x80), rgba(0, 0, 0, 0x80),
      rgba(128, 64, 0, 0x80),  rgba(0, 64, 128, 0x80),   rgba(64, 128, 0, 0x80),    rgba(128, 0, 64, 0x80),
      rgba(32, 32, 32, 0x80),  rgba(200, 100, 50, 0x80), rgba(50, 100, 200, 0x80),  rgba(100, 200, 50, 0x80)};
  d.upload(640, 1, Psm::CT32, 0, 0, 4, 4, t);
}

// Sets context 1's texture.
void texture(Drawer& d, Tex0Reg t, uint64_t clamp_v = 0, uint64_t tex1_v = 0) {
  // All three registers are written on each call, so the defaults of zero put back repeat wrapping
  // and point sampling after a case that used something else.
  d.set(gs::kTex0_1, t.raw());
  d.set(gs::kClamp_1, clamp_v);
  d.set(gs::kTex1_1, tex1_v);
}

// A textured sprite in pixels with UV corners in texels.
void tex_sprite(Drawer& d, int x0, int y0, int x1, int y1, float u0, float v0, float u1, float v1, uint32_t c,
                uint32_t flags = 0) {
  // Each XYZ2 write takes up the UV and colour set before it, and the second one draws the sprite.
  // UV must therefore come before its corner. UV counts sixteenths of a texel, so texel 8 is
  // passed as 128, and kFst selects UV in place of ST and Q.
  d.set(gs::kPrim, prim(PrimType::Sprite, kTme | kFst | flags));
  d.set(gs::kRgbaq, c);
  d.set(gs::kUv, uv(static_cast<uint32_t>(u0 * 16), static_cast<uint32_t>(v0 * 16)));
  d.set(gs::kXyz2, xyz(x0 * 16, y0 * 16));
  d.set(gs::kUv, uv(static_cast<uint32_t>(u1 * 16), static_cast<uint32_t>(v1 * 16)));
  d.set(gs::kXyz2, xyz(x1 * 16, y1 * 16));
}

// Alpha 0x40 differs from what most primitives write, so a change to the frame's alpha shows up as
// well.
void background(Drawer& d) { d.fill(0, 0, kW, kH, rgba(40, 40, 80, 0x40)); }

// One scene and the buffers it needs. The name is both the test's suffix and the golden image's
// file name, so renaming a case means renaming its image.
struct GoldenCase {
  const char* name;
  std::function<void(Drawer&)> draw;
  Psm psm = Psm::CT32;
  Psm zpsm = Psm::CT32;  // no depth buffer
};

// The upper half uses colour 0x80, which multiplies by 1.0 and leaves the texel as it is under
// modulation. The lower half uses unequal components and a low alpha, so that a swapped channel or
// a wrong alpha source shows. Texture sizes are powers of two: tw = 3 is 8 texels.
void texture_function_case(Drawer& d, Tfx tfx, bool tcc) {
  background(d);
  load_bars(d);
  texture(d, Tex0Reg{.tbp = kTexBp, .tw = 3, .th = 3, .tcc = tcc, .tfx = tfx});
  tex_sprite(d, 0, 0, 32, 16, 0, 0, 8, 8, rgba(0x80, 0x80, 0x80, 0x80));
  tex_sprite(d, 0, 16, 32, 32, 0, 0, 8, 8, rgba(0xff, 0x40, 0x20, 0x30));
}

// The region values are passed for every mode but matter only to the region ones. Region clamp
// holds texels to 1 .. 2. Region repeat takes them as a mask and a fixed part, (u & 1) | 2, so u =
// 0, 1, 2, 3 reads texels 2, 3, 2, 3.
void wrap_case(Drawer& d, Wrap w) {
  load_checker(d);
  texture(d, Tex0Reg{.tbp = 640, .tw = 2, .th = 2}, clamp(w, w, 1, 2, 1, 2));
  // Texels 0 .. 16 in both axes (four times the texture's size), 2 pixels each.
  d.set(gs::kPrim, prim(PrimType::Sprite, kTme | kFst));
  d.set(gs::kRgbaq, rgba(0x80, 0x80, 0x80));
  d.set(gs::kUv, uv(0, 0));
  d.set(gs::kXyz2, xyz(0, 0));
  d.set(gs::kUv, uv(16 * 16, 16 * 16));
  d.set(gs::kXyz2, xyz(32 * 16, 32 * 16));
}

void blend_case(Drawer& d, uint64_t alpha_v, bool colclamp = true, bool pabe = false) {
  // Destination: vertical bars of grey levels; source: a horizontal alpha ramp.
  for (int i = 0; i < 4; ++i) d.fill(i * 8, 0, i * 8 + 8, kH, rgba(i * 80, 255 - i * 80, 128, i * 0x40));
  // The blend registers are set after the destination bars, so these are laid down the same way
  // for every equation.
  d.set(gs::kAlpha_1, alpha_v);
  d.set(gs::kColclamp, colclamp);
  d.set(gs::kPabe, pabe);
  // Eight bands over four bars give 32 combinations in one picture. Source alpha runs from 0 to
  // 0xe0, beyond 1.0 at 0x80. Mixing by source alpha in band 2 (0x40) over bar 0 gives red (250 -
  // 0) * 64 / 128 + 0 = 125.
  for (int j = 0; j < 8; ++j) d.fill(0, j * 4, kW, j * 4 + 4, rgba(250, 120, 30, j * 0x20), kAbe);
}

// Shows what a failed alpha test still writes. The picture's upper half shows colour and alpha;
// the lower half is probed for depth at the end.
void alpha_fail_case(Drawer& d, AFail mode) {
  // Frame and depth first: a grey field at depth 0x100.
  d.set(gs::kTest_1, TestReg{.ztst = ZTest::Always}.raw());
  d.fill(0, 0, kW, kH, rgba(60, 60, 60, 0x11));
  // An alpha ramp in x, tested alpha >= 0x40, drawn at depth 0x8000.
  d.set(gs::kTest_1,
        TestReg{.ate = true, .atst = ATest::GEqual, .aref = 0x40, .afail = mode, .ztst = ZTest::Always}.raw());
  // Two triangles form a square with equal values along their common edge, so alpha depends on x
  // only. It reaches 0x40 in the middle: the left half fails the test and the right half passes.
  d.set(gs::kPrim, prim(PrimType::Triangle, kIip));
  d.vertex(0, 0, rgba(255, 0, 0, 0x00), 0x8000);
  d.vertex(32 * 16, 0, rgba(255, 0, 0, 0x80), 0x8000);
  d.vertex(0, 32 * 16, rgba(255, 0, 0, 0x00), 0x8000);
  d.vertex(32 * 16, 32 * 16, rgba(255, 0, 0, 0x80), 0x8000);
  d.vertex(32 * 16, 0, rgba(255, 0, 0, 0x80), 0x8000);
  d.vertex(0, 32 * 16, rgba(255, 0, 0, 0x00), 0x8000);
  // Then the depth buffer shows: green where Z is still below 0x4000.
  d.set(gs::kTest_1, TestReg{.ztst = ZTest::GEqual}.raw());
  d.set(gs::kPrim, prim(PrimType::Sprite));
  d.set(gs::kRgbaq, rgba(0, 255, 0, 0x22));
  d.set(gs::kXyz2, xyz(0, 16 * 16, 0x4000));
  // The probe at 0x4000 passes over the old depth 0x100 and fails against 0x8000. The right half
  // thus stays red, and the left turns green unless the failing pixels wrote their depth.
  d.set(gs::kXyz2, xyz(32 * 16, 32 * 16, 0x4000));
}

// Two triangles crossing in depth: their intersection is the boundary.
void depth_case(Drawer& d, ZTest t, uint32_t zscale) {
  // The first fill must reach frame and depth whatever they held, so the test is set to always
  // pass until it is done.
  d.set(gs::kTest_1, TestReg{.ztst = ZTest::Always}.raw());
  d.fill(0, 0, kW, kH, rgba(0, 0, 0, 0));
  d.set(gs::kTest_1, TestReg{.ztst = t}.raw());
  d.set(gs::kPrim, prim(PrimType::Triangle));
  d.vertex(0, 0, rgba(255, 64, 0), 0);
  // Depth of the first triangle grows with x and that of the second falls, so they meet at x = 16.
  // At (8, 16) they have about 64 and 191 times zscale, and the later, blue one wins. The scale
  // spreads 0 .. 255 over the format's range.
  d.vertex(32 * 16, 16 * 16, rgba(255, 64, 0), 255 * zscale);
  d.vertex(0, 32 * 16, rgba(255, 64, 0), 0);
  d.vertex(32 * 16, 0, rgba(0, 128, 255), 0);
  d.vertex(32 * 16, 32 * 16, rgba(0, 128, 255), 0);
  d.vertex(0, 16 * 16, rgba(0, 128, 255), 255 * zscale);
}

// An 8-bit palette of a red ramp with a blue ramp in the second half.
std::vector<uint32_t> palette256() {
  // Entry 100 is red 200, and entry 200 is green 72 with blue 144, so the two halves cannot be
  // confused when index bits are swapped.
  std::vector<uint32_t> p(256);
  for (int i = 0; i < 256; ++i) p[i] = i < 128 ? rgba(i * 2, 0, 0, 0x80) : rgba(0, (i - 128), (i - 128) * 2, 0x80);
  return p;
}
// The palette as a CSM1 16 x 16 CLUT image: pixel (x, y) holds the entry
// with index bits 3 and 4 of y * 16 + x swapped.
std::vector<uint32_t> csm1_image(const std::vector<uint32_t>& pal) {
  // Pixel 8, at (8, 0), holds entry 16, and pixel 16, at (0, 1), holds entry 8. Swapping twice
  // gives the index back, so the same expression serves in both directions.
  std::vector<uint32_t> img(256);
  for (int p = 0; p < 256; ++p) img[p] = pal[(p & ~0x18) | ((p & 8) << 1) | ((p & 16) >> 1)];
  return img;
}
// A 16 x 16 8-bit texture: index y * 16 + x.
std::vector<uint8_t> ramp8() {
  // Each of the 256 indices appears once, so every palette entry is visible in the picture.
  std::vector<uint8_t> t(256);
  std::iota(t.begin(), t.end(), 0);
  return t;
}

// Builds the table anew on each call, for the golden images and for the thread comparison. Each
// scene sets up its own textures and registers and expects only that the target was set before it
// runs.
std::vector<GoldenCase> golden_cases() {
  std::vector<GoldenCase> c;
  // Primitives.
  c.push_back({"point", [](Drawer& d) {
                 background(d);
                 d.set(gs::kPrim, prim(PrimType::Point));
                 // The points step two pixels in x and 29/16 pixels in y from a sub-pixel start,
                 // so the rounding of y differs from point to point. The last one, at (30.5,
                 // 28.4), is still inside the frame.
                 for (int i = 0; i < 16; ++i) d.vertex(i * 32 + 8, i * 29 + 20, rgba(255, 255 - i * 16, i * 16));
               }});
  c.push_back({"line", [](Drawer& d) {
                 background(d);
                 // Six vertices give three separate lines: a shallow one, a steep one and one
                 // drawn right to left.
                 d.set(gs::kPrim, prim(PrimType::Line, kIip));
                 d.vertex(16, 16, rgba(255, 0, 0));
                 d.vertex(30 * 16, 9 * 16, rgba(0, 255, 0));
                 d.vertex(4 * 16 + 8, 30 * 16, rgba(255, 255, 0));
                 d.vertex(12 * 16, 2 * 16, rgba(0, 255, 255));
                 d.vertex(31 * 16, 31 * 16, rgba(255, 255, 255));
                 d.vertex(20 * 16, 28 * 16 + 8, rgba(255, 0, 255));
               }});
  c.push_back({"line_strip", [](Drawer& d) {
                 background(d);
                 // Five vertices give four joined lines. Without Gouraud shading each takes the
                 // colour of its last vertex, so the white of the first never appears.
                 d.set(gs::kPrim, prim(PrimType::LineStrip));
                 d.vertex(2 * 16, 2 * 16, rgba(255, 255, 255));
                 d.vertex(29 * 16, 6 * 16, rgba(255, 0, 0));
                 d.vertex(8 * 16, 28 * 16, rgba(0, 255, 0));
                 d.vertex(24 * 16 + 8, 25 * 16 + 8, rgba(0, 0, 255));
                 d.vertex(14 * 16, 10 * 16, rgba(255, 255, 0));
               }});
  c.push_back({"triangle", [](Drawer& d) {
                 background(d);
                 d.set(gs::kPrim, prim(PrimType::Triangle));
                 d.vertex(3 * 16 + 5, 2 * 16 + 3, rgba(0, 0, 255));
                 d.vertex(29 * 16 + 9, 11 * 16, rgba(0, 255, 0));
                 d.vertex(11 * 16, 30 * 16 + 12, rgba(255, 128, 0));
               }});
  c.push_back({"triangle_strip", [](Drawer& d) {
                 background(d);
                 d.set(gs::kPrim, prim(PrimType::TriStrip));
                 const uint32_t cols[6] = {rgba(255, 0, 0),   rgba(0, 255, 0),   rgba(0, 0, 255),
                                           rgba(255, 255, 0), rgba(0, 255, 255), rgba(255, 0, 255)};
                 // Six vertices zigzag between y 4 and 28 and give four triangles. Each is flat in
                 // its last vertex's colour, so blue, yellow, cyan and magenta appear in this
                 // order.
                 for (int i = 0; i < 6; ++i) d.vertex(2 * 16 + i * 5 * 16, (i & 1) ? 28 * 16 : 4 * 16, cols[i]);
               }});
  c.push_back({"triangle_fan", [](Drawer& d) {
                 background(d);
                 d.set(gs::kPrim, prim(PrimType::TriFan));
                 d.vertex(16 * 16, 16 * 16, rgba(255, 255, 255));
                 // The first vertex is the centre. The six rim points give five triangles, as the
                 // fan is not closed from (24, 3) back to (30, 16).
                 const int pts[6][2] = {{30, 16}, {24, 29}, {8, 29}, {2, 16}, {8, 3}, {24, 3}};
                 for (int i = 0; i < 6; ++i) d.vertex(pts[i][0] * 16, pts[i][1] * 16, rgba(i * 50, 255 - i * 40, 128));
               }});
  c.push_back({"sprite", [](Drawer& d) {
                 background(d);
                 d.fill(3, 4, 20, 12, rgba(255, 0, 0));
                 // Corners given bottom-right first, at sub-pixel positions.
                 d.set(gs::kPrim, prim(PrimType::Sprite));
                 d.set(gs::kRgbaq, rgba(0, 200, 255));
                 d.set(gs::kXyz2, xyz(30 * 16 + 8, 29 * 16 + 1));
                 d.set(gs::kXyz2, xyz(12 * 16 + 1, 15 * 16 + 8));
               }});
  c.push_back({"gouraud", [](Drawer& d) {
                 background(d);
                 d.set(gs::kPrim, prim(PrimType::Triangle, kIip));
                 d.vertex(16 * 16, 0, rgba(255, 0, 0, 0x80));
                 d.vertex(32 * 16, 32 * 16, rgba(0, 255, 0, 0x40));
                 d.vertex(0, 28 * 16, rgba(0, 0, 255, 0x00));
               }});
  c.push_back({"gouraud_ct16",
               [](Drawer& d) {
                 d.fill(0, 0, kW, kH, rgba(0, 0, 0, 0));
                 d.set(gs::kPrim, prim(PrimType::Triangle, kIip));
                 // A 16-bit frame keeps five bits of each colour and one of alpha. The ramps turn
                 // into bands eight levels wide, and the alpha bit follows whether the
                 // interpolated value reaches 0x80.
                 d.vertex(0, 0, rgba(255, 0, 0, 0xff));
                 d.vertex(32 * 16, 0, rgba(0, 255, 0, 0x00));
                 d.vertex(0, 32 * 16, rgba(0, 0, 255, 0x80));
               },
               Psm::CT16});
  c.push_back({"gouraud_ct16_dither",
               [](Drawer& d) {
                 d.fill(0, 0, kW, kH, rgba(0, 0, 0, 0));
                 // The entries span the three-bit signed range -4 .. 3 and are added before the
                 // colour is cut to five bits. The scene's ramps reach only 64, eight steps of the
                 // 16-bit format, so the broken-up band edges are easy to see.
                 const int m[4][4] = {{-4, 2, -3, 3}, {0, -2, 1, -1}, {-3, 3, -4, 2}, {1, -1, 0, -2}};
                 d.set(gs::kDimx, dimx(m));
                 d.set(gs::kDthe, 1);
                 d.set(gs::kPrim, prim(PrimType::Triangle, kIip));
                 d.vertex(0, 0, rgba(0, 0, 0));
                 d.vertex(32 * 16, 0, rgba(64, 64, 64));
                 d.vertex(0, 32 * 16, rgba(0, 32, 64));
               },
               Psm::CT16});
  // Fill rule: a quad of two triangles at sub-pixel corners, added onto black
  // so that a pixel covered twice would show double.
  c.push_back({"fill_rule", [](Drawer& d) {
                 d.fill(0, 0, kW, kH, rgba(0, 0, 0, 0));
                 // Source minus zero, times 0x80 as 1.0, plus destination: a pixel covered once
                 // reads 100, one covered twice 200, and a gap 0. The common edge of the two
                 // triangles must show neither of the last two.
                 d.set(gs::kAlpha_1, alpha(0, 2, 2, 1, 0x80));
                 d.set(gs::kPrim, prim(PrimType::TriStrip, kAbe));
                 d.vertex(3 * 16 + 7, 1 * 16 + 3, rgba(100, 100, 100));
                 d.vertex(29 * 16 + 2, 4 * 16 + 11, rgba(100, 100, 100));
                 d.vertex(1 * 16 + 9, 27 * 16 + 14, rgba(100, 100, 100));
                 d.vertex(30 * 16 + 15, 30 * 16 + 1, rgba(100, 100, 100));
               }});
  // Texture functions with and without TCC.
  for (Tfx f : {Tfx::Modulate, Tfx::Decal, Tfx::Highlight, Tfx::Highlight2})
    for (bool tcc : {false, true}) {
      // The rows are indexed by the value of Tfx, so they must stay in the enumeration's order.
      static const char* names[4][2] = {{"tfx_modulate", "tfx_modulate_tcc"},
                                        {"tfx_decal", "tfx_decal_tcc"},
                                        {"tfx_highlight", "tfx_highlight_tcc"},
                                        {"tfx_highlight2", "tfx_highlight2_tcc"}};
      // The scene runs after this loop has ended, so f and tcc are captured by value.
      c.push_back({names[static_cast<int>(f)][tcc], [f, tcc](Drawer& d) { texture_function_case(d, f, tcc); }});
    }
  // Filtering: the checker magnified 8 times.
  c.push_back({"filter_point", [](Drawer& d) {
                 load_checker(d);
                 texture(d, Tex0Reg{.tbp = 640, .tw = 2, .th = 2}, clamp(Wrap::Clamp, Wrap::Clamp), tex1(false, 0));
                 tex_sprite(d, 0, 0, 32, 32, 0, 0, 4, 4, rgba(0x80, 0x80, 0x80));
               }});
  c.push_back({"filter_bilinear", [](Drawer& d) {
                 load_checker(d);
                 // The same picture as the point-sampled case except for the filter. Clamping
                 // matters here: at the border a bilinear sample takes its second texel from the
                 // edge again, where repeating would bleed in the opposite side.
                 texture(d, Tex0Reg{.tbp = 640, .tw = 2, .th = 2}, clamp(Wrap::Clamp, Wrap::Clamp), tex1(true, 1));
                 tex_sprite(d, 0, 0, 32, 32, 0, 0, 4, 4, rgba(0x80, 0x80, 0x80));
               }});
  // Perspective: a textured quad receding, with ST and Q.
  c.push_back(
      {"perspective_stq", [](Drawer& d) {
         background(d);
         load_checker(d);
         texture(d, Tex0Reg{.tbp = 640, .tw = 2, .th = 2}, clamp(Wrap::Repeat, Wrap::Repeat), tex1(false, 0));
         d.set(gs::kPrim, prim(PrimType::TriStrip, kTme));
         struct V {
           int x, y;
           float s, t, q;
         } vs[4] = {{12, 4, 0, 0, 1.0f / 4}, {20, 4, 2.0f / 4, 0, 1.0f / 4}, {0, 31, 0, 2, 1}, {32, 31, 2, 2, 1}};
         // S and T are given already multiplied by Q. At the far edge S / Q is (2/4) / (1/4) = 2
         // and at the near edge 2 / 1 = 2, so both edges span two repeats of the texture and only
         // the division per pixel makes it recede. Q travels in RGBAQ, so ST and RGBAQ both come
         // before the XYZ2 that uses them.
         for (const V& v : vs) {
           d.set(gs::kSt, st(v.s, v.t));
           d.set(gs::kRgbaq, rgbaq(0x80, 0x80, 0x80, 0x80, v.q));
           d.set(gs::kXyz2, xyz(v.x * 16, v.y * 16));
         }
       }});
  // Wrap modes (regions: MIN 1, MAX 2).
  c.push_back({"wrap_repeat", [](Drawer& d) { wrap_case(d, Wrap::Repeat); }});
  c.push_back({"wrap_clamp", [](Drawer& d) { wrap_case(d, Wrap::Clamp); }});
  c.push_back({"wrap_region_clamp", [](Drawer& d) { wrap_case(d, Wrap::RegionClamp); }});
  c.push_back({"wrap_region_repeat", [](Drawer& d) { wrap_case(d, Wrap::RegionRepeat); }});
  // The blend equations the game uses.
  c.push_back({"blend_mix_as", [](Drawer& d) { blend_case(d, alpha(0, 1, 0, 1)); }});            // 0x44
  // The arguments are A, B, C, D and FIX in (A - B) * C / 128 + D. For A, B and D, 0 is the
  // source, 1 the destination and 2 zero; for C, 0 is source alpha, 1 destination alpha and 2 FIX.
  // The value 0x60 thus mixes in three quarters of the source.
  c.push_back({"blend_mix_fix", [](Drawer& d) { blend_case(d, alpha(0, 1, 2, 1, 0x60)); }});     // 0x64
  c.push_back({"blend_add", [](Drawer& d) { blend_case(d, alpha(0, 2, 0, 1)); }});               // 0x48
  // Zero minus source gives a negative product, so the result can fall below 0 and is clamped
  // there.
  c.push_back({"blend_subtract", [](Drawer& d) { blend_case(d, alpha(2, 0, 0, 1)); }});          // 0x42
  c.push_back({"blend_source_fix", [](Drawer& d) { blend_case(d, alpha(0, 2, 2, 2, 0x80)); }});  // 0xa8
  c.push_back({"blend_source_as", [](Drawer& d) { blend_case(d, alpha(0, 2, 0, 2)); }});         // 0x88
  // The factor comes from the destination's alpha, which changes from bar to bar, so the picture
  // varies in x where the first equation varies in y.
  c.push_back({"blend_mix_ad", [](Drawer& d) { blend_case(d, alpha(0, 1, 1, 1)); }});
  // With clamping off the sum keeps only its low eight bits: in band 4, red 250 over bar 1's 80
  // gives 330, stored as 74.
  c.push_back({"blend_add_wrap", [](Drawer& d) { blend_case(d, alpha(0, 2, 0, 1), false); }});
  // PABE blends only where the source alpha's top bit is set. Bands 0 to 3 replace the destination
  // and bands 4 to 7 add to it.
  c.push_back({"blend_add_pabe", [](Drawer& d) { blend_case(d, alpha(0, 2, 0, 1), true, true); }});
  // Alpha test fail modes (the lower half shows where depth was written).
  c.push_back({"afail_keep", [](Drawer& d) { alpha_fail_case(d, AFail::Keep); }, Psm::CT32, Psm::Z24});
  // Colour is written on the left but depth is not, so the lower left is painted over with green.
  c.push_back({"afail_fb_only", [](Drawer& d) { alpha_fail_case(d, AFail::FbOnly); }, Psm::CT32, Psm::Z24});
  // The left keeps its grey but takes the new depth, so this is the one mode in which no green
  // appears.
  c.push_back({"afail_zb_only", [](Drawer& d) { alpha_fail_case(d, AFail::ZbOnly); }, Psm::CT32, Psm::Z24});
  // Like the frame-only mode, but the failing pixels also keep the frame's alpha of 0x11.
  c.push_back({"afail_rgb_only", [](Drawer& d) { alpha_fail_case(d, AFail::RgbOnly); }, Psm::CT32, Psm::Z24});
  // Depth tests.
  c.push_back({"depth_z16_greater", [](Drawer& d) { depth_case(d, ZTest::Greater, 256); }, Psm::CT32, Psm::Z16});
  c.push_back({"depth_z16s_gequal", [](Drawer& d) { depth_case(d, ZTest::GEqual, 256); }, Psm::CT32, Psm::Z16S});
  // The scales map 255 to the top of each format: 255 * 65793 is 0xffffff for 24 bits and 255 *
  // 16843009 is 0xffffffff for 32. The factor 256 of the 16-bit cases gives 0xff00.
  c.push_back({"depth_z24_greater", [](Drawer& d) { depth_case(d, ZTest::Greater, 65793); }, Psm::CT32, Psm::Z24});
  c.push_back({"depth_z32_gequal", [](Drawer& d) { depth_case(d, ZTest::GEqual, 16843009); }, Psm::CT32, Psm::Z32});
  // Fog from none (left) to full (right).
  c.push_back({"fog", [](Drawer& d) {
                 background(d);
                 d.set(gs::kFogcol, 0x30c0f0);
                 d.set(gs::kPrim, prim(PrimType::TriStrip, kIip | kFge));
                 const int xs[4] = {0, 32, 0, 32}, ys[4] = {0, 0, 32, 32};
                 // The coefficient tells how much of the pixel's own colour is left: 255 keeps it
                 // all and 0 leaves only the fog colour.
                 const uint32_t fs[4] = {255, 0, 255, 0};
                 for (int i = 0; i < 4; ++i) {
                   d.set(gs::kRgbaq, rgba(255, i * 60, 0));
                   // Fog is part of XYZF2 and not of XYZ2, so this scene cannot use the vertex
                   // helper.
                   d.set(gs::kXyzf2, xyzf(xs[i] * 16, ys[i] * 16, 0, fs[i]));
                 }
               }});
  c.push_back({"scissor", [](Drawer& d) {
                 background(d);
                 // Set after the background, which therefore covers the whole frame and shows any
                 // pixel drawn outside the rectangle.
                 d.set(gs::kScissor_1, scissor(5, 20, 8, 26));
                 d.set(gs::kPrim, prim(PrimType::Triangle, kIip));
                 d.vertex(0, 0, rgba(255, 0, 0));
                 d.vertex(32 * 16, 4 * 16, rgba(0, 255, 0));
                 d.vertex(8 * 16, 32 * 16, rgba(0, 0, 255));
               }});
  c.push_back({"fbmsk", [](Drawer& d) {
                 background(d);
                 // White on the left and the dark background on the right give the mask different
                 // bits to keep. A source red of 0 leaves 0xe0 on the left but 0x20 on the right,
                 // where the background's red is 40.
                 d.fill(0, 0, 16, 32, rgba(255, 255, 255, 0xff));
                 // Keep the top three bits of each colour and all of alpha.
                 d.set(gs::kFrame_1, frame(0, 1, Psm::CT32, 0xffe0e0e0));
                 d.set(gs::kPrim, prim(PrimType::Triangle, kIip));
                 d.vertex(0, 0, rgba(255, 0, 0, 0));
                 d.vertex(32 * 16, 0, rgba(0, 255, 0, 0));
                 d.vertex(0, 32 * 16, rgba(0, 0, 255, 0));
                 d.vertex(32 * 16, 32 * 16, rgba(0, 0, 0, 0));
                 d.vertex(32 * 16, 0, rgba(0, 255, 0, 0));
                 d.vertex(0, 32 * 16, rgba(0, 0, 255, 0));
               }});
  c.push_back({"fba_ct16",
               [](Drawer& d) {
                 d.fill(0, 0, kW, kH, rgba(0, 0, 0, 0));
                 // FBA sets the top alpha bit on each pixel written. Both rectangles have alpha 0,
                 // so their stored alpha bits differ only through this register.
                 d.set(gs::kFba_1, 1);
                 d.fill(4, 4, 16, 28, rgba(255, 128, 0, 0x00));
                 d.set(gs::kFba_1, 0);
                 d.fill(16, 4, 28, 28, rgba(0, 128, 255, 0x00));
               },
               Psm::CT16});
  c.push_back({"date", [](Drawer& d) {
                 // Alpha MSB set on the left half only; DATM 0 then draws only the right.
                 d.fill(0, 0, 16, kH, rgba(80, 80, 80, 0x80));
                 d.fill(16, 0, kW, kH, rgba(80, 80, 80, 0x7f));
                 d.set(gs::kTest_1, TestReg{.date = true, .datm = false}.raw());
                 d.fill(4, 4, 28, 14, rgba(255, 0, 0, 0x80));
                 // DATM 1 draws where the bit is set, which is the left half. The green rows lie
                 // below the red ones, so the alpha written by the first rectangle does not affect
                 // this test.
                 d.set(gs::kTest_1, TestReg{.date = true, .datm = true}.raw());
                 d.fill(4, 18, 28, 28, rgba(0, 255, 0, 0x80));
               }});
  // CLUTs: CSM1 8-bit, CSM1 4-bit with CSA, CSM2.
  c.push_back({"clut_csm1_t8", [](Drawer& d) {
                 d.upload(700, 1, Psm::CT32, 0, 0, 16, 16, csm1_image(palette256()));
                 d.upload(768, 2, Psm::T8, 0, 0, 16, 16, ramp8());
                 // Writing TEX0 with CLD 1 copies the palette into the CLUT buffer at once, so it
                 // must already be in local memory by then.
                 texture(d, Tex0Reg{.tbp = 768, .tbw = 2, .psm = Psm::T8, .tw = 4, .th = 4, .cbp = 700, .cld = 1});
                 tex_sprite(d, 0, 0, 32, 32, 0, 0, 16, 16, rgba(0x80, 0x80, 0x80));
               }});
  c.push_back({"clut_csm1_t4_csa", [](Drawer& d) {
                 // Two 16-entry CT16 palettes side by side in the CLUT buffer.
                 std::vector<uint16_t> pal(32);
                 for (int i = 0; i < 16; ++i) {
                   pal[i] = static_cast<uint16_t>(0x8000 | (i * 2));             // red ramp
                   pal[16 + i] = static_cast<uint16_t>(0x8000 | (i * 2) << 10);  // blue ramp
                 }
                 d.upload(700, 1, Psm::CT16, 0, 0, 8, 2, pal.data(), 32);
                 d.upload(704, 1, Psm::CT16, 0, 0, 8, 2, pal.data() + 16, 32);
                 std::vector<uint8_t> t(8 * 8 / 2);
                 // Two texels share a byte with the left one in the low nibble: byte 0 is 0x10,
                 // for texels 0 and 1. The sixteen indices repeat every two rows.
                 for (int i = 0; i < 32; ++i) t[i] = static_cast<uint8_t>((2 * i) % 16 | ((2 * i + 1) % 16) << 4);
                 d.upload(768, 2, Psm::T4, 0, 0, 8, 8, t);
                 // A 16-bit palette entry has one alpha bit. TEXA turns a set bit into 0x80, and
                 // all entries here have it set.
                 d.set(gs::kTexa, texa(0, false, 0x80));
                 // Palette one loaded at CSA 0, palette two at CSA 1, then each drawn.
                 auto t4 = [&](uint32_t cbp, uint32_t csa, uint32_t cld) {
                   d.set(gs::kTex0_1, Tex0Reg{.tbp = 768,
                                              .tbw = 2,
                                              .psm = Psm::T4,
                                              .tw = 3,
                                              .th = 3,
                                              .cbp = cbp,
                                              .cpsm = Psm::CT16,
                                              .csa = csa,
                                              .cld = cld}
                                          .raw());
                 };
                 d.set(gs::kClamp_1, 0);
                 d.set(gs::kTex1_1, 0);
                 t4(700, 0, 1);
                 t4(704, 1, 1);
                 // CLD 0 changes the registers without loading, so this draw relies on the first
                 // palette still being at CSA 0 after the second was loaded.
                 t4(700, 0, 0);
                 tex_sprite(d, 0, 0, 32, 16, 0, 0, 8, 8, rgba(0x80, 0x80, 0x80));
                 // The palette address is that of the red ramp, but nothing is loaded. CSA 1
                 // selects entries 16 to 31 of the CLUT buffer, so the result must be blue.
                 t4(700, 1, 0);
                 tex_sprite(d, 0, 16, 32, 32, 0, 0, 8, 8, rgba(0x80, 0x80, 0x80));
               }});
  c.push_back({"clut_csm2", [](Drawer& d) {
                 // The palette is one line of a 64-wide CT16 buffer at (16, 5).
                 std::vector<uint16_t> line(256);
                 // Eight neighbouring entries share a colour, with red rising from 0 to 31 while
                 // green falls. Entry 80 has red 10 and green 21.
                 for (int i = 0; i < 256; ++i)
                   line[i] = static_cast<uint16_t>(0x8000 | (i >> 3) | ((31 - (i >> 3)) << 5));
                 d.upload(700, 4, Psm::CT16, 16, 5, 240, 1, line.data(), 480);
                 d.upload(700, 4, Psm::CT16, 0, 6, 16, 1, line.data() + 240, 32);
                 d.upload(768, 2, Psm::T8, 0, 0, 16, 16, ramp8());
                 d.set(gs::kTexa, texa(0, false, 0x80));
                 // The arguments are the buffer's width in units of 64 pixels, the x offset in
                 // units of 16 and the line. They lead to (16, 5), where the first upload put
                 // entry 0.
                 d.set(gs::kTexclut, texclut(4, 1, 5));
                 texture(d, Tex0Reg{.tbp = 768,
                                    .tbw = 2,
                                    .psm = Psm::T8,
                                    .tw = 4,
                                    .th = 4,
                                    .cbp = 700,
                                    .cpsm = Psm::CT16,
                                    .csm2 = true,
                                    .cld = 1});
                 tex_sprite(d, 0, 0, 32, 32, 0, 0, 16, 16, rgba(0x80, 0x80, 0x80));
               }});
  // A 4-bit texture in the high nibbles of a page that also holds a 24-bit picture.
  c.push_back({"t4hh_over_ct24", [](Drawer& d) {
                 d.fill(0, 0, kW, kH, rgba(30, 90, 30, 0));
                 std::vector<uint32_t> pal(16);
                 for (int i = 0; i < 16; ++i) pal[i] = rgba(i * 17, 255 - i * 17, 128, 0x80);
                 // A 4-bit palette takes 8 x 2 pixels. Its index bits 3 and 4 need no swapping, as
                 // there are only 16 entries.
                 d.upload(700, 1, Psm::CT32, 0, 0, 8, 2, pal);
                 std::vector<uint8_t> t(16 * 16 / 2);
                 for (int y = 0; y < 16; ++y)
                   for (int x = 0; x < 16; x += 2)
                     t[(y * 16 + x) / 2] = static_cast<uint8_t>(((x ^ y) & 15) | (((x + 1) ^ y) & 15) << 4);
                 // The texture shares the frame's page: pixels (0..15, 16..31).
                 d.upload(0, 1, Psm::T4HH, 0, 16, 16, 16, t);
                 // T4HH lies in the top four bits of each 32-bit pixel, so the upload changes the
                 // frame's alpha and leaves its green alone. The texture's rows start at 16, so
                 // its height must be 32 (th = 5) for them to be reachable.
                 texture(d, Tex0Reg{.tbp = 0, .tbw = 1, .psm = Psm::T4HH, .tw = 4, .th = 5, .cbp = 700, .cld = 1});
                 // Drawn at the upper right, clear of the pixels at the lower left that hold the
                 // texture, so the sprite does not overwrite what it is reading.
                 tex_sprite(d, 16, 0, 32, 16, 0, 16, 16, 32, rgba(0x80, 0x80, 0x80));
               }});
  // A drawn frame used as a texture: the gouraud triangle drawn at page 8,
  // then shown at half size, four times, through a 32-bit texture.
  c.push_back({"frame_as_texture", [](Drawer& d) {
                 d.set(gs::kFrame_1, frame(8, 1, Psm::CT32));
                 d.set(gs::kPrim, prim(PrimType::Triangle, kIip));
                 d.vertex(0, 0, rgba(255, 0, 0));
                 d.vertex(32 * 16, 0, rgba(0, 255, 0));
                 d.vertex(0, 32 * 16, rgba(0, 0, 255));
                 d.set(gs::kFrame_1, frame(0, 1, Psm::CT32));
                 background(d);
                 // A frame address counts pages and a texture address blocks, 32 to a page, so
                 // page 8 is block 256. The 32 texels shrink to 16 pixels, and TCC off keeps the
                 // frame's alpha out of the result.
                 texture(d, Tex0Reg{.tbp = 8 * 32, .tbw = 1, .tw = 5, .th = 5, .tcc = false}, 0, tex1(true, 1));
                 tex_sprite(d, 0, 0, 16, 16, 0, 0, 32, 32, rgba(0x80, 0x80, 0x80));
                 tex_sprite(d, 16, 16, 32, 32, 0, 0, 32, 32, rgba(0x80, 0x80, 0x80));
                 // The frame changed under the texture; the next use sees it.
                 d.set(gs::kFrame_1, frame(8, 1, Psm::CT32));
                 d.fill(0, 0, 32, 16, rgba(255, 255, 255));
                 d.set(gs::kFrame_1, frame(0, 1, Psm::CT32));
                 // The upper half of this copy must be white. A decoded texture kept from the
                 // earlier draws would still show the gradient.
                 tex_sprite(d, 16, 0, 32, 16, 0, 0, 32, 32, rgba(0x80, 0x80, 0x80));
               }});
  return c;
}

class GsGolden : public testing::TestWithParam<GoldenCase> {};

TEST_P(GsGolden, MatchesImage) {
  const GoldenCase& gc = GetParam();
  Drawer d(gsu());
  // The target must be set before the scene is drawn, as its frame and depth settings decide where
  // and in which format the scene lands.
  d.target(kW, kH, gc.psm, 0, gc.zpsm);
  gc.draw(d);
  expect_golden(d.image(), std::string("gs/") + gc.name);
}

// The generated names must be unique and made of letters, digits and underscores, or the suite
// fails to register, so case names have to keep to that.
INSTANTIATE_TEST_SUITE_P(Cases, GsGolden, testing::ValuesIn(golden_cases()),
                         [](const auto& info) { return std::string(info.param.name); });

// The same scenes with the GS on its own thread and its lines split between
// drawers: all of local memory as the GS drawing inline leaves it.
TEST(GsGoldenThreads, EveryThreadCountLeavesMemoryAsInline) {
  for (const GoldenCase& gc : golden_cases()) {
    std::vector<uint8_t> inline_memory;
    // Zero threads must come first: it draws inline and supplies the memory that the other counts
    // are compared with.
    for (const int threads : {0, 1, 2, 3, 8}) {
      SCOPED_TRACE(testing::Message() << gc.name << ", " << threads << " threads");
      // A new GS for each run keeps registers and memory of the previous scene or thread count out
      // of the comparison.
      auto g = std::make_unique<gs::Gs>(platform::GsSettings{.threads = threads});
      Drawer d(*g);
      d.target(kW, kH, gc.psm, 0, gc.zpsm);
      gc.draw(d);
      const uint8_t* m = g->memory().bytes();
      if (threads == 0) {
        // The bytes are copied because the GS that owns them is destroyed at the end of this pass.
        inline_memory.assign(m, m + gs::LocalMemory::kBytes);
        continue;
      }
      // The comparison covers depth, textures and palettes too, not just the visible frame.
      // Comparing the result of memcmp keeps a failure from printing the whole memory.
      EXPECT_EQ(0, std::memcmp(m, inline_memory.data(), gs::LocalMemory::kBytes));
    }
  }
}

}  // namespace
