// The GS on its own thread and with its lines split between drawers: a
// long random stream of register writes, image data and reads, played into
// GS units made with different thread counts, must leave every byte of
// local memory, and every value read back, as the GS drawing inline does.
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <vector>

#include "platform/gs/gs.h"
#include "platform/gs/regs.h"
#include "tests/platform/gs_test_util.h"

namespace {

using gs::PrimType;
using gs::Psm;
using namespace gstest;

// One step of a stream: a register write, image data, a local-to-host read
// of n bytes or a privileged register read.
struct Op {
  enum Kind { Reg, Image, Download, PrivRead, PrivWrite } kind;
  uint32_t reg = 0;
  uint64_t value = 0;
  std::vector<uint8_t> data;
};

class Stream {
 public:
  explicit Stream(uint32_t seed) : r_(seed) {}

  std::vector<Op> make(int steps) {
    reg(gs::kPrmodecont, 1);
    for (int ctx = 0; ctx < 2; ++ctx) target(ctx);
    for (int i = 0; i < steps; ++i) {
      const uint32_t pick = r_.below(100);
      if (pick < 8) {
        target(r_.below(2));
      } else if (pick < 18) {
        pipeline(r_.below(2));
      } else if (pick < 23) {
        upload_texture();
      } else if (pick < 35) {
        texture(r_.below(2));
      } else if (pick < 45) {
        frame_as_texture();
      } else if (pick < 48) {
        texture_replaced();
      } else if (pick < 95) {
        primitives();
      } else if (pick < 96) {
        many_textures();
      } else if (pick < 97) {
        copy_local();
      } else if (pick < 98) {
        download();
      } else {
        events();
      }
    }
    download();
    // Drawing that nothing reads back but the memory compared at the end.
    primitives();
    return std::move(ops_);
  }

 private:
  void reg(uint32_t r, uint64_t v) { ops_.push_back(Op{Op::Reg, r, v, {}}); }

  // A frame and depth buffer, the offset and a scissor whose lines are often
  // odd and sometimes a single one.
  void target(uint32_t ctx) {
    width_[ctx] = 1 + r_.below(10);
    const Psm fpsm = r_.of({Psm::CT32, Psm::CT32, Psm::CT24, Psm::CT16, Psm::CT16S, Psm::Z32, Psm::Z16});
    const uint32_t fbp = r_.below(4) * 40;
    fbp_[ctx] = fbp;
    fpsm_[ctx] = fpsm;
    const uint32_t fbmsk = r_.chance(80) ? 0 : r_.of({0xff000000u, 0x00ff00ffu, r_.word()});
    reg(gs::kFrame_1 + ctx, frame(fbp, width_[ctx], fpsm, fbmsk));
    // Depth mostly apart from the frame, sometimes over its lower half.
    const uint32_t zbp = r_.chance(90) ? 200 + r_.below(4) * 40 : fbp + 16;
    reg(gs::kZbuf_1 + ctx, zbuf(zbp, r_.of({Psm::Z32, Psm::Z24, Psm::Z16, Psm::Z16S}), r_.chance(25)));
    offset_[ctx] = r_.chance(50) ? 0 : 1024 * 16;
    reg(gs::kXyoffset_1 + ctx, xyoffset(offset_[ctx], offset_[ctx]));
    const int w = static_cast<int>(width_[ctx]) * 64;
    int x0 = 0, x1 = w - 1, y0 = 0, y1 = 255;
    if (r_.chance(70)) {
      x0 = r_.range(0, w - 1);
      x1 = r_.range(x0, w - 1);
      y0 = r_.range(0, 255) | 1;
      y1 = r_.chance(15) ? y0 : std::min(255, r_.range(y0, 255) | 1);
    }
    // Now and then past the frame's width (into the next page columns) or
    // with the frame running past the end of local memory.
    if (r_.chance(10)) x1 = std::min(2047, x1 + r_.range(1, 200));
    if (r_.chance(5)) {
      fbp_[ctx] = 500;
      reg(gs::kFrame_1 + ctx, frame(500, width_[ctx], fpsm, fbmsk));
    }
    reg(gs::kScissor_1 + ctx, scissor(x0, x1, y0, y1));
  }

  // Tests, blending and the other per-pixel settings.
  void pipeline(uint32_t ctx) {
    TestReg t;
    t.ate = r_.chance(50);
    t.atst = static_cast<gs::ATest>(r_.below(8));
    t.aref = r_.below(256);
    t.afail = static_cast<gs::AFail>(r_.below(4));
    t.date = r_.chance(15);
    t.datm = r_.chance(50);
    t.ztst = static_cast<gs::ZTest>(r_.chance(90) ? r_.range(1, 3) : 0);
    reg(gs::kTest_1 + ctx, t.raw());
    reg(gs::kAlpha_1 + ctx, alpha(r_.below(3), r_.below(3), r_.below(3), r_.below(3), r_.below(256)));
    reg(gs::kFba_1 + ctx, r_.chance(20));
    reg(gs::kPabe, r_.chance(20));
    reg(gs::kColclamp, r_.chance(80));
    reg(gs::kDthe, r_.chance(30));
    reg(gs::kDimx, uint64_t{r_.word()} << 32 | r_.word());
    reg(gs::kFogcol, r_.word() & 0xffffff);
    reg(gs::kScanmsk, r_.chance(85) ? 0 : r_.range(2, 3));
    reg(gs::kTexa, texa(r_.below(256), r_.chance(50), r_.below(256)));
    if (r_.chance(20)) {
      reg(gs::kPrmodecont, r_.chance(50));
      reg(gs::kPrmode, r_.word() & 0x7f8);
    }
  }

  // Host-to-local image data: a texture, a palette, or anything over a frame.
  void upload_texture() {
    const Psm psm =
        r_.of({Psm::CT32, Psm::CT24, Psm::CT16, Psm::CT16S, Psm::T8, Psm::T4, Psm::T8H, Psm::T4HL, Psm::T4HH});
    const uint32_t dbw = r_.range(1, 4);
    // Sometimes over a frame that primitives sent between TRXDIR and the
    // data draw into.
    const bool between = r_.chance(20);
    const uint32_t ctx = r_.below(2);
    const uint32_t dbp = between ? fbp_[ctx] * 32 : r_.chance(80) ? 320 * 32 + r_.below(64) * 32 : r_.below(160) * 32;
    const uint32_t w = r_.range(1, 64) & ~7u, h = r_.range(1, 64);
    const uint32_t ww = w ? w : 8;
    const size_t bytes = (static_cast<size_t>(ww) * h * gs::transfer_bits(psm) / 8 + 15) & ~size_t{15};
    reg(gs::kBitbltbuf, bitbltbuf(0, 0, Psm::CT32, dbp, dbw, psm));
    reg(gs::kTrxpos, trxpos(0, 0, r_.below(4) * 8, r_.below(8)));
    reg(gs::kTrxreg, trxreg(ww, h));
    reg(gs::kTrxdir, 0);
    if (between) primitives(ctx);
    Op op{Op::Image, 0, 0, std::vector<uint8_t>(bytes)};
    for (uint8_t& b : op.data) b = static_cast<uint8_t>(r_.word());
    ops_.push_back(std::move(op));
  }

  // TEX0 (often loading the CLUT), TEX1, CLAMP; sometimes a frame as the
  // texture, which the primitives before must have drawn into.
  void texture(uint32_t ctx) {
    Tex0Reg t;
    t.psm = r_.of({Psm::CT32, Psm::CT24, Psm::CT16, Psm::CT16S, Psm::T8, Psm::T4, Psm::T8H, Psm::T4HL, Psm::T4HH});
    t.tbp = r_.chance(75) ? 320 * 32 + r_.below(64) * 32 : r_.below(160) * 32;
    t.tbw = r_.range(1, 4);
    t.tw = r_.range(1, 7);
    t.th = r_.range(1, 7);
    t.tcc = r_.chance(70);
    t.tfx = static_cast<gs::Tfx>(r_.below(4));
    t.cbp = r_.chance(70) ? 320 * 32 + r_.below(64) * 32 : r_.below(160) * 32 + r_.below(4);
    t.cpsm = r_.chance(60) ? Psm::CT32 : r_.of({Psm::CT16, Psm::CT16S});
    t.csm2 = r_.chance(15);
    t.csa = r_.below(32);
    t.cld = r_.below(6);
    reg(gs::kTexclut, texclut(r_.range(1, 4), r_.below(4), r_.below(16)));
    reg(r_.chance(85) ? gs::kTex0_1 + ctx : gs::kTex2_1 + ctx, t.raw());
    reg(gs::kTex1_1 + ctx, tex1(r_.chance(50), r_.below(6), r_.chance(30), r_.range(-64, 63), r_.below(4)));
    const gs::Wrap modes[] = {gs::Wrap::Repeat, gs::Wrap::Clamp, gs::Wrap::RegionClamp, gs::Wrap::RegionRepeat};
    reg(gs::kClamp_1 + ctx,
        clamp(r_.of(modes), r_.of(modes), r_.below(64), r_.below(128), r_.below(64), r_.below(128)));
  }

  // One context's texture is what the other draws into, now and then at
  // once after drawing it.
  void frame_as_texture() {
    const uint32_t ctx = r_.below(2), other = 1 - ctx;
    Tex0Reg t;
    t.psm = fpsm_[other];
    t.tbp = fbp_[other] * 32;
    t.tbw = width_[other];
    t.tw = r_.range(5, 9);
    t.th = r_.range(4, 8);
    t.tcc = r_.chance(50);
    t.tfx = static_cast<gs::Tfx>(r_.below(4));
    const bool palette = r_.chance(30);
    if (palette) {
      // The palette comes from the other's frame as it is drawn.
      t.psm = r_.of({Psm::T8, Psm::T4});
      t.tbp = 320 * 32 + r_.below(64) * 32;
      t.cbp = fbp_[other] * 32 + r_.below(8) * 4;
      t.cpsm = r_.chance(50) ? Psm::CT32 : Psm::CT16;
      t.cld = 1;
    }
    if (r_.chance(50)) primitives(other);
    reg(gs::kTex0_1 + ctx, t.raw());
    reg(gs::kTex1_1 + ctx, tex1(r_.chance(50), r_.below(2)));
    reg(gs::kClamp_1 + ctx, clamp(gs::Wrap::Clamp, gs::Wrap::Repeat));
    primitives(ctx, true);
  }

  // Primitives with a texture, an upload over part of it and more with the
  // same texture: the first ones sample it as it was.
  void texture_replaced() {
    const uint32_t ctx = r_.below(2);
    Tex0Reg t;
    t.psm = Psm::CT32;
    t.tbp = 320 * 32 + r_.below(8) * 32;
    t.tbw = 1;
    t.tw = t.th = 6;
    t.tcc = r_.chance(50);
    reg(gs::kTex0_1 + ctx, t.raw());
    reg(gs::kTex1_1 + ctx, tex1(r_.chance(50), r_.below(2)));
    reg(gs::kClamp_1 + ctx, clamp(gs::Wrap::Repeat, gs::Wrap::Repeat));
    primitives(ctx, true);
    reg(gs::kBitbltbuf, bitbltbuf(0, 0, Psm::CT32, t.tbp, 1, Psm::CT32));
    reg(gs::kTrxpos, trxpos(0, 0, r_.below(8) * 8, r_.below(32)));
    reg(gs::kTrxreg, trxreg(r_.range(1, 8) * 8, r_.range(1, 32)));
    reg(gs::kTrxdir, 0);
    Op op{Op::Image, 0, 0, std::vector<uint8_t>(64 * 32 * 4)};
    for (uint8_t& b : op.data) b = static_cast<uint8_t>(r_.word());
    ops_.push_back(std::move(op));
    primitives(ctx, true);
  }

  // More textures, one after another, than the decoded-texture cache keeps.
  void many_textures() {
    const uint32_t ctx = r_.below(2);
    for (int i = 0; i < 24; ++i) {
      Tex0Reg t;
      t.psm = r_.of({Psm::CT32, Psm::CT16, Psm::T8});
      t.tbp = 320 * 32 + static_cast<uint32_t>(i) * 64;
      t.tbw = 1;
      t.tw = t.th = 5;
      reg(gs::kTex0_1 + ctx, t.raw());
      reg(gs::kPrim, prim(PrimType::Sprite, kTme | kFst | (ctx ? kCtxt2 : 0)));
      const uint32_t x = r_.below(400) * 16 + offset_[ctx], y = r_.below(200) * 16 + offset_[ctx];
      reg(gs::kUv, uv(0, 0));
      reg(gs::kXyz2, xyz(x, y));
      reg(gs::kUv, uv(32 * 16, 32 * 16));
      reg(gs::kXyz2, xyz(x + 40 * 16, y + 40 * 16));
    }
  }

  void primitives() { primitives(r_.below(2)); }

  // A run of primitives of one kind and attributes.
  void primitives(uint32_t ctx, bool textured = false) {
    const PrimType type = static_cast<PrimType>(r_.below(7));
    uint32_t flags = (r_.chance(50) ? kIip : 0) | (textured || r_.chance(70) ? kTme : 0) | (r_.chance(30) ? kFge : 0) |
                     (r_.chance(50) ? kAbe : 0) | (r_.chance(40) ? kFst : 0) | (ctx ? kCtxt2 : 0);
    reg(gs::kPrim, prim(type, flags));
    const int w = static_cast<int>(width_[ctx]) * 64;
    // Mostly small; sometimes wider and higher than several bands; now
    // and then one line high.
    const int size = r_.chance(50) ? 32 : r_.chance(70) ? 160 : 700;
    const bool flat = r_.chance(10);
    const int cx = r_.range(-16, w + 16), cy = r_.range(-8, 264);
    const int fy = cy * 16 + r_.range(0, 15);
    const int n = r_.range(1, 12);
    for (int i = 0; i < n; ++i) {
      const int x = (cx + r_.range(-size, size)) * 16 + r_.range(0, 15);
      const int y = flat ? fy + r_.range(0, 1) * 15 : (cy + r_.range(-size / 2, size / 2)) * 16 + r_.range(0, 15);
      const float q = r_.chance(95) ? r_.uniform(0.1f, 3.0f) : r_.uniform(-1.0f, 1.0f);
      reg(gs::kRgbaq, rgbaq(r_.below(256), r_.below(256), r_.below(256), r_.below(256), q));
      reg(gs::kSt, st(r_.uniform(-1.0f, 2.5f) * q, r_.uniform(-1.0f, 2.5f) * q));
      reg(gs::kUv, uv(r_.below(128 * 16), r_.below(128 * 16)));
      const uint32_t px = static_cast<uint32_t>(x + static_cast<int>(offset_[ctx])) & 0xffff;
      const uint32_t py = static_cast<uint32_t>(y + static_cast<int>(offset_[ctx])) & 0xffff;
      const uint32_t z = r_.chance(50) ? r_.word() : r_.below(1 << 16);
      const bool fog = r_.chance(50);
      const bool kick = r_.chance(92);
      if (fog) {
        reg(kick ? gs::kXyzf2 : gs::kXyzf3, xyzf(px, py, z, r_.below(256)));
      } else {
        reg(kick ? gs::kXyz2 : gs::kXyz3, xyz(px, py, z));
      }
    }
  }

  // A copy inside local memory, sometimes between overlapping rectangles.
  void copy_local() {
    const Psm psm = r_.of({Psm::CT32, Psm::CT16, Psm::T8, Psm::T4});
    reg(gs::kBitbltbuf, bitbltbuf(r_.below(160) * 32, r_.range(1, 10), psm, r_.below(400) * 32, r_.range(1, 10), psm));
    reg(gs::kTrxpos, trxpos(r_.below(64), r_.below(64), r_.below(64), r_.below(64), r_.below(4)));
    reg(gs::kTrxreg, trxreg(r_.range(1, 16) * 8, r_.range(1, 64)));
    reg(gs::kTrxdir, 2);
  }

  // A local-to-host read of part of a frame or depth buffer.
  void download() {
    const Psm psm = r_.of({Psm::CT32, Psm::CT16, Psm::Z32, Psm::Z16});
    const uint32_t w = 64, h = r_.range(1, 32);
    reg(gs::kBitbltbuf, bitbltbuf(r_.below(240) * 32, r_.range(1, 10), psm, 0, 0, Psm::CT32));
    reg(gs::kTrxpos, trxpos(r_.below(256), r_.below(256), 0, 0));
    reg(gs::kTrxreg, trxreg(w, h));
    reg(gs::kTrxdir, 1);
    ops_.push_back(Op{Op::Download, 0, 0, std::vector<uint8_t>(w * h * gs::transfer_bits(psm) / 8)});
  }

  // SIGNAL, FINISH and LABEL, read back through CSR and SIGLBLID and
  // cleared.
  void events() {
    reg(r_.of({gs::kSignal, gs::kFinish, gs::kLabel}), uint64_t{r_.word()} << 32 | r_.word());
    ops_.push_back(Op{Op::PrivRead, gs::kCsr, 0, {}});
    ops_.push_back(Op{Op::PrivRead, gs::kSiglblid, 0, {}});
    if (r_.chance(50)) ops_.push_back(Op{Op::PrivWrite, gs::kCsr, r_.below(32), {}});
  }

  Rng r_;
  std::vector<Op> ops_;
  uint32_t width_[2] = {1, 1}, fbp_[2] = {0, 0};
  Psm fpsm_[2] = {Psm::CT32, Psm::CT32};
  uint32_t offset_[2] = {0, 0};
};

// What a stream leaves: local memory, then every value read back.
struct Result {
  std::vector<uint8_t> memory;
  std::vector<uint64_t> reads;
  std::vector<uint8_t> downloads;
  uint64_t pixels = 0;
};

// Plays the stream into a GS made with threads; halfway it changes to
// later threads when that is not negative.
Result play(int threads, const std::vector<Op>& ops, int later = -1) {
  auto g = std::make_unique<gs::Gs>(platform::GsSettings{.threads = threads});
  Result out;
  for (const Op& op : ops) {
    if (later >= 0 && &op == &ops[ops.size() / 2]) g->set_threads(later);
    switch (op.kind) {
      case Op::Reg:
        g->write_reg(op.reg, op.value);
        break;
      case Op::Image:
        g->write_hwreg(op.data.data(), op.data.size());
        break;
      case Op::Download: {
        std::vector<uint8_t> buf(op.data.size());
        g->read_hwreg(buf.data(), buf.size());
        out.downloads.insert(out.downloads.end(), buf.begin(), buf.end());
        break;
      }
      case Op::PrivRead:
        out.reads.push_back(g->priv_read64(op.reg));
        break;
      case Op::PrivWrite:
        g->priv_write64(op.reg, op.value);
        break;
    }
  }
  const gs::LocalMemory& mem = g->memory();
  out.memory.assign(mem.bytes(), mem.bytes() + gs::LocalMemory::kBytes);
  out.pixels = g->rasterizer().pixels();
  return out;
}

TEST(GsThreads, RandomStreamsDrawTheSameOnEveryThreadCount) {
  for (const uint32_t seed : {1u, 2u, 3u}) {
    const std::vector<Op> ops = Stream(seed).make(500);
    const Result inline_result = play(0, ops);
    ASSERT_GT(inline_result.pixels, 100000u) << "the stream draws";
    const struct { int threads, later; } runs[] = {{1, -1}, {2, -1}, {3, -1}, {8, -1}, {0, 3}, {4, 1}};
    for (const auto& run : runs) {
      SCOPED_TRACE(testing::Message() << "seed " << seed << ", " << run.threads << " threads, then " << run.later);
      const Result r = play(run.threads, ops, run.later);
      size_t first = 0;
      while (first < r.memory.size() && r.memory[first] == inline_result.memory[first]) ++first;
      EXPECT_EQ(first, r.memory.size()) << "local memory differs from byte " << first << " (page " << first / 8192
                                        << ")";
      EXPECT_EQ(r.reads, inline_result.reads);
      EXPECT_TRUE(r.downloads == inline_result.downloads);
      EXPECT_EQ(r.pixels, inline_result.pixels);
    }
  }
}

}  // namespace
