/*
 * Turns the register writes, image data and vertical blanks sent to the GS into register state,
 * memory transfers and primitives for the rasterizer. Each public write either calls its run_
 * counterpart at once or queues a command that gs_thread() passes to that same counterpart, so
 * both modes share one path. While commands are pending the state belongs to the GS thread, so
 * code on the caller's side calls sync() before it touches it. Vertices gather in queue_, and the
 * rasterizer gets the registers again only when state_dirty_ is set as a primitive is drawn.
 */
#include "platform/gs/gs.h"

#include <cstring>

#include "platform/gs/span.h"

namespace gs {

Gs::Gs(const platform::GsSettings& settings) : settings_(settings) {
  reset_state();  // local memory starts cleared
  set_wide_spans(settings_.wide_spans);
  // Started last: until the thread exists threaded() is false, so the calls above change the state
  // directly and their sync() does not wait.
  start_threads(settings_.threads);
}

// The thread works on the members, so it has to be joined before they go; destroying a joinable
// std::thread would also end the program.
Gs::~Gs() { stop_threads(); }

// Everything already sent is done under the old number first. Registers, local memory and a
// half-built primitive stay as they are.
void Gs::set_threads(int n) {
  stop_threads();
  start_threads(n);
}

// With n at 0 or below the GS works inline, at 1 it has its thread but no pool, and from 2 up also
// a pool. The pool is in place before the thread starts, so the thread never sees it change.
void Gs::start_threads(int n) {
  threads_ = n < 0 ? 0 : n;
  if (threads_ > 1) {
    pool_ = std::make_unique<BandPool>(threads_, mem_, clut_, cache_);
    raster_.set_pool(pool_.get());
  }
  if (threads_ > 0) thread_ = std::thread([this] { gs_thread(); });
}

// Stop is the last command sent, and drain() returns once its block is done. After the join
// threaded() is false, so later calls run inline.
void Gs::stop_threads() {
  if (threaded()) {
    commands_.push(Command::Stop, 0, 0);
    commands_.drain();
    thread_.join();
  }
  // The rasterizer lets go of the pool before the pool is destroyed, so that it keeps no dangling
  // pointer.
  raster_.set_pool(nullptr);
  pool_.reset();
  threads_ = 0;
}

void Gs::gs_thread() {
  for (;;) {
    std::vector<Command> block = commands_.next();
    bool stop = false;
    for (size_t i = 0; i < block.size(); ++i) {
      const Command& c = block[i];
      switch (c.kind) {
        case Command::Reg:
          run_reg(c.arg, c.value);
          break;
        case Command::Image:
          run_image(reinterpret_cast<const uint8_t*>(&block[i + 1]), c.arg);
          // The image bytes lie in the block in place of commands and must be stepped over,
          // rounded up to whole commands: 40 bytes take (40 + 15) / 16 = 3. Without this they
          // would be run as commands.
          i += (c.arg + sizeof(Command) - 1) / sizeof(Command);
          break;
        case Command::PrivWrite:
          run_priv_write(c.arg, c.value);
          break;
        case Command::Vblank:
          run_vblank(c.value != 0);
          break;
        case Command::Stop:
          // Only noted here: the block must still be given back, or drain() in stop_threads()
          // would wait forever.
          stop = true;
          break;
      }
    }
    // Nothing more to do for now: what the drawers hold back is drawn
    // before the block counts as done.
    if (commands_.idle()) raster_.finish();
    commands_.done(std::move(block));
    if (stop) return;
  }
}

// Must not be called on the GS thread, which would wait for the very block it is running; the run_
// functions therefore leave it out.
void Gs::sync() const {
  if (threaded()) commands_.drain();
}

void Gs::reset() {
  sync();
  mem_.clear();
  reset_state();
  set_wide_spans(settings_.wide_spans);
}

// Changes the rasterizer from the caller's thread, hence the wait. Marking the state dirty makes
// the next primitive pass its state on again under the new setting.
void Gs::set_wide_spans(bool on) {
  sync();
  wide_spans_ = on && wide_spans_available();
  raster_.set_wide_spans(wide_spans_);
  state_dirty_ = true;
}

void Gs::reset_state() {
  regs_ = RegisterFile{};
  // PRIM supplies the primitive's attributes until PRMODECONT is written; at 0 they would come
  // from PRMODE.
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
  if (threaded()) {
    commands_.push(Command::Reg, reg, v);
  } else {
    run_reg(reg, v);
  }
}

// A case that ends in break reaches the last line and marks the drawing state dirty. The cases
// that return early are those the rasterizer's state does not depend on, such as vertex attributes
// and transfer setup, or PRIM, which sets the flag itself.
void Gs::run_reg(uint32_t reg, uint64_t v) {
  // Relies on the two contexts' registers having consecutive numbers: reg - first is 0 for context
  // 1 and 1 for context 2.
  auto ctx = [&](uint32_t first) -> Context& { return regs_.ctx[reg - first]; };
  switch (reg) {
    case kPrim:
      regs_.prim.raw = v & 0x7ff;
      // Any PRIM write, even of the same value, drops the vertices of an unfinished primitive.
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
      // XYZ2 and XYZ3 carry no fog value, so the vertex takes the one last written to FOG.
      push_vertex(p.x(), p.y(), p.z(), regs_.fog.f(), reg == kXyz2);
      return;
    }
    case kTex0_1:
    case kTex0_2:
      ctx(kTex0_1).tex0.raw = v;
      // The load is decided at the write, not at the next primitive, as the palette's memory may
      // have been overwritten by then.
      load_clut(ctx(kTex0_1).tex0);
      break;
    case kTex2_1:
    case kTex2_2: {
      Tex0& t = ctx(kTex2_1).tex0;
      t.raw = (t.raw & ~kTex2Mask) | (v & kTex2Mask);
      load_clut(t);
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
      // This register, TRXPOS and TRXREG are only stored; they take effect when a TRXDIR write
      // starts the transfer.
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
      // Copies and reads see what was drawn before; an upload waits for
      // the drawers only where its image goes (run_image).
      if (regs_.trxdir.xdir() != XDir::HostToLocal) raster_.finish();
      transfer_.start(regs_, mem_);
      // A value no count of recorded primitives reaches, so the first data of the new transfer
      // checks its area.
      upload_checked_ = UINT64_MAX;
      return;
    case kHwreg: {
      uint8_t bytes[8];
      std::memcpy(bytes, &v, 8);
      run_image(bytes, 8);
      return;
    }
    case kSignal: {
      regs_.signal.raw = v;
      const uint64_t m = regs_.signal.idmsk();
      // Only the bits set in IDMSK change: 0x1234 with mask 0x00ff and ID 0xabcd becomes 0x12cd.
      // The upper half, LABEL's, stays.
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
      // Widened before the shift, since a 32-bit value cannot be shifted by 32.
      const uint64_t m = uint64_t{regs_.label.idmsk()} << 32;
      regs_.siglblid = (regs_.siglblid & ~m) | ((uint64_t{regs_.label.id()} << 32) & m);
      return;
    }
    default:
      return;  // registers the GS does not have
  }
  state_dirty_ = true;
}

// Completes a vertex from the registers as they stand now, so later writes of colour, texture
// coordinates or offset do not reach it. Without kick the queue moves on just the same, but
// nothing is drawn.
void Gs::push_vertex(uint32_t x, uint32_t y, uint32_t z, uint8_t f, bool kick) {
  // With PRMODECONT off the type, bits 0 to 2, still comes from PRIM; the bits above come from
  // PRMODE.
  const Prim at = regs_.prmodecont.on() ? regs_.prim : Prim{(regs_.prim.raw & 7) | (regs_.prmode.raw & ~7ull)};
  const Context& c = regs_.ctx[at.ctxt()];
  Vertex& v = queue_[queued_++];
  // Subtracted as signed numbers, so a vertex left of the offset goes negative: 100 - 160 gives
  // -60, not a huge value.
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

  // Vertices each type needs, by its number. Once the count is reached the switch below leaves at
  // most two, so queue_ never overflows; an invalid type drops each vertex as it comes.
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
      // Vertices A B C D draw ABC, then BCD.
      queue_[0] = queue_[1];
      queue_[1] = queue_[2];
      queued_ = 2;
      break;
    case PrimType::TriFan:
      // The first vertex stays as the centre: A B C D draw ABC, then ACD.
      queue_[1] = queue_[2];
      queued_ = 2;
      break;
    default:
      queued_ = 0;
      break;
  }
}

void Gs::draw_queued() {
  // Any number of register writes between two primitives costs a single set_state().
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
  if (threaded()) {
    commands_.push_image(static_cast<const uint8_t*>(data), bytes);
  } else {
    run_image(static_cast<const uint8_t*>(data), bytes);
  }
}

// Data is dropped unless a host-to-local transfer is set up. An upload in many pieces tests its
// area once, and again only if primitives were recorded in between.
void Gs::run_image(const uint8_t* data, size_t bytes) {
  if (transfer_.direction() != XDir::HostToLocal) return;
  // Primitives held back for the drawers that may draw where the image
  // goes are drawn first (checked again whenever more were recorded).
  if (raster_.recorded() != upload_checked_) {
    Psm psm;
    uint32_t bp, bw, x0, y0, x1, y1;
    transfer_.area(psm, bp, bw, x0, y0, x1, y1);
    if (raster_.pending_write(psm, bp, bw, x0, y0, x1, y1)) raster_.finish();
    upload_checked_ = raster_.recorded();
  }
  transfer_.write(mem_, data, bytes);
}

void Gs::load_clut(const Tex0& t) {
  // A load reads local memory that primitives held back for the drawers
  // may write: those are drawn first. CSM1 reads at most four blocks from
  // CBP; CSM2 a line of a buffer.
  const uint32_t cld = t.cld();
  // A page is 32 blocks, so the shift by 5 turns a block into its page. Four blocks touch two
  // pages at most, the first and last block's: CBP 30 reads blocks 30 to 33, in pages 0 and 1. For
  // CSM2 everything held back is drawn without a check.
  if (psm_is_palette(t.psm()) && cld >= 1 && cld <= 5 &&
      (t.csm() || raster_.pending_write(t.cbp() >> 5) || raster_.pending_write((t.cbp() + 3) >> 5)))
    raster_.finish();
  clut_.on_tex0(t, regs_.texclut, mem_);
}

void Gs::read_hwreg(void* out, size_t bytes) {
  sync();
  transfer_.read(mem_, static_cast<uint8_t*>(out), bytes);
}

uint64_t Gs::priv_read64(uint32_t addr) {
  sync();
  return run_priv_read(addr);
}

// Does not wait, because run_priv_write() calls it on the GS thread; priv_read64() waits
// beforehand.
uint64_t Gs::run_priv_read(uint32_t addr) const {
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
      // Registers lie 16 bytes apart, so kPmode + 0x30 is slot 3; the range holds 16 slots.
      if (addr >= kPmode && addr < kPmode + 0x100) return regs_.other_priv[(addr - kPmode) >> 4];
      return 0;
  }
}

void Gs::priv_write64(uint32_t addr, uint64_t v) {
  if (threaded()) {
    commands_.push(Command::PrivWrite, addr, v);
  } else {
    run_priv_write(addr, v);
  }
}

void Gs::run_priv_write(uint32_t addr, uint64_t v) {
  // A 32-bit store to the upper half of a register arrives at addr + 4.
  if (addr & 4) {
    // The value arrives in the low 32 bits: 5 sent to kPmode + 4 becomes 5 << 32 beside PMODE's
    // old lower half. The second call has bit 2 clear, so it goes no deeper.
    const uint32_t base = addr & ~7u;
    run_priv_write(base, (run_priv_read(base) & 0xffffffffull) | (v << 32));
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
      // Drops the running transfer, the queued vertices and all event bits; local memory and the
      // other registers stay. The reset bit itself is not stored.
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
  if (threaded()) {
    commands_.push(Command::Vblank, 0, odd ? 1 : 0);
  } else {
    run_vblank(odd);
  }
}

void Gs::run_vblank(bool odd) {
  // FIELD is replaced each time, while VSINT stays set until a CSR write clears it.
  regs_.csr = (regs_.csr & ~uint64_t{kCsrField}) | (odd ? uint64_t{kCsrField} : 0) | kCsrVsint;
}

}  // namespace gs
