// The GS's drawing: primitives into spans, spans through the pixel pipeline
// (texture, texture function, fog, alpha test, destination alpha test, depth
// test, blending, dithering, colour clamp, FBA, frame mask) into local memory.
#pragma once

#include <cstdint>

#include "platform/gs/clut.h"
#include "platform/gs/local_memory.h"
#include "platform/gs/regs.h"
#include "platform/gs/texture.h"

namespace gs {

// A queued vertex, in window coordinates (XYOFFSET already taken off).
struct Vertex {
  int32_t x = 0, y = 0;  // 1/16 pixel
  uint32_t z = 0;
  uint8_t r = 0, g = 0, b = 0, a = 0, f = 0;
  float s = 0, t = 0, q = 1;
  int32_t u = 0, v = 0;  // 1/16 texel
};

// How a texture coordinate axis wraps: c' = min(max((c & and_) | or_, lo), hi).
struct WrapAxis {
  int32_t and_ = 0, or_ = 0, lo = 0, hi = 0;
  int32_t apply(int32_t c) const {
    c = (c & and_) | or_;
    c = c < lo ? lo : c;
    return c > hi ? hi : c;
  }
};

// Everything a primitive's pixels depend on, decoded from the registers.
struct DrawState {
  bool iip = false, tme = false, fge = false, abe = false, fst = false;

  Psm fpsm = Psm::CT32;
  uint32_t fbp = 0, fbw = 0;  // block pointer, width / 64
  uint32_t fbmsk = 0;         // 1 bits keep (32-bit domain)
  bool fba = false;

  Psm zpsm = Psm::Z32;
  uint32_t zbp = 0, zbw = 0;
  uint32_t zmax = 0xffffffff;
  ZTest ztst = ZTest::Always;
  bool zwrite = false;

  bool ate = false;
  ATest atst = ATest::Always;
  uint8_t aref = 0;
  AFail afail = AFail::Keep;
  bool date = false, datm = false;

  uint8_t blend_a = 0, blend_b = 0, blend_c = 0, blend_d = 0, blend_fix = 0;
  bool pabe = false, colclamp = true;
  bool dthe = false;
  int8_t dm[4][4] = {};

  Tex0 tex0;
  Texa texa;
  Tfx tfx = Tfx::Modulate;
  bool tcc = false;
  uint32_t tw = 0, th = 0;  // log2 sizes, at most 10
  Wrap wms = Wrap::Repeat, wmt = Wrap::Repeat;
  WrapAxis wrap_u, wrap_v;
  uint32_t extent_u = 1, extent_v = 1;  // texel space the wrap can reach
  bool mag_linear = false, min_linear = false;
  bool lcm = false;
  int32_t lod_k = 0;  // 4 fraction bits
  uint32_t lod_l = 0;

  uint8_t fog_r = 0, fog_g = 0, fog_b = 0;

  int32_t scissor_x0 = 0, scissor_x1 = 0, scissor_y0 = 0, scissor_y1 = 0;
  uint32_t scanmsk = 0;

  // The eight-pixel span functions may draw (the GS's setting, where the CPU
  // has them); they give the general ones' results.
  bool wide = false;
};

class Rasterizer {
 public:
  Rasterizer(LocalMemory& mem, Clut& clut, TextureCache& cache) : mem_(mem), clut_(clut), cache_(cache) {}

  // Decodes the state for the next primitives from the register file; attrs
  // is PRIM or PRMODE as PRMODECONT selects.
  void set_state(const RegisterFile& regs, const Prim& attrs);
  const DrawState& state() const { return s_; }
  // Whether the states set from now on may use the eight-pixel spans.
  void set_wide_spans(bool on) { wide_spans_ = on; }

  void point(const Vertex& v);
  void line(const Vertex& a, const Vertex& b);
  void triangle(const Vertex& a, const Vertex& b, const Vertex& c);
  void sprite(const Vertex& a, const Vertex& b);

  // Pixels that reached the pipeline (after scissor), for tests and benchmarks.
  uint64_t pixels() const { return pixels_; }

  // Attributes at a span's first pixel and their steps per pixel.
  struct Span {
    int64_t r = 0, g = 0, b = 0, a = 0, f = 0, u = 0, v = 0;  // 32 fraction bits
    int64_t dr = 0, dg = 0, db = 0, da = 0, df = 0, du = 0, dv = 0;
    int64_t z = 0, dz = 0;  // 16 fraction bits
    float s = 0, t = 0, q = 1, ds = 0, dt = 0, dq = 0;
  };

 private:
  struct Box {
    int32_t u0, v0, u1, v1;
  };
  // Readies the texture for a primitive whose texel coordinates lie in box.
  void prepare_texture(const Box& texels);
  Box texel_box(const Vertex* v, int n) const;
  void span(int y, int x0, int x1, const Span& at);
  bool fill_sprite_fast(int x0, int y0, int x1, int y1, const Vertex& c);

  LocalMemory& mem_;
  Clut& clut_;
  TextureCache& cache_;
  DrawState s_;
  bool wide_spans_ = false;
  TextureCache::View tex_{};
  uint64_t pixels_ = 0;
};

}  // namespace gs
