#include "platform/gs/gs.h"

#include <cstring>

#include "platform/gs/span.h"

namespace gs {

Gs::Gs(const platform::GsSettings& settings) : settings_(settings) {
  reset_state();  // local memory starts cleared
  set_wide_spans(settings_.wide_spans);
}

void Gs::reset() {
  mem_.clear();
  reset_state();
  set_wide_spans(settings_.wide_spans);
}

void Gs::set_wide_spans(bool on) {
  wide_spans_ = on && wide_spans_available();
  raster_.set_wide_spans(wide_spans_);
  state_dirty_ = true;
}

void Gs::reset_state() {
  regs_ = RegisterFile{};
  regs_.prmodecont.raw = 1;
  clut_.reset();
  cache_.clear();
  transfer_.cancel();
  queued_ = 0;
  state_dirty_ = true;
}

namespace {

// TEX2 replaces these fields of TEX0: PSM, CBP, CPSM, CSM, CSA, CLD.
constexpr uint64_t kTex2Mask = 0x3full << 20 | ~0ull << 37;

// ST's low 8 mantissa bits do not reach the GS.
constexpr uint64_t kStMask = 0xffffff00ffffff00ull;

}  // namespace

void Gs::write_reg(uint32_t reg, uint64_t v) {
  if (trace) trace(reg, v);
  auto ctx = [&](uint32_t first) -> Context& { return regs_.ctx[reg - first]; };
  switch (reg) {
    case kPrim:
      regs_.prim.raw = v & 0x7ff;
      queued_ = 0;
      state_dirty_ = true;
      return;
    case kRgbaq:
      regs_.rgbaq.raw = v;
      return;
    case kSt:
      regs_.st.raw = v & kStMask;
      return;
    case kUv:
      regs_.uv.raw = v;
      return;
    case kFog:
      regs_.fog.raw = v;
      return;
    case kXyzf2:
    case kXyzf3: {
      const Xyzf p{v};
      push_vertex(p.x(), p.y(), p.z(), p.f(), reg == kXyzf2);
      return;
    }
    case kXyz2:
    case kXyz3: {
      const Xyz p{v};
      push_vertex(p.x(), p.y(), p.z(), regs_.fog.f(), reg == kXyz2);
      return;
    }
    case kTex0_1:
    case kTex0_2:
      ctx(kTex0_1).tex0.raw = v;
      clut_.on_tex0(ctx(kTex0_1).tex0, regs_.texclut, mem_);
      break;
    case kTex2_1:
    case kTex2_2: {
      Tex0& t = ctx(kTex2_1).tex0;
      t.raw = (t.raw & ~kTex2Mask) | (v & kTex2Mask);
      clut_.on_tex0(t, regs_.texclut, mem_);
      break;
    }
    case kClamp_1:
    case kClamp_2:
      ctx(kClamp_1).clamp.raw = v;
      break;
    case kTex1_1:
    case kTex1_2:
      ctx(kTex1_1).tex1.raw = v;
      break;
    case kXyoffset_1:
    case kXyoffset_2:
      ctx(kXyoffset_1).xyoffset.raw = v;
      break;
    case kMiptbp1_1:
    case kMiptbp1_2:
      ctx(kMiptbp1_1).miptbp1.raw = v;
      break;
    case kMiptbp2_1:
    case kMiptbp2_2:
      ctx(kMiptbp2_1).miptbp2.raw = v;
      break;
    case kScissor_1:
    case kScissor_2:
      ctx(kScissor_1).scissor.raw = v;
      break;
    case kAlpha_1:
    case kAlpha_2:
      ctx(kAlpha_1).alpha.raw = v;
      break;
    case kTest_1:
    case kTest_2:
      ctx(kTest_1).test.raw = v;
      break;
    case kFba_1:
    case kFba_2:
      ctx(kFba_1).fba.raw = v;
      break;
    case kFrame_1:
    case kFrame_2:
      ctx(kFrame_1).frame.raw = v;
      break;
    case kZbuf_1:
    case kZbuf_2:
      ctx(kZbuf_1).zbuf.raw = v;
      break;
    case kPrmodecont:
      regs_.prmodecont.raw = v;
      break;
    case kPrmode:
      regs_.prmode.raw = v;
      break;
    case kTexclut:
      regs_.texclut.raw = v;
      break;
    case kScanmsk:
      regs_.scanmsk.raw = v;
      break;
    case kTexa:
      regs_.texa.raw = v;
      break;
    case kFogcol:
      regs_.fogcol.raw = v;
      break;
    case kTexflush:
      // Decoded textures follow local memory writes by themselves.
      return;
    case kDimx:
      regs_.dimx.raw = v;
      break;
    case kDthe:
      regs_.dthe.raw = v;
      break;
    case kColclamp:
      regs_.colclamp.raw = v;
      break;
    case kPabe:
      regs_.pabe.raw = v;
      break;
    case kBitbltbuf:
      regs_.bitbltbuf.raw = v;
      return;
    case kTrxpos:
      regs_.trxpos.raw = v;
      return;
    case kTrxreg:
      regs_.trxreg.raw = v;
      return;
    case kTrxdir:
      regs_.trxdir.raw = v;
      transfer_.start(regs_, mem_);
      return;
    case kHwreg: {
      uint8_t bytes[8];
      std::memcpy(bytes, &v, 8);
      write_hwreg(bytes, 8);
      return;
    }
    case kSignal: {
      regs_.signal.raw = v;
      const uint64_t m = regs_.signal.idmsk();
      regs_.siglblid = (regs_.siglblid & ~m) | (regs_.signal.id() & m);
      // A second SIGNAL before CSR.SIGNAL is cleared would stall the
      // hardware; here drawing has finished by then, so it just applies.
      regs_.csr |= kCsrSignal;
      return;
    }
    case kFinish:
      // Everything sent so far has been drawn already.
      regs_.finish = v;
      regs_.csr |= kCsrFinish;
      return;
    case kLabel: {
      regs_.label.raw = v;
      const uint64_t m = uint64_t{regs_.label.idmsk()} << 32;
      regs_.siglblid = (regs_.siglblid & ~m) | ((uint64_t{regs_.label.id()} << 32) & m);
      return;
    }
    default:
      return;  // registers the GS does not have
  }
  state_dirty_ = true;
}

void Gs::push_vertex(uint32_t x, uint32_t y, uint32_t z, uint8_t f, bool kick) {
  const Prim at = regs_.prmodecont.on() ? regs_.prim : Prim{(regs_.prim.raw & 7) | (regs_.prmode.raw & ~7ull)};
  const Context& c = regs_.ctx[at.ctxt()];
  Vertex& v = queue_[queued_++];
  v.x = static_cast<int32_t>(x) - static_cast<int32_t>(c.xyoffset.ofx());
  v.y = static_cast<int32_t>(y) - static_cast<int32_t>(c.xyoffset.ofy());
  v.z = z;
  v.f = f;
  v.r = regs_.rgbaq.r();
  v.g = regs_.rgbaq.g();
  v.b = regs_.rgbaq.b();
  v.a = regs_.rgbaq.a();
  v.q = regs_.rgbaq.q();
  v.s = regs_.st.s();
  v.t = regs_.st.t();
  v.u = static_cast<int32_t>(regs_.uv.u());
  v.v = static_cast<int32_t>(regs_.uv.v());

  static constexpr int kNeeded[8] = {1, 2, 2, 3, 3, 3, 2, 1};
  const PrimType type = regs_.prim.prim();
  if (queued_ < kNeeded[static_cast<int>(type)]) return;
  if (kick) draw_queued();
  switch (type) {
    case PrimType::LineStrip:
      queue_[0] = queue_[1];
      queued_ = 1;
      break;
    case PrimType::TriStrip:
      queue_[0] = queue_[1];
      queue_[1] = queue_[2];
      queued_ = 2;
      break;
    case PrimType::TriFan:
      queue_[1] = queue_[2];
      queued_ = 2;
      break;
    default:
      queued_ = 0;
      break;
  }
}

void Gs::draw_queued() {
  if (state_dirty_) {
    const Prim at = regs_.prmodecont.on() ? regs_.prim : Prim{(regs_.prim.raw & 7) | (regs_.prmode.raw & ~7ull)};
    raster_.set_state(regs_, at);
    state_dirty_ = false;
  }
  switch (regs_.prim.prim()) {
    case PrimType::Point:
      raster_.point(queue_[0]);
      break;
    case PrimType::Line:
    case PrimType::LineStrip:
      raster_.line(queue_[0], queue_[1]);
      break;
    case PrimType::Triangle:
    case PrimType::TriStrip:
    case PrimType::TriFan:
      raster_.triangle(queue_[0], queue_[1], queue_[2]);
      break;
    case PrimType::Sprite:
      raster_.sprite(queue_[0], queue_[1]);
      break;
    case PrimType::Invalid:
      break;
  }
}

void Gs::write_hwreg(const void* data, size_t bytes) {
  if (transfer_.direction() == XDir::HostToLocal) transfer_.write(mem_, static_cast<const uint8_t*>(data), bytes);
}

void Gs::read_hwreg(void* out, size_t bytes) { transfer_.read(mem_, static_cast<uint8_t*>(out), bytes); }

uint64_t Gs::priv_read64(uint32_t addr) {
  switch (addr) {
    case kPmode:
      return regs_.pmode.raw;
    case kSmode1:
      return regs_.smode1;
    case kSmode2:
      return regs_.smode2.raw;
    case kDispfb1:
      return regs_.dispfb[0].raw;
    case kDisplay1:
      return regs_.display[0].raw;
    case kDispfb2:
      return regs_.dispfb[1].raw;
    case kDisplay2:
      return regs_.display[1].raw;
    case kBgcolor:
      return regs_.bgcolor.raw;
    case kCsr:
      return regs_.csr | kCsrFifoEmpty;
    case kImr:
      return regs_.imr;
    case kBusdir:
      return regs_.busdir;
    case kSiglblid:
      return regs_.siglblid;
    default:
      if (addr >= kPmode && addr < kPmode + 0x100) return regs_.other_priv[(addr - kPmode) >> 4];
      return 0;
  }
}

void Gs::priv_write64(uint32_t addr, uint64_t v) {
  // A 32-bit store to the upper half of a register arrives at addr + 4.
  if (addr & 4) {
    const uint32_t base = addr & ~7u;
    priv_write64(base, (priv_read64(base) & 0xffffffffull) | (v << 32));
    return;
  }
  switch (addr) {
    case kPmode:
      regs_.pmode.raw = v;
      return;
    case kSmode1:
      regs_.smode1 = v;
      return;
    case kSmode2:
      regs_.smode2.raw = v;
      return;
    case kDispfb1:
      regs_.dispfb[0].raw = v;
      return;
    case kDisplay1:
      regs_.display[0].raw = v;
      return;
    case kDispfb2:
      regs_.dispfb[1].raw = v;
      return;
    case kDisplay2:
      regs_.display[1].raw = v;
      return;
    case kBgcolor:
      regs_.bgcolor.raw = v;
      return;
    case kCsr: {
      // Event bits clear where 1 is written; FIELD and the rest are read-only.
      constexpr uint64_t events = kCsrSignal | kCsrFinish | kCsrHsint | kCsrVsint | kCsrEdwint;
      regs_.csr &= ~(v & events);
      if (v & kCsrReset) {
        transfer_.cancel();
        queued_ = 0;
        regs_.csr &= ~events;
      }
      return;
    }
    case kImr:
      regs_.imr = v;
      return;
    case kBusdir:
      regs_.busdir = v;
      return;
    case kSiglblid:
      regs_.siglblid = v;
      return;
    default:
      if (addr >= kPmode && addr < kPmode + 0x100) regs_.other_priv[(addr - kPmode) >> 4] = v;
      return;
  }
}

void Gs::vblank(bool odd) {
  regs_.csr = (regs_.csr & ~uint64_t{kCsrField}) | (odd ? uint64_t{kCsrField} : 0) | kCsrVsint;
}

}  // namespace gs
