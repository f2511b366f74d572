/*
 * Turns points, lines, triangles and sprites into horizontal spans, clips them to the scissor and
 * to the bands this rasterizer owns, and passes them to draw_span; some untextured sprites are
 * filled as rectangles instead. set_state() decodes the registers into s_, which every later
 * primitive reads. A primitive that survives its first clipping goes through begin(), which
 * readies tex_ and, with a pool set, usually records the primitive in batch_ rather than letting
 * it draw. finish() has the pool run the batch, whose drawers replay the records through these
 * same primitive methods. The pages claimed in batch_ show when it must run early.
 */
#include "platform/gs/rasterizer.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "platform/gs/band_pool.h"
#include "platform/gs/pixel.h"
#include "platform/gs/span.h"

namespace gs {
namespace {

// C++ division truncates toward zero, so a negative a with a remainder needs one less: -7 / 16
// gives 0 but the floor is -1. Window coordinates may be negative, and truncating would shift
// edges by a pixel there.
int64_t floor_div(int64_t a, int64_t b) {  // b > 0
  const int64_t q = a / b;
  return (a % b != 0 && a < 0) ? q - 1 : q;
}
int64_t ceil_div(int64_t a, int64_t b) { return -floor_div(-a, b); }

// Doubles to fixed point, saturated (coordinates far outside the texture
// must not overflow).
int64_t to_fixed(double v, int frac_bits) {
  const double s = v * static_cast<double>(int64_t{1} << frac_bits);
  // The comparison is negated so that NaN also lands here and becomes 0; converting NaN to an
  // integer would be undefined.
  if (!(s > -4.0e18)) return s != s ? 0 : INT64_MIN / 2;
  if (s > 4.0e18) return INT64_MAX / 2;
  // Adding one half before the floor rounds to the nearest fixed-point value.
  return pixel::floor_i64(s + 0.5);
}

// A linear attribute over the window: value at pixel (px, py).
struct Plane {
  double a0 = 0, ddx = 0, ddy = 0;  // per 1/16 pixel
  double x0 = 0, y0 = 0;
  // Pixel positions are scaled by 16 to match the vertices' 1/16 pixel units, so ddx and ddy apply
  // to the same scale as x0 and y0.
  double at(int px, int py) const { return a0 + ddx * (px * 16.0 - x0) + ddy * (py * 16.0 - y0); }
  double step() const { return ddx * 16.0; }
};

Psm frame_format(Psm p) {
  switch (p) {
    case Psm::CT32:
    case Psm::CT24:
    case Psm::CT16:
    case Psm::CT16S:
    case Psm::Z32:
    case Psm::Z24:
    case Psm::Z16:
    case Psm::Z16S:
      return p;
    // Any format not listed is drawn as 32-bit colour, so the code after this only meets formats
    // from the list.
    default:
      return Psm::CT32;
  }
}

WrapAxis make_wrap(Wrap mode, uint32_t size, uint32_t min, uint32_t max, uint32_t& extent) {
  WrapAxis w;
  switch (mode) {
    case Wrap::Repeat:
      // Size is a power of two, so the mask is the modulo, for negative texels too: with size 256,
      // -1 & 255 is 255.
      w = {static_cast<int32_t>(size - 1), 0, 0, static_cast<int32_t>(size - 1)};
      extent = size;
      break;
    case Wrap::Clamp:
      // An and_ of -1 keeps all bits including the sign, so a negative texel reaches the lower
      // bound as negative and clamps to 0.
      w = {-1, 0, 0, static_cast<int32_t>(size - 1)};
      extent = size;
      break;
    case Wrap::RegionClamp:
      w = {-1, 0, static_cast<int32_t>(min), static_cast<int32_t>(max)};
      extent = max + 1;
      break;
    case Wrap::RegionRepeat:
      // MINU is the mask and MAXU the fixed bits.
      w = {static_cast<int32_t>(min), static_cast<int32_t>(max), 0, 1023};
      // (c & min) | max can set no bit outside min | max, so that value bounds the result. With
      // min 0x0f and max 0x30 the texels are 0x30 to 0x3f and the extent is 0x40.
      extent = (min | max) + 1;
      break;
  }
  return w;
}

// The texels a wrapped axis can reach from raw texel indices lo..hi.
void wrapped_range(Wrap mode, const WrapAxis& w, uint32_t size, uint32_t extent, int64_t lo, int64_t hi, int32_t& o0,
                   int32_t& o1) {
  lo = std::clamp<int64_t>(lo, -(int64_t{1} << 30), int64_t{1} << 30);
  hi = std::clamp<int64_t>(hi, -(int64_t{1} << 30), int64_t{1} << 30);
  switch (mode) {
    case Wrap::Repeat: {
      // A range as long as the texture touches every texel, so the full range below is the answer.
      if (hi - lo + 1 >= size) break;
      const int32_t m0 = static_cast<int32_t>(lo) & (size - 1), m1 = static_cast<int32_t>(hi) & (size - 1);
      // The range crosses the texture's end and would be two pieces: with size 64, texels 60 to 70
      // become 60 and 6. One interval can't express that, so it widens to the full extent. Texels
      // 70 to 80 stay whole, as 6 to 16.
      if (m0 > m1) break;
      o0 = m0;
      o1 = m1;
      return;
    }
    case Wrap::Clamp:
    case Wrap::RegionClamp:
      // Clamping keeps order, so the images of the two ends bound everything between them: -2 to 5
      // with size 64 becomes 0 to 5.
      o0 = w.apply(static_cast<int32_t>(lo));
      o1 = w.apply(static_cast<int32_t>(hi));
      if (o0 > o1) std::swap(o0, o1);
      return;
    case Wrap::RegionRepeat:
      break;
  }
  // Fallback for every case that can't be narrowed: the whole extent, which is larger than needed
  // but misses no texel.
  o0 = 0;
  o1 = static_cast<int32_t>(extent - 1);
}

}  // namespace

void DrawBatch::clear() {
  states.clear();
  records.clear();
  // Only the page bits are reset. The entries of buffer may stay stale, since claim() reads one
  // only when its page's bit is set.
  std::fill(std::begin(pages), std::end(pages), 0);
}

template <typename Fn>
void DrawBatch::for_each_page(Psm psm, uint32_t bp, uint32_t bw, int x0, int y0, int x1, int y1, Fn fn) {
  // An empty box visits no page, so a claim for it succeeds and marks nothing. The divisions below
  // truncate, so they count on coordinates that are not negative; begin() clips to the scissor
  // first.
  if (x0 > x1 || y0 > y1) return;
  // A frame or depth page is 64 pixels wide and 32 (64 for 16-bit formats)
  // lines high; a buffer that does not start a page runs into the next.
  const int page_h = psm_bits(psm) == 16 ? 64 : 32;
  // With spill set, neighbouring steps report the same page twice, so fn must tolerate repeats.
  // Page numbers wrap at the end of local memory.
  const uint32_t spill = (bp & 31) ? 1 : 0;
  for (int py = y0 / page_h; py <= y1 / page_h; ++py)
    for (int px = x0 / 64; px <= x1 / 64; ++px)
      for (uint32_t k = 0; k <= spill; ++k)
        fn(((bp >> 5) + static_cast<uint32_t>(py) * bw + static_cast<uint32_t>(px) + k) % LocalMemory::kPages);
}

bool DrawBatch::claim(Psm psm, uint32_t bp, uint32_t bw, int x0, int y0, int x1, int y1) {
  // Base, width and format sit in separate bit fields, so two keys are equal only when all three
  // agree.
  const uint64_t key = uint64_t{bp} | uint64_t{bw} << 16 | uint64_t(psm) << 32 | uint64_t{1} << 40;
  bool free = true;
  // Checking every page before marking any is what lets a failed claim leave the batch as it was.
  for_each_page(psm, bp, bw, x0, y0, x1, y1,
                [&](uint32_t page) { free = free && (!touches(page) || buffer[page] == key); });
  if (!free) return false;
  for_each_page(psm, bp, bw, x0, y0, x1, y1, [&](uint32_t page) {
    pages[page / 64] |= uint64_t{1} << (page % 64);
    buffer[page] = key;
  });
  return true;
}

bool Rasterizer::pending_write(Psm psm, uint32_t bp, uint32_t bw, uint32_t x0, uint32_t y0, uint32_t x1,
                               uint32_t y1) const {
  if (batch_.records.empty()) return false;
  // The pages under the box are those of a texture of its format there.
  Tex0 t;
  // The masks hold bp to 14 bits and bw to 6, so an oversized value can't spill into the next
  // field of the register.
  t.raw = uint64_t{bp & 0x3fff} | uint64_t{bw & 0x3f} << 14 | static_cast<uint64_t>(psm) << 20;
  bool written = false;
  for_each_tile(t, 2048, 2048, x0, y0, x1, y1, [&](uint32_t, uint32_t, uint32_t p0, uint32_t p1) {
    written = written || batch_.touches(p0) || batch_.touches(p1);
  });
  return written;
}

void Rasterizer::finish() {
  if (!pool_ || batch_.records.empty()) return;
  // The order matters: the drawers read the records, states and texture views during run(), so the
  // batch is emptied and the cache released only afterwards.
  pixels_ += pool_->run(batch_);
  batch_.clear();
  // The states were just emptied, so the next primitive must push s_ again even if no register has
  // changed; otherwise its record would index a state that is gone.
  state_recorded_ = false;
  cache_.release();
}

void Rasterizer::set_pool(BandPool* pool) {
  // Primitives already recorded belong to the old pool and must be run by it before the pointer
  // changes.
  finish();
  pool_ = pool;
  // A lambda without captures converts to a plain function pointer, so the rasterizer itself
  // travels as the void* argument. The guard lets the cache run the batch through finish().
  void (*guard)(void*) = [](void* self) { static_cast<Rasterizer*>(self)->finish(); };
  cache_.set_guard(pool ? guard : nullptr, this);
}

void Rasterizer::load_state(const DrawState& s) { s_ = s; }

void Rasterizer::replay(const DrawRecord& r) {
  // The texture view comes from the record because begin() returns at once while replaying and
  // prepares none. The matching state must have been given to load_state() beforehand.
  tex_ = r.tex;
  replaying_ = true;
  switch (r.type) {
    case PrimType::Point:
      point(r.v[0]);
      break;
    case PrimType::Line:
      line(r.v[0], r.v[1]);
      break;
    case PrimType::Triangle:
      // The record holds the vertices as they were sent, so setup is done again here, this time
      // with the drawer's own bands.
      triangle(r.v[0], r.v[1], r.v[2]);
      break;
    default:
      sprite(r.v[0], r.v[1]);
      break;
  }
  replaying_ = false;
}

bool Rasterizer::begin(PrimType type, const Vertex* v, int n, const Vertex* tv, int x0, int y0, int x1, int y1) {
  if (replaying_) return true;
  if (s_.tme) {
    // tv can differ from v: a sprite passes reordered corners sharing one Q, which are the
    // coordinates its texels really come from.
    const Box box = texel_box(tv, n);
    if (pool_ && !batch_.records.empty()) {
      bool written = false;
      for_each_tile(s_.tex0, s_.extent_u, s_.extent_v, static_cast<uint32_t>(box.u0), static_cast<uint32_t>(box.v0),
                    static_cast<uint32_t>(box.u1), static_cast<uint32_t>(box.v1),
                    [&](uint32_t, uint32_t, uint32_t p0, uint32_t p1) {
                      written = written || batch_.touches(p0) || batch_.touches(p1);
                    });
      // An earlier primitive in the batch may draw into this texture's pages. It has to be in
      // memory before prepare_texture() reads them, or the cache would decode old contents.
      if (written) finish();
    }
    prepare_texture(box);
  }
  if (!pool_) return true;
  // Clipping to the scissor first keeps the claim to pages the primitive can really touch, which
  // avoids needless batch runs.
  x0 = std::max(x0, s_.scissor_x0);
  y0 = std::max(y0, s_.scissor_y0);
  x1 = std::min(x1, s_.scissor_x1);
  y1 = std::min(y1, s_.scissor_y1);
  // The depth buffer counts only if it is written or compared against; otherwise its pages need no
  // claim and can't cause a conflict.
  const bool depth = s_.zwrite || s_.ztst == ZTest::GEqual || s_.ztst == ZTest::Greater;
  // Pixels past a buffer's width, or lines that run past the end of local
  // memory, share memory with other lines of the same buffer.
  auto fits = [&](Psm psm, uint32_t bp, uint32_t bw) {
    const uint32_t page_h = psm_bits(psm) == 16 ? 64 : 32;
    // With bw 10, x1 must stay below 640. For a 32-bit format and y1 = 447, the buffer needs 447 /
    // 32 + 1 = 14 rows of 10 pages, so 140 pages past its base must still lie in local memory.
    return x1 < static_cast<int>(bw * 64) &&
           (bp >> 5) + (static_cast<uint32_t>(std::max(y1, 0)) / page_h + 1) * bw + ((bp & 31) ? 1 : 0) <=
               LocalMemory::kPages;
  };
  if (!fits(s_.fpsm, s_.fbp, s_.fbw) || (depth && !fits(s_.zpsm, s_.zbp, s_.zbw))) {
    // What was recorded earlier must reach memory before this primitive is drawn directly, or the
    // drawing order would change.
    finish();
    return true;  // drawn here, on one thread
  }
  auto claim = [&] {
    return batch_.claim(s_.fpsm, s_.fbp, s_.fbw, x0, y0, x1, y1) &&
           (!depth || batch_.claim(s_.zpsm, s_.zbp, s_.zbw, x0, y0, x1, y1));
  };
  if (!claim()) {
    finish();
    // The first failure may come from buffers of earlier primitives. With those drawn and their
    // pages dropped, a second failure can only come from this primitive's own two buffers.
    if (!claim()) {
      // Its frame and depth buffer share memory: drawn here, on one thread.
      batch_.clear();
      return true;
    }
  }
  // States are pushed when the first primitive uses them, so register changes with no drawing in
  // between add nothing to the batch.
  if (!state_recorded_) {
    batch_.states.push_back(s_);
    state_recorded_ = true;
  }
  ++recorded_;
  DrawRecord& r = batch_.records.emplace_back();
  r.type = type;
  r.state = static_cast<uint32_t>(batch_.states.size() - 1);
  // The view is kept per record rather than per state, because begin() prepares one for each
  // textured primitive from its own texel box.
  r.tex = tex_;
  for (int i = 0; i < n; ++i) r.v[i] = v[i];
  if (batch_.records.size() >= kBatchRecords) finish();
  // Also right when the batch was just run for being full: the pool has drawn this primitive, and
  // the caller must not draw it again.
  return false;
}

void Rasterizer::set_state(const RegisterFile& r, const Prim& at) {
  // Only marks the state as new. Records already in the batch keep their index to the earlier
  // copy, so changing s_ does not affect them.
  state_recorded_ = false;
  const Context& c = r.ctx[at.ctxt()];
  DrawState& s = s_;
  s.wide = wide_spans_;
  s.iip = at.iip();
  s.tme = at.tme();
  s.fge = at.fge();
  s.abe = at.abe();
  s.fst = at.fst();

  s.fpsm = frame_format(c.frame.psm());
  // The register counts in pages and the state in blocks, 32 to a page; the page functions get
  // back with bp >> 5.
  s.fbp = c.frame.fbp() * 32;
  s.fbw = c.frame.fbw();
  s.fbmsk = c.frame.fbmsk();
  s.fba = c.fba.on();

  s.zpsm = c.zbuf.psm();
  s.zbp = c.zbuf.zbp() * 32;
  s.zbw = s.fbw;  // the depth buffer has the frame's width
  // The largest depth the format can hold: 32, 24 or 16 bits.
  s.zmax = s.zpsm == Psm::Z32 ? 0xffffffffu : s.zpsm == Psm::Z24 ? 0xffffffu : 0xffffu;
  // ZTE off is documented as not allowed; it behaves as "always".
  s.ztst = c.test.zte() ? c.test.ztst() : ZTest::Always;
  s.zwrite = !c.zbuf.zmsk();

  s.ate = c.test.ate();
  s.atst = c.test.atst();
  s.aref = c.test.aref();
  s.afail = c.test.afail();
  s.date = c.test.date();
  s.datm = c.test.datm();

  s.blend_a = static_cast<uint8_t>(c.alpha.a());
  s.blend_b = static_cast<uint8_t>(c.alpha.b());
  s.blend_c = static_cast<uint8_t>(c.alpha.c());
  s.blend_d = static_cast<uint8_t>(c.alpha.d());
  s.blend_fix = c.alpha.fix();
  s.pabe = r.pabe.on();
  s.colclamp = r.colclamp.on();
  s.dthe = r.dthe.on() && psm_bits(s.fpsm) == 16;
  for (int y = 0; y < 4; ++y)
    for (int x = 0; x < 4; ++x) s.dm[y][x] = static_cast<int8_t>(r.dimx.dm(y, x));

  s.tex0 = c.tex0;
  s.texa = r.texa;
  s.tfx = c.tex0.tfx();
  s.tcc = c.tex0.tcc();
  // Sizes are capped at 2^10 = 1024 texels, which also bounds the shifts by tw and th.
  s.tw = std::min<uint32_t>(c.tex0.tw(), 10);
  s.th = std::min<uint32_t>(c.tex0.th(), 10);
  s.wms = c.clamp.wms();
  s.wmt = c.clamp.wmt();
  // Sets extent_u as well, through the last argument; texel_box() and the texture cache rely on
  // it.
  s.wrap_u = make_wrap(c.clamp.wms(), 1u << s.tw, c.clamp.minu(), c.clamp.maxu(), s.extent_u);
  s.wrap_v = make_wrap(c.clamp.wmt(), 1u << s.th, c.clamp.minv(), c.clamp.maxv(), s.extent_v);
  s.mag_linear = c.tex1.mmag();
  const uint32_t mmin = c.tex1.mmin();
  s.min_linear = mmin == 1 || mmin == 4 || mmin == 5;
  s.lcm = c.tex1.lcm();
  s.lod_k = c.tex1.k();
  s.lod_l = c.tex1.l();

  s.fog_r = r.fogcol.r();
  s.fog_g = r.fogcol.g();
  s.fog_b = r.fogcol.b();

  s.scissor_x0 = c.scissor.scax0();
  s.scissor_x1 = c.scissor.scax1();
  s.scissor_y0 = c.scissor.scay0();
  s.scissor_y1 = c.scissor.scay1();
  s.scanmsk = r.scanmsk.msk();
}

Rasterizer::Box Rasterizer::texel_box(const Vertex* v, int n) const {
  const Box full{0, 0, static_cast<int32_t>(s_.extent_u - 1), static_cast<int32_t>(s_.extent_v - 1)};
  double umin = 1e30, umax = -1e30, vmin = 1e30, vmax = -1e30;
  for (int i = 0; i < n; ++i) {
    double u, w;
    if (s_.fst) {
      u = v[i].u;
      w = v[i].v;
    } else {
      const float q = v[i].q;
      // While every q is positive, s / q inside the primitive stays between the vertices'
      // quotients, so the vertices bound it. With a zero, negative or non-finite value that no
      // longer holds, and the whole texture is taken.
      if (!(q > 0) || !std::isfinite(q) || !std::isfinite(v[i].s) || !std::isfinite(v[i].t)) return full;
      // Scaled to 1/16 texel, the unit of u and v: with tw 8, a quotient of 0.5 gives 2048, which
      // is texel 128.
      u = static_cast<double>(v[i].s / q) * (16.0 * (1u << s_.tw));
      w = static_cast<double>(v[i].t / q) * (16.0 * (1u << s_.th));
    }
    umin = std::min(umin, u);
    umax = std::max(umax, u);
    vmin = std::min(vmin, w);
    vmax = std::max(vmax, w);
  }
  // Huge values are turned away before the casts below, as converting a double outside the int64_t
  // range is undefined.
  if (!(umax < 1e15 && umin > -1e15 && vmax < 1e15 && vmin > -1e15)) return full;
  // Texel indices with a margin for bilinear neighbours and rounding.
  const int64_t u0 = static_cast<int64_t>(std::floor(umin / 16.0)) - 2;
  const int64_t u1 = static_cast<int64_t>(std::floor(umax / 16.0)) + 2;
  const int64_t v0 = static_cast<int64_t>(std::floor(vmin / 16.0)) - 2;
  const int64_t v1 = static_cast<int64_t>(std::floor(vmax / 16.0)) + 2;
  Box b = full;
  wrapped_range(s_.wms, s_.wrap_u, 1u << s_.tw, s_.extent_u, u0, u1, b.u0, b.u1);
  wrapped_range(s_.wmt, s_.wrap_v, 1u << s_.th, s_.extent_v, v0, v1, b.v0, b.v1);
  return b;
}

void Rasterizer::prepare_texture(const Box& b) {
  tex_ = cache_.get(mem_, clut_, s_.tex0, s_.texa, s_.extent_u, s_.extent_v, static_cast<uint32_t>(b.u0),
                    static_cast<uint32_t>(b.v0), static_cast<uint32_t>(b.u1), static_cast<uint32_t>(b.v1));
}

namespace {

// Advances a span's start by n pixels.
void skip(Rasterizer::Span& at, int n) {
  at.r += at.dr * n;
  at.g += at.dg * n;
  at.b += at.db * n;
  at.a += at.da * n;
  at.f += at.df * n;
  at.u += at.du * n;
  at.v += at.dv * n;
  at.z += at.dz * n;
  const float fn = static_cast<float>(n);
  at.s += at.ds * fn;
  at.t += at.dt * fn;
  at.q += at.dq * fn;
}

}  // namespace

void Rasterizer::span(int y, int x0, int x1, Span& at) {
  // Lines are rejected before any attribute work. Callers may pass lines outside the scissor, as
  // line() does.
  if (y < s_.scissor_y0 || y > s_.scissor_y1) return;
  // Mask 2 drops the even lines and mask 3 the odd ones.
  if ((s_.scanmsk == 2 && (y & 1) == 0) || (s_.scanmsk == 3 && (y & 1) == 1)) return;
  if (!bands_.owns(y)) return;
  if (x0 < s_.scissor_x0) {
    // Cutting pixels off the left must move the attributes along too, or the texture and shading
    // would slide with the scissor edge. Cutting the right end needs no such step.
    skip(at, s_.scissor_x0 - x0);
    x0 = s_.scissor_x0;
  }
  // scissor_x1 is the last pixel drawn while x1 is one past the end, hence the + 1.
  x1 = std::min(x1, s_.scissor_x1 + 1);
  if (x0 >= x1) return;
  pixels_ += static_cast<uint64_t>(x1 - x0);
  draw_span(s_, mem_, tex_, y, x0, x1, at);
}

namespace {

// Flat attributes of one vertex.
Rasterizer::Span flat_span(const Vertex& c, const Vertex& tex) {
  Rasterizer::Span at;
  at.r = int64_t{c.r} << 32;
  at.g = int64_t{c.g} << 32;
  at.b = int64_t{c.b} << 32;
  at.a = int64_t{c.a} << 32;
  at.f = int64_t{c.f} << 32;
  // Z takes all 32 bits, so a 32-bit fraction would overflow int64_t; it gets 16 bits instead.
  at.z = int64_t{c.z} << 16;
  at.u = int64_t{tex.u} << 32;
  at.v = int64_t{tex.v} << 32;
  at.s = tex.s;
  at.t = tex.t;
  at.q = tex.q;
  return at;
}

}  // namespace

void Rasterizer::point(const Vertex& v) {
  // Rounds to the nearest pixel, halves upward: x = 23 gives pixel 1 and x = 24 gives pixel 2.
  const int x = (v.x + 8) >> 4, y = (v.y + 8) >> 4;
  if (!begin(PrimType::Point, &v, 1, &v, x, y, x, y)) return;
  Span at = flat_span(v, v);
  span(y, x, x + 1, at);
}

void Rasterizer::line(const Vertex& a, const Vertex& b) {
  const int32_t dx = b.x - a.x, dy = b.y - a.y;
  if (dx == 0 && dy == 0) return;
  {
    const Vertex vs[2] = {a, b};
    // One pixel of slack on each side covers the rounding to nearest done below.
    const int x0 = (std::min(a.x, b.x) >> 4) - 1, x1 = (std::max(a.x, b.x) >> 4) + 1;
    const int y0 = (std::min(a.y, b.y) >> 4) - 1, y1 = (std::max(a.y, b.y) >> 4) + 1;
    if (!begin(PrimType::Line, vs, 2, vs, x0, y0, x1, y1)) return;
  }
  // Stepping along the longer axis gives one pixel per step without gaps. That axis also has a
  // length above zero, so the division for t is defined.
  const bool xmajor = std::abs(dx) >= std::abs(dy);
  const int32_t am = xmajor ? a.x : a.y, bm = xmajor ? b.x : b.y;
  const int32_t an = xmajor ? a.y : a.x, bn = xmajor ? b.y : b.x;
  const int32_t m0 = (am + 8) >> 4, m1 = (bm + 8) >> 4;
  const int step = m1 >= m0 ? 1 : -1;
  auto lerp = [](double p, double q, double t) { return p + (q - p) * t; };
  // Pixels from the first end up to, not including, the last one.
  for (int m = m0; m != m1; m += step) {
    double t = (m * 16.0 - am) / static_cast<double>(bm - am);
    // Rounding can put the first pixel before the line's start: from x = 7 the first pixel is 0
    // and t is negative. Clamping keeps the attributes within the end values.
    t = std::clamp(t, 0.0, 1.0);
    const int n = static_cast<int>(std::floor((lerp(an, bn, t) + 8.0) / 16.0));
    // The second vertex gives the flat colour; the rest is overwritten below.
    Span at = flat_span(b, b);
    if (s_.iip) {
      at.r = to_fixed(lerp(a.r, b.r, t), 32);
      at.g = to_fixed(lerp(a.g, b.g, t), 32);
      at.b = to_fixed(lerp(a.b, b.b, t), 32);
      at.a = to_fixed(lerp(a.a, b.a, t), 32);
    }
    at.f = to_fixed(lerp(a.f, b.f, t), 32);
    at.z = to_fixed(lerp(a.z, b.z, t), 16);
    at.u = to_fixed(lerp(a.u, b.u, t), 32);
    at.v = to_fixed(lerp(a.v, b.v, t), 32);
    at.s = static_cast<float>(lerp(a.s, b.s, t));
    at.t = static_cast<float>(lerp(a.t, b.t, t));
    at.q = static_cast<float>(lerp(a.q, b.q, t));
    const int px = xmajor ? m : n, py = xmajor ? n : m;
    span(py, px, px + 1, at);
  }
}

void Rasterizer::triangle(const Vertex& a, const Vertex& b, const Vertex& c) {
  const Vertex* v[3] = {&a, &b, &c};
  // Twice the signed area; its sign tells the winding. Products are taken in 64 bits because
  // coordinate differences can overflow 32.
  int64_t area = int64_t{b.x - a.x} * (c.y - a.y) - int64_t{c.x - a.x} * (b.y - a.y);
  if (area == 0) return;
  if (area < 0) {
    // Makes the winding the same for every triangle, which the edge tests need. Only the pointers
    // move, so c is still the last vertex sent and gives the flat colour.
    std::swap(v[1], v[2]);
    area = -area;
  }
  const int32_t ymin = std::min({a.y, b.y, c.y}), ymax = std::max({a.y, b.y, c.y});
  const int py0 = std::max<int64_t>(ceil_div(ymin, 16), s_.scissor_y0);
  const int py1 = std::min<int64_t>(floor_div(ymax, 16), s_.scissor_y1);
  if (py0 > py1 || !bands_.any(py0, py1)) return;
  {
    // Every pixel drawn lies within the vertices' box.
    const int x0 = (std::min({a.x, b.x, c.x}) >> 4) - 1, x1 = (std::max({a.x, b.x, c.x}) >> 4) + 1;
    if (x1 < s_.scissor_x0 || x0 > s_.scissor_x1) return;
    const Vertex vs[3] = {a, b, c};
    // The vertices are recorded in the order sent, so a replay finds the same last vertex for flat
    // shading.
    if (!begin(PrimType::Triangle, vs, 3, vs, x0, py0, x1, py1)) return;
  }

  // Each edge bounds the row's span: inside means
  // dx * (y - py) - dy * (x - px) - bias >= 0 at x = 16 * pixel. The bound
  // floor(N / D) is stepped from row to row without dividing.
  struct Edge {
    int64_t dx, dy, n;       // n: the numerator at the current row
    int64_t q, r, d;         // n = q * d + r, 0 <= r < d (dy != 0)
    int64_t step_q, step_r;  // the same for n's step of 16 dx a row
  } e[3];
  const int64_t yy0 = int64_t{py0} * 16;
  for (int i = 0; i < 3; ++i) {
    const Vertex& p = *v[i];
    const Vertex& q = *v[(i + 1) % 3];
    Edge& ed = e[i];
    ed.dx = q.x - p.x;
    ed.dy = q.y - p.y;
    // Top-left rule: pixels on a top or left edge belong to the triangle.
    const bool top_left = ed.dy < 0 || (ed.dy == 0 && ed.dx > 0);
    // Values are integers, so subtracting 1 turns >= 0 into > 0. A pixel exactly on an edge shared
    // by two triangles is then drawn by only one of them.
    ed.n = ed.dx * (yy0 - p.y) + ed.dy * p.x - (top_left ? 0 : 1);
    if (ed.dy != 0) {
      ed.d = 16 * std::abs(ed.dy);
      ed.q = floor_div(ed.n, ed.d);
      ed.r = ed.n - ed.q * ed.d;
      // With dx = -40 and dy = 32, d is 512 and the step of -640 splits into -2 * 512 + 384. The
      // floor keeps the remainder from being negative for either direction.
      ed.step_q = floor_div(16 * ed.dx, ed.d);
      ed.step_r = 16 * ed.dx - ed.step_q * ed.d;
    }
  }

  const double x0 = v[0]->x, y0 = v[0]->y;
  const double dx1 = v[1]->x - x0, dy1 = v[1]->y - y0, dx2 = v[2]->x - x0, dy2 = v[2]->y - y0;
  const double inv_area = 1.0 / static_cast<double>(area);
  auto plane = [&](double a0, double a1, double a2) {
    Plane p;
    p.a0 = a0;
    // Solves for the plane through the three vertex values. Corners (0, 0), (160, 0), (0, 160)
    // with values 0, 160, 0 give area 25600 and ddx 1, which is 16 per pixel.
    p.ddx = ((a1 - a0) * dy2 - (a2 - a0) * dy1) * inv_area;
    p.ddy = ((a2 - a0) * dx1 - (a1 - a0) * dx2) * inv_area;
    p.x0 = x0;
    p.y0 = y0;
    return p;
  };
  auto attr = [&](auto get) { return plane(get(*v[0]), get(*v[1]), get(*v[2])); };
  const Plane pz = attr([](const Vertex& w) { return static_cast<double>(w.z); });
  const Plane pf = attr([](const Vertex& w) { return static_cast<double>(w.f); });
  Plane pr, pg, pb, pa, pu, pv, ps, pt, pq;
  if (s_.iip) {
    pr = attr([](const Vertex& w) { return static_cast<double>(w.r); });
    pg = attr([](const Vertex& w) { return static_cast<double>(w.g); });
    pb = attr([](const Vertex& w) { return static_cast<double>(w.b); });
    pa = attr([](const Vertex& w) { return static_cast<double>(w.a); });
  }
  if (s_.tme) {
    if (s_.fst) {
      pu = attr([](const Vertex& w) { return static_cast<double>(w.u); });
      pv = attr([](const Vertex& w) { return static_cast<double>(w.v); });
    } else {
      ps = attr([](const Vertex& w) { return static_cast<double>(w.s); });
      pt = attr([](const Vertex& w) { return static_cast<double>(w.t); });
      pq = attr([](const Vertex& w) { return static_cast<double>(w.q); });
    }
  }

  // Flat shading takes the colour of the last vertex sent. The steps along
  // x are the triangle's; only the values at each span's start change.
  Span flat = flat_span(c, c);
  if (s_.iip) {
    flat.dr = to_fixed(pr.step(), 32);
    flat.dg = to_fixed(pg.step(), 32);
    flat.db = to_fixed(pb.step(), 32);
    flat.da = to_fixed(pa.step(), 32);
  }
  flat.dz = to_fixed(pz.step(), 16);
  flat.df = to_fixed(pf.step(), 32);
  if (s_.tme) {
    if (s_.fst) {
      flat.du = to_fixed(pu.step(), 32);
      flat.dv = to_fixed(pv.step(), 32);
    } else {
      flat.ds = static_cast<float>(ps.step());
      flat.dt = static_cast<float>(pt.step());
      flat.dq = static_cast<float>(pq.step());
    }
  }
  const bool use_z = s_.zwrite || s_.ztst == ZTest::GEqual || s_.ztst == ZTest::Greater;
  Span at = flat;
  for (int py = py0; py <= py1; ++py) {
    int64_t xl = s_.scissor_x0, xr = s_.scissor_x1;
    bool empty = false;
    for (Edge& ed : e) {
      if (ed.dy > 0) {
        xr = std::min(xr, ed.q);  // x <= n / (16 dy)
      } else if (ed.dy < 0) {
        xl = std::max(xl, -ed.q);  // x >= -n / (16 |dy|)
      } else if (ed.n < 0) {
        empty = true;
      }
      // Edges are stepped before the row can be skipped below, so they stay in line with py on
      // rows that are empty or another drawer's.
      ed.n += 16 * ed.dx;
      if (ed.dy != 0) {
        ed.q += ed.step_q;
        ed.r += ed.step_r;
        // One correction is enough: r and step_r are each below d, so their sum is below 2 d.
        if (ed.r >= ed.d) {
          ++ed.q;
          ed.r -= ed.d;
        }
      }
    }
    if (empty || xl > xr || !bands_.owns(py)) continue;
    const int ix = static_cast<int>(xl);
    // Every start value is set again: span() advances them.
    if (s_.iip) {
      at.r = to_fixed(pr.at(ix, py), 32);
      at.g = to_fixed(pg.at(ix, py), 32);
      at.b = to_fixed(pb.at(ix, py), 32);
      at.a = to_fixed(pa.at(ix, py), 32);
    } else {
      at.r = flat.r;
      at.g = flat.g;
      at.b = flat.b;
      at.a = flat.a;
    }
    // Depth is worked out per row only when it is tested or written; otherwise the last vertex's
    // value stands in.
    at.z = use_z ? to_fixed(pz.at(ix, py), 16) : flat.z;
    at.f = s_.fge ? to_fixed(pf.at(ix, py), 32) : flat.f;
    at.u = flat.u;
    at.v = flat.v;
    at.s = flat.s;
    at.t = flat.t;
    at.q = flat.q;
    if (s_.tme) {
      if (s_.fst) {
        at.u = to_fixed(pu.at(ix, py), 32);
        at.v = to_fixed(pv.at(ix, py), 32);
      } else {
        at.s = static_cast<float>(ps.at(ix, py));
        at.t = static_cast<float>(pt.at(ix, py));
        at.q = static_cast<float>(pq.at(ix, py));
      }
    }
    // xr is the last pixel inside, while span() takes the end as one past it.
    span(py, ix, static_cast<int>(xr) + 1, at);
  }
}

void Rasterizer::sprite(const Vertex& a, const Vertex& b) {
  Vertex p = a, q = b;
  // The corners may come in any order; texture coordinates stay with them.
  if (p.x > q.x) {
    // Only the coordinates that vary along x move with it; v and t follow y below. Colour, Z and
    // fog are read from b, so they need no swap.
    std::swap(p.x, q.x);
    std::swap(p.u, q.u);
    std::swap(p.s, q.s);
  }
  if (p.y > q.y) {
    std::swap(p.y, q.y);
    std::swap(p.v, q.v);
    std::swap(p.t, q.t);
  }
  // Pixels with x0 <= 16 px < x1, y0 <= 16 py < y1.
  const int px0 = std::max<int64_t>(ceil_div(p.x, 16), s_.scissor_x0);
  // The right edge is exclusive: from x = 8 to 40 the pixels are 1 and 2, and with a right edge of
  // 48 pixel 3 is left to a neighbour.
  const int px1 = std::min<int64_t>(ceil_div(q.x, 16) - 1, s_.scissor_x1);
  const int py0 = std::max<int64_t>(ceil_div(p.y, 16), s_.scissor_y0);
  const int py1 = std::min<int64_t>(ceil_div(q.y, 16) - 1, s_.scissor_y1);
  if (px0 > px1 || py0 > py1 || !bands_.any(py0, py1)) return;

  // A sprite takes colour, Z, fog and Q from its second vertex.
  Vertex tv[2] = {p, q};
  // Equal Q at both corners makes s / q linear across the sprite, so its texel box follows from
  // the two corners.
  tv[0].q = tv[1].q = b.q;
  const Vertex vs[2] = {a, b};
  if (!begin(PrimType::Sprite, vs, 2, tv, px0, py0, px1, py1)) return;
  // A false result falls through to the span loop, which draws the sprite in full.
  if (!s_.tme && fill_sprite_fast(px0, py0, px1 + 1, py1 + 1, b)) return;
  Span at = flat_span(b, b);
  const double w = q.x - p.x, h = q.y - p.y;
  // Neither w nor h is zero here, because corners equal on an axis give an empty pixel range and
  // have already returned.
  const double du = (q.u - p.u) / w * 16.0, ds = (q.s - p.s) / w * 16.0;
  const double dv = (q.v - p.v) / h * 16.0, dt = (q.t - p.t) / h * 16.0;
  at.du = to_fixed(du, 32);
  at.ds = static_cast<float>(ds);
  const Span row = at;
  // The first pixel seldom lies on the corner, so the offset between them is added: with p.x = 8
  // and px0 = 1 it is half a pixel.
  const int64_t u0 = to_fixed(p.u + du * (px0 - p.x / 16.0), 32);
  const float s0 = static_cast<float>(p.s + ds * (px0 - p.x / 16.0));
  for (int py = py0; py <= py1; ++py) {
    if (!bands_.owns(py)) continue;
    at = row;  // span() advances it
    at.u = u0;
    at.s = s0;
    // v and t are constant along a line, so their steps stay zero and each row computes its value
    // directly, without accumulating error.
    at.v = to_fixed(p.v + dv * (py - p.y / 16.0), 32);
    at.t = static_cast<float>(p.t + dt * (py - p.y / 16.0));
    span(py, px0, px1 + 1, at);
  }
}

bool Rasterizer::fill_sprite_fast(int x0, int y0, int x1, int y1, const Vertex& c) {
  uint32_t r = c.r, g = c.g, b = c.b;
  if (s_.fge) pixel::fog(s_, c.f, r, g, b);
  // Depth beyond what the format can hold is clamped, not cut to its low bits.
  const uint32_t z = std::min(c.z, s_.zmax);
  const uint32_t rgba = r | g << 8 | b << 16 | uint32_t{c.a} << 24;
  // Band by band; whether the fill can be used depends on the state alone.
  const int band = 1 << Bands::kShift;
  // Moves to the next band boundary, wherever y starts: from 5 it goes to 8, then 16.
  for (int y = y0; y < y1; y = (y / band + 1) * band) {
    if (!bands_.owns(y)) continue;
    const int end = std::min(y1, (y / band + 1) * band);
    if (!fill_rect(s_, mem_, x0, y, x1, bands_.count == 1 ? y1 : end, rgba, z)) return false;
    pixels_ += static_cast<uint64_t>(x1 - x0) * static_cast<uint64_t>((bands_.count == 1 ? y1 : end) - y);
    // A single drawer owns every line, so the first call has already filled the whole rectangle.
    if (bands_.count == 1) break;
  }
  return true;
}

}  // namespace gs
