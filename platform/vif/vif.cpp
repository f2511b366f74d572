/*
 * Interprets the stream of VIFcodes sent to one VIF. fifo_write, dma_tag and dma_data pass their
 * words to feed, which separates codes from data: begin runs a code without data at once, or notes
 * how many words it needs, and execute runs it when they are there. need_, code_ and buf_ outlast
 * a call, so a packet may be spread over several transfers; dma_chain_end checks that none is left
 * unfinished. DIRECT data bypasses execute and goes straight to the GIF.
 */
#include "platform/vif/vif.h"

#include <cstring>
#include <string>

#include "platform/console.h"
#include "platform/ee/io.h"
#include "platform/ee/memory.h"
#include "platform/gif/gif.h"
#include "platform/kernel/kernel.h"
#include "platform/vu/vu.h"

namespace vif {
namespace {

// The registers as offsets from STAT; both VIFs lay them out alike (VIF0
// lacks BASE, OFST, TOPS and TOP).
constexpr uint32_t reg(uint32_t vif1_addr) { return vif1_addr - VIF1_STAT.addr; }
constexpr uint32_t kRegStat = 0, kRegFbrst = reg(VIF1_FBRST.addr), kRegErr = reg(VIF1_ERR.addr),
                   kRegMark = reg(VIF1_MARK.addr), kRegCycle = reg(VIF1_CYCLE.addr), kRegMode = reg(VIF1_MODE.addr),
                   kRegNum = reg(VIF1_NUM.addr), kRegMask = reg(VIF1_MASK.addr), kRegCode = reg(VIF1_CODE.addr),
                   kRegItops = reg(VIF1_ITOPS.addr), kRegBase = reg(VIF1_BASE.addr), kRegOfst = reg(VIF1_OFST.addr),
                   kRegTops = reg(VIF1_TOPS.addr), kRegItop = reg(VIF1_ITOP.addr), kRegTop = reg(VIF1_TOP.addr),
                   kRegRow = reg(VIF1_R0.addr), kRegCol = reg(VIF1_C0.addr);
static_assert(VIF0_ITOP.addr - VIF0_STAT.addr == kRegItop && VIF0_R0.addr - VIF0_STAT.addr == kRegRow);

}  // namespace

Vif::Vif(int unit, platform::Console& con) : unit_(unit), con_(con) { reset(); }

// Also drops a half-received packet: with need_ at 0, the next word is read as a code.
void Vif::reset() {
  r_ = Regs{};
  pos_ = 0;
  code_ = VifCode{};
  code_addr_ = need_ = total_ = 0;
  buf_.clear();
  tag_addr_ = 0;
}

vu::Vu& Vif::vu() { return unit_ == 0 ? *con_.vu0 : *con_.vu1; }

gif::Gif& Vif::gif() { return *con_.gif; }

uint32_t Vif::io_read32(uint32_t addr) {
  // Removes the unit's base address, so one set of offsets serves both VIFs.
  const uint32_t off = addr & 0x3ff;
  // The four registers lie 16 bytes apart: kRegRow + 0x20 is row[2].
  if (off >= kRegRow && off < kRegCol) return r_.u.row[(off - kRegRow) >> 4];
  if (off >= kRegCol && off < kRegCol + 0x40) return r_.u.col[(off - kRegCol) >> 4];
  switch (off) {
    case kRegStat:  // VPS (1 waiting for data), MRK, DBF, INT, FDR
      return (need_ ? 1u : 0u) | (r_.mrk ? 0x40u : 0u) | (r_.dbf ? 0x80u : 0u) | (r_.intr ? 0x800u : 0u) |
             (r_.fdr << 23);
    case kRegErr:
      return r_.err;
    case kRegMark:
      return r_.mark;
    case kRegCycle:
      return r_.u.cycle.cl | r_.u.cycle.wl << 8;
    case kRegMode:
      return r_.u.mode;
    case kRegNum:
      return r_.num;
    case kRegMask:
      return r_.u.mask;
    case kRegCode:
      return r_.code;
    case kRegItops:
      return r_.itops;
    case kRegBase:
      return r_.base;
    case kRegOfst:
      return r_.ofst;
    case kRegTops:
      return r_.tops;
    case kRegItop:
      return r_.itop;
    case kRegTop:
      return r_.top;
    default:
      return 0;
  }
}

void Vif::io_write32(uint32_t addr, uint32_t value) {
  switch (addr & 0x3ff) {
    case kRegStat:  // only the FIFO direction is writable (VIF1)
      if (unit_ == 1) r_.fdr = (value >> 23) & 1;
      break;
    case kRegFbrst:  // bit 0 resets the VIF, bit 3 clears the interrupt stall
      if (value & 1) reset();
      if (value & 8) r_.intr = false;
      break;
    case kRegErr:
      r_.err = value & 7;
      break;
    case kRegMark:  // the CPU's write clears STAT.MRK
      r_.mark = value & 0xffff;
      r_.mrk = false;
      break;
    default:
      break;
  }
}

void Vif::fifo_write(const void* q) {
  uint32_t w[4];
  std::memcpy(w, q, 16);
  // pos_ is the word's place in its quadword, which begin needs for its alignment test.
  pos_ = 0;
  tag_addr_ = 0;
  feed(w, 4, unit_ == 0 ? VIF0_FIFO.addr : VIF1_FIFO.addr);
}

void Vif::dma_tag(uint32_t tag_addr, uint64_t tag_hi, bool transfer) {
  // Kept even when the tag itself is not transferred, because fail reports it.
  tag_addr_ = tag_addr;
  if (!transfer) return;
  uint32_t w[2];
  std::memcpy(w, &tag_hi, 8);
  // The words passed on are the upper half of the tag's quadword, so they start at place 2 and 8
  // bytes in.
  pos_ = 2;
  feed(w, 2, tag_addr + 8);
}

void Vif::dma_data(uint32_t addr, const void* data, uint32_t qwc) {
  pos_ = 0;
  feed(static_cast<const uint32_t*>(data), static_cast<size_t>(qwc) * 4, addr);
}

void Vif::dma_chain_end() {
  if (need_) {
    char what[200];
    std::snprintf(what, sizeof what,
                  "truncated packet: %s at 0x%08x still needs %u of its %u data words at the end of "
                  "the chain",
                  describe(code_).c_str(), code_addr_, need_, total_);
    fail(what);
  }
  if (unit_ == 1) gif().check_complete(2, "VIF1 DIRECT data of the chain", tag_addr_);
}

void Vif::fail(const char* what) const { ee::fatal("VIF%d: %s (DMA tag at 0x%08x)", unit_, what, tag_addr_); }

void Vif::feed(const uint32_t* w, size_t n, uint32_t addr) {
  size_t i = 0;
  while (i < n) {
    if (need_ == 0) {
      const VifCode c{w[i]};
      const uint32_t at = addr + static_cast<uint32_t>(i) * 4;
      ++i;
      // Moved on before begin, which tests the place of the first data word, not that of the code.
      pos_ = (pos_ + 1) & 3;
      begin(c, at);
      continue;
    }
    const size_t avail = n - i;
    if (code_.cmd() == kDirect || code_.cmd() == kDirecthl) {
      // Path 2 takes DIRECT data as it comes, in whole quadwords.
      const size_t take = std::min<size_t>(avail, need_) & ~size_t{3};
      // With 12 words needed and 10 at hand, 8 go out; the 2 left over make no quadword and end up
      // here.
      if (take == 0) fail("DIRECT data does not come in whole quadwords");
      gif().write(2, w + i, take / 4);
      i += take;
      // pos_ needs no update, since whole quadwords leave it as it is.
      need_ -= static_cast<uint32_t>(take);
      continue;
    }
    // Data that has arrived complete is run from the caller's memory without a copy. A non-empty
    // buf_ rules this out, as it holds the packet's first words.
    if (buf_.empty() && avail >= need_) {
      const uint32_t words = need_;
      need_ = 0;
      execute(code_, w + i, words);
      i += words;
      pos_ = (pos_ + words) & 3;
      continue;
    }
    // Collects a split packet: of 6 words needed, a transfer of 4 leaves need_ at 2, and the next
    // one completes and runs it.
    const size_t take = std::min<size_t>(avail, need_);
    buf_.insert(buf_.end(), w + i, w + i + take);
    i += take;
    pos_ = (pos_ + static_cast<uint32_t>(take)) & 3;
    need_ -= static_cast<uint32_t>(take);
    if (need_ == 0) {
      execute(code_, buf_.data(), static_cast<uint32_t>(buf_.size()));
      buf_.clear();
    }
  }
}

void Vif::begin(VifCode c, uint32_t addr) {
  r_.code = c.raw;
  // Only the all-zero word leaves here; a code with its interrupt bit set must still reach the end
  // of execute.
  if (c.raw == 0) return;  // NOP, the commonest padding
  if (!known(c, unit_)) {
    char what[160];
    std::snprintf(what, sizeof what, "unknown VIFcode %s at 0x%08x", describe(c).c_str(), addr);
    fail(what);
  }
  // Uses the cycle register as it stands now, so an STCYCL has to come before the UNPACK it is
  // meant for.
  const uint32_t words = data_words(c, r_.u.cycle);
  if (words == 0) {
    execute(c, nullptr, 0);
    return;
  }
  // The words after the code: MPG data must start on an 8-byte boundary,
  // DIRECT data on a quadword.
  const bool misaligned = (c.cmd() == kMpg && (pos_ & 1)) || ((c.cmd() == kDirect || c.cmd() == kDirecthl) && pos_);
  if (misaligned) {
    char what[160];
    std::snprintf(what, sizeof what, "%s at 0x%08x: its data is not aligned (pad with NOPs)", describe(c).c_str(),
                  addr);
    fail(what);
  }
  code_ = c;
  code_addr_ = addr;
  // need_ counts down as data arrives; total_ stays for the message about a truncated packet.
  need_ = total_ = words;
  r_.num = c.num();
}

void Vif::execute(VifCode c, const uint32_t* data, uint32_t words) {
  const uint32_t imm = c.imm();
  if (c.is_unpack()) {
    // On VIF1 the flag makes the address relative to the buffer being filled: 0x10 with TOPS at
    // 0x100 writes from 0x110. unpack wraps it to the memory's size.
    const uint32_t addr = c.addr() + (unit_ == 1 && c.flg() ? r_.tops : 0);
    unpack(vu().data(), vu().data_qwords(), addr, c, reinterpret_cast<const uint8_t*>(data), size_t{words} * 4, r_.u);
  } else {
    switch (c.cmd()) {
      case kStcycl:
        r_.u.cycle.cl = imm & 0xff;
        r_.u.cycle.wl = (imm >> 8) & 0xff;
        break;
      case kOffset:
        r_.ofst = imm & 0x3ff;
        // OFFSET restarts double buffering with the half at BASE.
        r_.dbf = false;
        r_.tops = r_.base;
        break;
      case kBase:
        // TOPS does not move yet; the new base counts from the next OFFSET or program call.
        r_.base = imm & 0x3ff;
        break;
      case kItop:
        r_.itops = imm & 0x3ff;
        break;
      case kStmod:
        r_.u.mode = imm & 3;
        break;
      case kMskpath3:
        gif().set_vif_mask(imm & 0x8000);
        break;
      case kMark:
        r_.mark = imm;
        r_.mrk = true;
        break;
      case kMscal:
      case kMscalf:
      case kMscnt:
        call(c);
        break;
      case kStmask:
        r_.u.mask = data[0];
        break;
      case kStrow:
        std::memcpy(r_.u.row, data, 16);
        break;
      case kStcol:
        std::memcpy(r_.u.col, data, 16);
        break;
      case kMpg:
        // A count of 0 stands for 256.
        vu().load_micro(imm, data, c.num() ? c.num() : 256);
        break;
      default:  // NOP; FLUSHE, FLUSH, FLUSHA: the unit and the paths are always idle here
        break;
    }
  }
  // Comes last, so that the code has taken effect when the interrupt is raised.
  if (c.irq()) {
    r_.intr = true;
    con_.kernel->raise(4 + unit_);  // INTC VIF0 / VIF1
  }
}

// Hands the filled buffer to the VU and starts its program. TOP and ITOP are set first, because
// the program may read them.
void Vif::call(VifCode c) {
  vu::Vu& vu = this->vu();
  if (unit_ == 1) {
    // TOP takes the buffer just filled; TOPS moves to the other half.
    r_.top = r_.tops;
    // With BASE 0 and OFST 0x200, calls after an OFFSET get TOP 0, 0x200, 0 and so on, while TOPS
    // points to the other half.
    if (r_.dbf) {
      r_.tops = r_.base;
      r_.dbf = false;
    } else {
      r_.tops = r_.base + r_.ofst;
      r_.dbf = true;
    }
    vu.top = r_.top;
  }
  // Latched at the call, so an ITOP code sent later applies to the next program.
  r_.itop = r_.itops;
  vu.itop = r_.itop;
  // MSCNT has no start address: it goes on from where the VU stands.
  if (c.cmd() == kMscnt) {
    vu.resume();
  } else {
    vu.call(c.imm());
  }
}

}  // namespace vif
