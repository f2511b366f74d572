// The GS's drawing: primitives into spans, spans through the pixel pipeline
// (texture, texture function, fog, alpha test, destination alpha test, depth
// test, blending, dithering, colour clamp, FBA, frame mask) into local memory.
#pragma once

#include <cstdint>
#include <vector>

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

// The lines a rasterizer draws: with count drawers, band b (8 lines from
// line 8 b) belongs to drawer b % count.
struct Bands {
  static constexpr int kShift = 3;
  static constexpr int kTable = 2048 >> kShift;  // the bands a scissor can reach
  int count = 1, index = 0;
  bool mine[kTable] = {};  // whether band b is owned, b < kTable

  Bands() = default;
  Bands(int count_, int index_) : count(count_), index(index_) {
    for (int b = 0; b < kTable; ++b) mine[b] = b % count == index;
  }
  bool owns(int y) const {
    if (count == 1) return true;
    const int b = y >> kShift;
    return static_cast<unsigned>(b) < kTable ? mine[b] : b % count == index;
  }
  // Whether any of lines y0 .. y1 is owned.
  bool any(int y0, int y1) const {
    if (count == 1) return y0 <= y1;
    // Any count bands in a row from band 0 on hold one of each drawer's.
    const int first = y0 >> kShift, from = first < 0 ? 0 : first;
    for (int b = first; b <= (y1 >> kShift); ++b)
      if (owns(b << kShift) || b - from + 1 >= count) return true;
    return false;
  }
};

// One primitive as the drawers replay it: the state and texture it was
// recorded with and its vertices.
struct DrawRecord {
  PrimType type;
  uint32_t state;  // index into the batch's states
  TextureCache::View tex;
  Vertex v[3];
};

// Primitives recorded for the drawers, and the pages of local memory their
// drawing may touch (frame and depth), each with the buffer it was touched
// through: a page touched through two buffers (other base, width or
// format) would have one word drawn by two threads, as two pixels that lie
// in different bands.
struct DrawBatch {
  std::vector<DrawState> states;
  std::vector<DrawRecord> records;
  uint64_t pages[LocalMemory::kPages / 64] = {};
  uint64_t buffer[LocalMemory::kPages] = {};  // for pages whose bit is set
  void clear();
  // Claims the pages that pixels (x0, y0)-(x1, y1) of a buffer lie on;
  // false, claiming nothing, when one of them is another buffer's.
  bool claim(Psm psm, uint32_t bp, uint32_t bw, int x0, int y0, int x1, int y1);
  bool touches(uint32_t page) const { return (pages[(page / 64) % 8] >> (page % 64)) & 1; }

 private:
  template <typename Fn>
  static void for_each_page(Psm psm, uint32_t bp, uint32_t bw, int x0, int y0, int x1, int y1, Fn fn);
};

class BandPool;

class Rasterizer {
 public:
  Rasterizer(LocalMemory& mem, Clut& clut, TextureCache& cache) : mem_(mem), clut_(clut), cache_(cache) {}

  // Decodes the state for the next primitives from the register file; attrs
  // is PRIM or PRMODE as PRMODECONT selects.
  void set_state(const RegisterFile& regs, const Prim& attrs);
  const DrawState& state() const { return s_; }
  // Whether the states set from now on may use the eight-pixel spans.
  void set_wide_spans(bool on) { wide_spans_ = on; }

  // Draws only the lines of these bands.
  void set_bands(const Bands& b) { bands_ = b; }
  // From now on primitives are recorded and drawn by the pool's drawers
  // when the batch is run: at finish(), before anything that reads local
  // memory they may have written (textures, through the cache), before
  // replacing a decoded texture they use, and when the batch is full.
  // nullptr: drawn at once.
  void set_pool(BandPool* pool);
  void finish();
  // Whether recorded primitives may write this page (of local memory's
  // 512: the page number wraps).
  bool pending_write(uint32_t page) const { return !batch_.records.empty() && batch_.touches(page % 512); }
  // Whether they may write local memory under pixels x0 .. x1, y0 .. y1
  // of a buffer (at most 2047).
  bool pending_write(Psm psm, uint32_t bp, uint32_t bw, uint32_t x0, uint32_t y0, uint32_t x1, uint32_t y1) const;
  // Primitives recorded so far, ever.
  uint64_t recorded() const { return recorded_; }
  // A drawer of the pool: takes a recorded state, then draws recorded
  // primitives with it.
  void load_state(const DrawState& s);
  void replay(const DrawRecord& rec);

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
  // A primitive of vertices v passed its first clipping; it may draw
  // pixels (x0, y0)-(x1, y1). Readies its texture (when textured; tv: the
  // vertices whose coordinates reach it) and says whether to draw it now:
  // false when it has been recorded for the pool instead.
  bool begin(PrimType type, const Vertex* v, int n, const Vertex* tv, int x0, int y0, int x1, int y1);
  // Draws pixels x0 .. x1 - 1 of line y from at (which it may advance).
  void span(int y, int x0, int x1, Span& at);
  bool fill_sprite_fast(int x0, int y0, int x1, int y1, const Vertex& c);

  LocalMemory& mem_;
  Clut& clut_;
  TextureCache& cache_;
  DrawState s_;
  bool wide_spans_ = false;
  TextureCache::View tex_{};
  uint64_t pixels_ = 0;

  static constexpr size_t kBatchRecords = 8192;
  Bands bands_;
  BandPool* pool_ = nullptr;
  bool replaying_ = false;
  DrawBatch batch_;
  bool state_recorded_ = false;  // s_ is the batch's last state
  uint64_t recorded_ = 0;
};

}  // namespace gs
