/*
 * Runs each command as a resumable job over two growing byte buffers, one for input and one for
 * output. A command write goes through start() into advance(), which repeats step() until the
 * command is done, input runs short or output piles up; new input or wake() enters advance()
 * again. Decoding steps read through a BitReader built at pos_ and store the position back only
 * when a unit is complete, so a step cut short is simply run again from the same bit. Predictors,
 * quantiser scale and phase carry over between steps.
 */
#include "platform/ipu/ipu.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "platform/console.h"
#include "platform/dma/dmac.h"
#include "platform/ee/io.h"
#include "platform/ee/memory.h"
#include "platform/ipu/intra.h"
#include "platform/ipu/mpeg_tables.h"

namespace ipu {
namespace {

// Bytes of read input kept before the FIFO's buffer is moved down.
constexpr uint32_t kCompactBytes = 64 * 1024;

// IDEC: FB 0-5, QSC 16-20, DTD 24, SGN 25, DTE 26, OFM 27.
// BDEC: FB 0-5, QSC 16-20, DT 25, DCR 26, MBI 27.
// PACK: MBC 0-10, DTE 26, OFM 27. SETTH: TH0 0-8, TH1 16-24.
constexpr uint32_t fb(uint32_t opt) { return opt & 63; }
constexpr int qsc(uint32_t opt) { return static_cast<int>((opt >> 16) & 31); }
constexpr bool bit(uint32_t opt, int n) { return (opt >> n) & 1; }

}  // namespace

const char* command_name(int code) {
  static const char* const names[16] = {"BCLR", "IDEC",  "BDEC", "VDEC", "FDEC", "SETIQ", "SETVQ", "CSC",
                                        "PACK", "SETTH", "?",    "?",    "?",    "?",     "?",     "?"};
  // The mask keeps any code inside the 16 entries.
  return names[code & 15];
}

std::string describe(Ctrl c) {
  char buf[128];
  std::snprintf(buf, sizeof buf,
                "IPU_CTRL IFC=%u OFC=%u CBP=%u ECD=%d SCD=%d IDP=%d AS=%d IVF=%d QST=%d MP1=%d PCT=%u BUSY=%d", c.ifc(),
                c.ofc(), c.cbp(), c.ecd(), c.scd(), c.idp(), c.as(), c.ivf(), c.qst(), c.mp1(), c.pct(), c.busy());
  return buf;
}

// The PACK table is no part of the reset: it is loaded once, then the unit
// is reset before the pictures it packs are sent.
Ipu::Ipu(platform::Console& con) : con_(con) { reset(); }

void Ipu::reset() {
  // Even empty input needs 8 bytes behind it, because BitReader::peek loads 8 at a time.
  in_.assign(8, 0);
  in_len_ = 0;
  pos_ = 0;
  out_.clear();
  out_pos_ = 0;
  mode_ = 0;
  ecd_ = scd_ = false;
  data_ = 0;
  th0_ = th1_ = 0;
  // Must follow the clearing of mode_, whose IDP field sets the starting value; here it gives 128.
  reset_predictors();
  busy_ = false;
  wait_ = nullptr;
  code_ = 0;
  opt_ = skip_ = left_ = 0;
  phase_ = Phase::Macroblock;
  qscale_ = 0;
}

void Ipu::reset_predictors() {
  const int idp = static_cast<int>((mode_ >> 16) & 3);
  // Mid-range for the DC precision: IDP 0 gives 128, 1 gives 256, 2 gives 512.
  for (int& p : pred_) p = 128 << idp;
}

uint32_t Ipu::input_qwc() const {
  const uint64_t first = (pos_ >> 7) * 16;  // the quadword being read
  // A partly read quadword still counts. With pos_ 300 and 64 bytes held, first is 32 and the
  // result is 2.
  return in_len_ > first ? static_cast<uint32_t>((in_len_ - first + 15) / 16) : 0;
}

Ctrl Ipu::ctrl() const {
  const uint32_t total = input_qwc();
  // Up to two quadwords are reported as already fetched (FP) and the rest as IFC: 5 held show as
  // FP 2 and IFC 3, 12 held as FP 2 and IFC 8.
  const uint32_t fp = std::min(total, 2u);
  const uint32_t ifc = std::min(total - fp, kFifoQwc);
  const uint32_t ofc = std::min(output_qwc(), kFifoQwc);
  return Ctrl{ifc | ofc << 4 | (mode_ & Ctrl::kWritable) | (ecd_ ? Ctrl::kEcd : 0) | (scd_ ? Ctrl::kScd : 0) |
              (busy_ ? Ctrl::kBusy : 0)};
}

uint32_t Ipu::peek32() const { return BitReader(in_.data(), pos_, input_bits()).peek(32); }

uint64_t Ipu::io_read64(uint32_t addr) {
  switch (addr) {
    case IPU_CMD.addr:
      return data_ | (busy_ ? uint64_t{1} << 63 : 0);
    case IPU_CTRL.addr:
      return ctrl().raw;
    case IPU_BP.addr: {
      const uint32_t total = input_qwc();
      const uint32_t fp = std::min(total, 2u);
      return (pos_ & 127) | std::min(total - fp, kFifoQwc) << 8 | fp << 16;
    }
    case IPU_TOP.addr:
      // Bit 63 tells the reader that fewer than 32 bits remain, so the low word is partly padding.
      return peek32() | (bits_left() < 32 ? uint64_t{1} << 63 : 0);
    default:
      return 0;
  }
}

void Ipu::io_write64(uint32_t addr, uint64_t value) {
  const auto v = static_cast<uint32_t>(value);
  switch (addr) {
    case IPU_CMD.addr:
      if (busy_) {
        ee::fatal("IPU: %s (0x%08x) written while %s is still running (%s)", command_name(v >> 28), v,
                  command_name(code_), wait_ ? wait_ : "busy");
      }
      start(v);
      break;
    case IPU_CTRL.addr:
      // The reset clears mode_, so it has to come before the fields of the same write are stored.
      if (v & Ctrl::kRst) reset();
      mode_ = v & Ctrl::kWritable;
      break;
    default:
      break;
  }
}

void Ipu::fifo_write(uint32_t addr, const void* qword16) {
  if (addr != IPU_in_FIFO.addr) ee::fatal("IPU: write of the output FIFO at 0x%08x", addr);
  take_input(static_cast<const uint8_t*>(qword16), 1);
}

void Ipu::fifo_read(uint32_t addr, void* qword16) {
  if (addr != IPU_out_FIFO.addr) ee::fatal("IPU: read of the input FIFO at 0x%08x", addr);
  // give_output() copies without checking what is there, so the check belongs here.
  if (output_qwc() == 0) ee::fatal("IPU: the output FIFO is read while empty (%s)", wait_ ? wait_ : "no command");
  give_output(static_cast<uint8_t*>(qword16), 1);
}

// Drops whole quadwords only, which leaves pos_ & 127, and so BP, unchanged. It waits until at
// least 64 KiB and half the buffer are consumed, so a move never copies more than it frees. With
// pos_ 800000, drop is 100000 bytes: 180000 held are compacted, 240000 are left alone.
void Ipu::compact_input() {
  const uint64_t drop = (pos_ >> 7) * 16;
  if (drop < kCompactBytes || drop * 2 < in_len_) return;
  in_.erase(in_.begin(), in_.begin() + static_cast<ptrdiff_t>(drop));
  in_len_ -= static_cast<uint32_t>(drop);
  pos_ -= drop * 8;
}

void Ipu::take_input(const uint8_t* p, uint32_t qwc) {
  compact_input();
  // The new data overwrites the old zero padding, and fresh padding is written behind it. The
  // resize may move the buffer, so no BitReader may be kept across this call.
  in_.resize(in_len_ + size_t{qwc} * 16 + 8);
  std::memcpy(in_.data() + in_len_, p, size_t{qwc} * 16);
  in_len_ += qwc * 16;
  std::memset(in_.data() + in_len_, 0, 8);
  if (busy_) advance();
}

// The caller must ask for no more than output_qwc(). Taken bytes stay in front of out_pos_ until
// the buffer is empty.
void Ipu::give_output(uint8_t* p, uint32_t qwc) {
  std::memcpy(p, out_.data() + out_pos_, size_t{qwc} * 16);
  out_pos_ += size_t{qwc} * 16;
  if (out_pos_ == out_.size()) {
    out_.clear();
    out_pos_ = 0;
  }
}

void Ipu::push_output(const uint8_t* p, uint32_t bytes) { out_.insert(out_.end(), p, p + bytes); }

void Ipu::drain() { con_.dmac->resume(dma::kFromIpu); }

// BCLR and SETTH finish here without ever setting busy_; the others set up their state and run at
// once as far as input allows.
void Ipu::start(uint32_t cmd) {
  code_ = static_cast<int>(cmd >> 28);
  opt_ = cmd & 0x0fffffff;
  skip_ = 0;
  switch (code_) {
    case kBclr:
      in_len_ = 0;
      in_.assign(8, 0);
      // The position may lie beyond the emptied input; bits_left() is then 0. With 32, the first
      // 32 bits of the next data sent are passed over.
      pos_ = cmd & 127;
      return;
    case kSetth:
      th0_ = static_cast<int>(cmd & 0x1ff);
      th1_ = static_cast<int>((cmd >> 16) & 0x1ff);
      return;
    case kIdec:
      ecd_ = scd_ = false;
      reset_predictors();
      qscale_ = mpeg::quantiser_scale(qsc(opt_), (mode_ >> 22) & 1);
      // Only noted here, since the bits to skip may not have arrived; step() does the skipping.
      skip_ = fb(opt_);
      phase_ = Phase::Macroblock;
      break;
    case kBdec:
      if (!bit(opt_, 27)) ee::fatal("IPU: BDEC of a non-intra macroblock (0x%08x) is not supported", cmd);
      ecd_ = false;
      // Without this bit the predictors continue from the previous macroblock, so successive BDECs
      // can chain.
      if (bit(opt_, 26)) reset_predictors();
      qscale_ = mpeg::quantiser_scale(qsc(opt_), (mode_ >> 22) & 1);
      skip_ = fb(opt_);
      break;
    case kFdec:
    case kSetvq:
      break;
    case kPack:
      left_ = opt_ & 0x7ff;
      break;
    default:
      ee::fatal("IPU: command %s (0x%08x) is not supported", command_name(code_), cmd);
  }
  busy_ = true;
  wait_ = nullptr;
  advance();
}

void Ipu::advance() {
  // Draining can lead back here through wake() or new input; the flag stops a second step from
  // running inside the first loop.
  if (advancing_ || !busy_) return;
  advancing_ = true;
  while (busy_) {
    // Tested between steps, so one step may overshoot the limit: an RGBA macroblock adds 64
    // quadwords at once.
    if (output_qwc() > kFifoQwc) {
      drain();
      if (output_qwc() > kFifoQwc) {
        wait_ = "the output FIFO is full";
        break;
      }
    }
    const Step s = step();
    if (s == Step::Input) {
      wait_ = "the input FIFO is short of data";
      break;
    }
    if (s == Step::Done) {
      busy_ = false;
      wait_ = nullptr;
    }
  }
  advancing_ = false;
  // Offers what is left, including the output of a command that has just finished. The flag is
  // already clear, so a waiting command can go on from within this call.
  if (output_qwc()) drain();
}

Ipu::Step Ipu::step() {
  if (skip_) {
    if (bits_left() < skip_) return Step::Input;
    pos_ += skip_;
    // Cleared so that a step repeated for lack of input does not skip again.
    skip_ = 0;
  }
  switch (code_) {
    case kIdec:
      return idec_step();
    case kBdec:
      return bdec_step();
    case kFdec:
      return fdec_step();
    case kSetvq:
      return setvq_step();
    case kPack:
      return pack_step();
    default:
      return Step::Done;
  }
}

Ipu::Step Ipu::fdec_step() {
  // The bits to skip and the 32 after them must all be there.
  if (bits_left() < fb(opt_) + 32) return Step::Input;
  // Only the FB bits are consumed. The 32 bits returned stay in the input, so a following FDEC
  // with FB 0 reads the same word.
  pos_ += fb(opt_);
  data_ = peek32();
  return Step::Done;
}

Ipu::Step Ipu::setvq_step() {
  if (bits_left() < 256) return Step::Input;
  BitReader r(in_.data(), pos_, input_bits());
  for (uint16_t& e : vq_) {
    // Low byte first: 0x34, 0x12 gives 0x1234. The separate statement fixes the order of the two
    // reads, which a single expression would not.
    const uint32_t lo = r.get(8);
    e = static_cast<uint16_t>(lo | r.get(8) << 8);
  }
  pos_ = r.pos();
  return Step::Done;
}

// Packs one macroblock a step, so advance() can wait for room or input between them. A count of 0
// ends at once.
Ipu::Step Ipu::pack_step() {
  if (left_ == 0) return Step::Done;
  if (bits_left() < 1024 * 8) return Step::Input;
  alignas(16) uint8_t rgba[1024];
  BitReader r(in_.data(), pos_, input_bits());
  // Byte-aligned input is copied directly; otherwise each byte is put together from bits.
  if ((pos_ & 7) == 0) {
    std::memcpy(rgba, in_.data() + (pos_ >> 3), sizeof rgba);
    r.skip(1024 * 8);
  } else {
    for (uint8_t& b : rgba) b = static_cast<uint8_t>(r.get(8));
  }
  pos_ = r.pos();
  const bool dither = bit(opt_, 26);
  if (bit(opt_, 27)) {
    alignas(16) uint8_t rgb16[512];
    pack_rgb16(rgba, dither, rgb16);
    push_output(rgb16, sizeof rgb16);
  } else {
    alignas(16) uint8_t index4[128];
    pack_index4(rgba, vq_, dither, index4);
    push_output(index4, sizeof index4);
  }
  --left_;
  return left_ ? Step::More : Step::Done;
}

namespace {

IntraParams params_of(uint32_t mode) {
  IntraParams p;
  p.dc_precision = std::min(static_cast<int>((mode >> 16) & 3), 2);
  p.alternate_scan = (mode >> 20) & 1;
  p.b15 = (mode >> 21) & 1;
  p.non_linear_q = (mode >> 22) & 1;
  p.mpeg1 = (mode >> 23) & 1;
  return p;
}

}  // namespace

Ipu::Step Ipu::macroblock(BitReader& r, const IntraParams& p, int qscale, bool field, Samples& s) {
  // Works on a copy, so an attempt that runs short leaves pred_ as it was for the retry.
  int pred[3] = {pred_[0], pred_[1], pred_[2]};
  const bool ok = decode_macroblock(r, p, qscale, field, pred, s);
  // Has to come before the test of ok: missing input reads as zeros, which can look like a bad
  // code.
  if (r.short_of_data()) return Step::Input;
  pos_ = r.pos();
  if (!ok) {
    ecd_ = true;
    return Step::Done;
  }
  std::copy(pred, pred + 3, pred_);
  return Step::More;
}

Ipu::Step Ipu::bdec_step() {
  BitReader r(in_.data(), pos_, input_bits());
  Samples s;
  if (const Step done = macroblock(r, params_of(mode_), qscale_, bit(opt_, 25), s); done != Step::More) return done;
  // 768 bytes, 48 quadwords: luma first, then Cb at sample 256 and Cr at 320.
  alignas(16) int16_t raw[384];
  std::copy(s.y, s.y + 256, raw);
  std::copy(s.cb, s.cb + 64, raw + 256);
  std::copy(s.cr, s.cr + 64, raw + 320);
  push_output(reinterpret_cast<const uint8_t*>(raw), sizeof raw);
  return Step::Done;
}

Ipu::Step Ipu::idec_step() {
  BitReader r(in_.data(), pos_, input_bits());
  switch (phase_) {
    case Phase::Macroblock: {
      // macroblock_type: 1 intra, 01 intra with a quantiser scale code.
      bool quant = false;
      if (r.get(1) == 0) {
        if (r.get(1) == 0) {
          // Two zeros may be just padding, so shortage is ruled out before the error is set.
          if (r.short_of_data()) return Step::Input;
          ecd_ = true;
          return Step::Done;
        }
        quant = true;
      }
      // The field bit is in the stream only when DTD is set, and it comes before the quantiser
      // code.
      const bool field = bit(opt_, 24) && r.get(1);
      const IntraParams p = params_of(mode_);
      const int qscale = quant ? mpeg::quantiser_scale(static_cast<int>(r.get(5)), p.non_linear_q) : qscale_;
      Samples s;
      if (const Step done = macroblock(r, p, qscale, field, s); done != Step::More) return done;
      // A coded scale stays in force for later macroblocks that carry none.
      qscale_ = qscale;
      alignas(16) uint8_t rgba[1024];
      convert_rgb32(s, th0_, th1_, bit(opt_, 25), rgba);
      if (bit(opt_, 27)) {
        alignas(16) uint8_t rgb16[512];
        pack_rgb16(rgba, bit(opt_, 26), rgb16);
        push_output(rgb16, sizeof rgb16);
      } else {
        push_output(rgba, sizeof rgba);
      }
      phase_ = Phase::Increment;
      return Step::More;
    }
    case Phase::Increment: {
      const int inc = read_address_increment(r);
      if (r.short_of_data()) return Step::Input;
      // pos_ is not moved, so the End phase starts from the bit where this read began.
      if (inc == 0) {
        phase_ = Phase::End;
        return Step::More;
      }
      pos_ = r.pos();
      // An increment above 1 means macroblocks were skipped, which breaks the DC prediction;
      // nothing is output for them.
      if (inc > 1) reset_predictors();
      phase_ = Phase::Macroblock;
      return Step::More;
    }
    case Phase::End:
      // Past the slice's last macroblock: byte-align, then zero bytes up to
      // a start code.
      r.align();
      for (;;) {
        // Comes before the peeks, so padding is never judged as stream data. For 00 00 00 01, the
        // first pass drops one zero byte and the second matches.
        r.need(24);
        if (r.short_of_data()) return Step::Input;
        if (r.peek(24) == 1) {
          scd_ = true;
          break;
        }
        if (r.peek(8) != 0) {
          ecd_ = true;
          break;
        }
        r.skip(8);
      }
      // Leaves the position at the start code, or at the offending byte, without consuming it.
      pos_ = r.pos();
      return Step::Done;
  }
  return Step::Done;
}

}  // namespace ipu
