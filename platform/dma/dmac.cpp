#include "platform/dma/dmac.h"

#include <algorithm>
#include <cstring>

#include "platform/console.h"
#include "platform/dma/chain.h"
#include "platform/ee/memory.h"
#include "platform/gif/gif.h"
#include "platform/gs/gs.h"
#include "platform/ipu/ipu.h"
#include "platform/vif/vif.h"

namespace dma {
namespace {

constexpr uint32_t kBases[kChannels] = {0x10008000, 0x10009000, 0x1000a000, 0x1000b000, 0x1000b400,
                                        0x1000c000, 0x1000c400, 0x1000c800, 0x1000d000, 0x1000d400};

// A busy channel polled this often without anything changing can never end:
// the console would hang there.
constexpr uint32_t kStuckPolls = 1u << 26;

int channel_of(uint32_t addr) {
  for (int ch = 0; ch < kChannels; ++ch) {
    if (addr >= kBases[ch] && addr < kBases[ch] + 0x100) return ch;
  }
  return -1;
}

bool has_call_stack(int ch) { return ch == kVif0 || ch == kVif1 || ch == kGif; }

uint8_t* scratch(uint32_t sadr) {
  return reinterpret_cast<uint8_t*>(static_cast<uintptr_t>(ee::kScratchBase + (sadr & 0x3ff0)));
}

}  // namespace

const char* channel_name(int ch) {
  static const char* const names[kChannels] = {"VIF0", "VIF1", "GIF",  "fromIPU", "toIPU",
                                               "SIF0", "SIF1", "SIF2", "fromSPR", "toSPR"};
  return ch >= 0 && ch < kChannels ? names[ch] : "?";
}

uint32_t channel_base(int ch) { return kBases[ch]; }

Dmac::Dmac() { reset(); }

void Dmac::reset() {
  for (auto& c : ch_) c = ChannelRegs{};
  for (auto& h : holdup_) h = nullptr;
  for (auto& r : running_) r = false;
  ctrl_ = 1;  // enabled, as the kernel leaves it
  stat_ = pcr_ = sqwc_ = rbsr_ = rbor_ = stadr_ = 0;
  enable_ = 0x1201;
  stuck_polls_ = 0;
}

const char* Dmac::holdup(int ch) const { return busy(ch) ? holdup_[ch] : nullptr; }

uint32_t Dmac::io_read32(uint32_t addr) {
  const int ch = channel_of(addr);
  if (ch >= 0) {
    const ChannelRegs& c = ch_[ch];
    switch (addr & 0xff) {
      case 0x00:
        if (busy(ch) && ++stuck_polls_ >= kStuckPolls) {
          ee::fatal("DMA %s: CHCR polled %u times while the channel waits (%s); nothing can let it go",
                    channel_name(ch), stuck_polls_, holdup_[ch] ? holdup_[ch] : "busy");
        }
        return c.chcr;
      case 0x10:
        return c.madr;
      case 0x20:
        return c.qwc;
      case 0x30:
        return c.tadr;
      case 0x40:
        return c.asr0;
      case 0x50:
        return c.asr1;
      case 0x80:
        return c.sadr;
      default:
        return 0;
    }
  }
  switch (addr) {
    case 0x1000e000:
      return ctrl_;
    case 0x1000e010:
      return stat_;
    case 0x1000e020:
      return pcr_;
    case 0x1000e030:
      return sqwc_;
    case 0x1000e040:
      return rbsr_;
    case 0x1000e050:
      return rbor_;
    case 0x1000e060:
      return stadr_;
    case 0x1000f520:
      return enable_;
    default:
      return 0;
  }
}

void Dmac::io_write32(uint32_t addr, uint32_t value) {
  stuck_polls_ = 0;
  const int ch = channel_of(addr);
  if (ch >= 0) {
    write_channel(ch, addr & 0xff, value);
    return;
  }
  switch (addr) {
    case 0x1000e000:
      ctrl_ = value;
      for (int c = 0; c < kChannels; ++c) resume(c);
      break;
    case 0x1000e010:  // D_STAT: writing 1 clears a status bit and toggles a mask bit
      stat_ = (stat_ & ~(value & 0xe3ff)) ^ (value & 0x63ff0000);
      break;
    case 0x1000e020:
      pcr_ = value;
      break;
    case 0x1000e030:
      sqwc_ = value;
      break;
    case 0x1000e040:
      rbsr_ = value & 0x7ffffff0;
      break;
    case 0x1000e050:
      rbor_ = value & 0x7ffffff0;
      break;
    case 0x1000e060:
      stadr_ = value;
      break;
    case 0x1000f590:  // D_ENABLEW: bit 16 holds every channel
      enable_ = value;
      if (!(value & 0x10000)) {
        for (int c = 0; c < kChannels; ++c) resume(c);
      }
      break;
    default:
      break;
  }
}

void Dmac::write_channel(int ch, uint32_t reg, uint32_t value) {
  ChannelRegs& c = ch_[ch];
  switch (reg) {
    case 0x00:
      c.chcr = value;
      if (value & kChcrStr) {
        run(ch);
      } else {
        holdup_[ch] = nullptr;  // a stopped channel waits for nothing
      }
      break;
    case 0x10:
      c.madr = value & ~0xfu;
      break;
    case 0x20:
      c.qwc = value & 0xffff;
      break;
    case 0x30:
      c.tadr = value & ~0xfu;
      break;
    case 0x40:
      c.asr0 = value & ~0xfu;
      break;
    case 0x50:
      c.asr1 = value & ~0xfu;
      break;
    case 0x80:
      c.sadr = value & 0x3ff0;
      break;
    default:
      break;
  }
}

void Dmac::resume(int ch) {
  if (busy(ch) && !running_[ch]) run(ch);
}

int Dmac::drain_channel() const {
  switch ((ctrl_ >> 2) & 3) {
    case 2:
      return kVif1;
    case 3:
      return kGif;
    default:
      return -1;
  }
}

uint32_t Dmac::ring(uint32_t addr) const { return (rbor_ & ~rbsr_) | (addr & rbsr_); }

uint8_t* Dmac::bytes(int ch, uint32_t addr, uint32_t qwc, const char* what) const {
  uint8_t* p = host_bytes(addr, qwc * 16);
  if (!p) {
    ee::fatal("DMA %s: %s at 0x%08x (%u quadwords) is outside memory (tag at 0x%08x)", channel_name(ch), what, addr,
              qwc, ch_[ch].tadr);
  }
  return p;
}

void Dmac::run(int ch) {
  if (running_[ch]) return;
  ChannelRegs& c = ch_[ch];
  if (!(c.chcr & kChcrStr)) return;
  holdup_[ch] = nullptr;
  if (!(ctrl_ & 1)) {
    holdup_[ch] = "DMA is disabled in D_CTRL";
    return;
  }
  if (enable_ & 0x10000) {
    holdup_[ch] = "all DMA is held by D_ENABLEW";
    return;
  }
  con_ = &platform::console();
  auto& gif = *con_->gif;
  if (ch == kGif && gif.path3_masked() && !gif.mid_tag(3)) {
    holdup_[ch] = "path 3 is masked";
    return;
  }
  if (ch == kSif0 || ch == kSif1 || ch == kSif2) {
    ee::fatal("DMA %s: started by register; SIF transfers go through the kernel's SIF calls", channel_name(ch));
  }
  running_[ch] = true;
  bool done = true;
  const uint32_t mod = (c.chcr >> 2) & 3;
  if (mod == 1 && ch == drain_channel()) {
    done = mfifo_drain(ch);
  } else if (mod == 0) {
    done = normal(ch);
  } else if (mod == 1) {
    done = chain(ch);
  } else if (mod == 2) {
    done = interleave(ch);
  } else {
    ee::fatal("DMA %s: CHCR 0x%08x selects no transfer mode", channel_name(ch), c.chcr);
  }
  running_[ch] = false;
  if (done) finish(ch);
}

void Dmac::finish(int ch) {
  ch_[ch].chcr &= ~kChcrStr;
  holdup_[ch] = nullptr;
  stat_ |= 1u << ch;
  // Data pushed into the MFIFO ring lets its drain go on.
  if (ch == kFromSpr) {
    const int d = drain_channel();
    if (d >= 0) resume(d);
  }
}

void Dmac::deliver(int ch, uint32_t madr, uint32_t qwc) {
  if (qwc) deliver(ch, madr, bytes(ch, madr, qwc, "data"), qwc);
}

void Dmac::deliver(int ch, uint32_t madr, const uint8_t* p, uint32_t qwc) {
  if (qwc == 0) return;
  auto& con = *con_;
  switch (ch) {
    case kVif0:
      con.vif0->dma_data(madr, p, qwc);
      break;
    case kVif1:
      con.vif1->dma_data(madr, p, qwc);
      break;
    case kGif:
      con.gif->write(3, p, qwc);
      break;
    case kToIpu:
      for (uint32_t i = 0; i < qwc; ++i) con.ipu->fifo_write(0x10007010, p + i * 16);
      break;
    case kToSpr: {
      uint32_t& sadr = ch_[ch].sadr;
      for (uint32_t i = 0; i < qwc; ++i, sadr = (sadr + 16) & 0x3ff0) std::memcpy(scratch(sadr), p + i * 16, 16);
      break;
    }
    default:
      ee::fatal("DMA %s: cannot send from memory on this channel", channel_name(ch));
  }
}

bool Dmac::normal(int ch) {
  ChannelRegs& c = ch_[ch];
  auto& con = *con_;
  const uint32_t qwc = c.qwc;
  if (ch == kFromSpr || ch == kToSpr) {
    spr_copy(ch, c.madr, qwc);
    c.qwc = 0;
    return true;
  }
  if (qwc) {
    if (ch == kVif1 && !(c.chcr & kChcrDir)) {
      // VIF1 towards memory: the GS's local-to-host data.
      con.gs->read_hwreg(bytes(ch, c.madr, qwc, "destination"), size_t{qwc} * 16);
    } else if (ch == kFromIpu) {
      uint8_t* p = bytes(ch, c.madr, qwc, "destination");
      for (uint32_t i = 0; i < qwc; ++i) con.ipu->fifo_read(0x10007000, p + i * 16);
    } else {
      deliver(ch, c.madr, qwc);
    }
  }
  c.madr += qwc * 16;
  c.qwc = 0;
  return true;
}

void Dmac::spr_copy(int ch, uint32_t madr, uint32_t qwc) {
  ChannelRegs& c = ch_[ch];
  const bool to_ring = ch == kFromSpr && drain_channel() >= 0;
  for (uint32_t i = 0; i < qwc; ++i) {
    uint8_t* mem = bytes(ch, to_ring ? ring(madr) : madr, 1, ch == kFromSpr ? "destination" : "source");
    uint8_t* spr = scratch(c.sadr);
    if (ch == kFromSpr) {
      std::memcpy(mem, spr, 16);
    } else {
      std::memcpy(spr, mem, 16);
    }
    c.sadr = (c.sadr + 16) & 0x3ff0;
    madr += 16;
    if (to_ring) madr = ring(madr);
  }
  c.madr = madr;
}

bool Dmac::interleave(int ch) {
  if (ch != kFromSpr && ch != kToSpr)
    ee::fatal("DMA %s: interleave mode is for the scratchpad channels", channel_name(ch));
  ChannelRegs& c = ch_[ch];
  const uint32_t tqwc = (sqwc_ >> 16) & 0xff, skip = sqwc_ & 0xff;
  if (tqwc == 0 && c.qwc) ee::fatal("DMA %s: interleave with D_SQWC.TQWC 0", channel_name(ch));
  uint32_t madr = c.madr;
  for (uint32_t left = c.qwc; left;) {
    const uint32_t n = std::min(tqwc, left);
    spr_copy(ch, madr, n);
    madr += (n + skip) * 16;
    left -= n;
  }
  c.madr = madr;
  c.qwc = 0;
  return true;
}

bool Dmac::chain(int ch) {
  ChannelRegs& c = ch_[ch];
  auto& con = *con_;
  if (ch != kVif0 && ch != kVif1 && ch != kGif && ch != kToIpu && ch != kToSpr) {
    ee::fatal("DMA %s: chain mode is not supported on this channel", channel_name(ch));
  }
  if (ch == kVif1 && !(c.chcr & kChcrDir)) ee::fatal("DMA VIF1: source chain with CHCR.DIR 0 (towards memory)");
  const bool tte = c.chcr & kChcrTte;
  vif::Vif* vif = ch == kVif0 ? con.vif0.get() : ch == kVif1 ? con.vif1.get() : nullptr;
  uint32_t last_tag = c.tadr;

  auto end_of_chain = [&] {
    if (vif) vif->dma_chain_end();
    if (ch == kGif) con.gif->check_complete(3, "the GIF chain", last_tag);
  };

  // Started with QWC > 0: that data goes first, under the tag in CHCR.TAG.
  if (c.qwc) {
    deliver(ch, c.madr, c.qwc);
    c.madr += c.qwc * 16;
    c.qwc = 0;
    const auto id = static_cast<TagId>((c.chcr >> 28) & 7);
    if (id == TagId::Refe || id == TagId::End) {
      end_of_chain();
      return true;
    }
  }

  ChainState st;
  st.tadr = c.tadr;
  st.asr[0] = c.asr0;
  st.asr[1] = c.asr1;
  st.asp = static_cast<int>((c.chcr >> 4) & 3);
  ChainWalker walker(channel_name(ch), st, has_call_stack(ch));
  ChainStep s;
  while (walker.next(s)) {
    last_tag = s.tag_addr;
    c.chcr = (c.chcr & 0xffff) | (static_cast<uint32_t>(s.tag.raw) & 0xffff0000u);
    c.tadr = walker.state().tadr;
    c.madr = s.madr;
    c.qwc = s.qwc;
    // Tag transfer feeds the VIFs (and toSPR); the GIF takes no DMA tags.
    if (vif) {
      vif->dma_tag(s.tag_addr, s.tag_hi, tte);
    } else if (ch == kToSpr && tte) {
      std::memcpy(scratch(c.sadr), host_bytes(s.tag_addr, 16), 16);
      c.sadr = (c.sadr + 16) & 0x3ff0;
    }
    deliver(ch, s.madr, s.data, s.qwc);
    c.madr = s.madr + s.qwc * 16;
    c.qwc = 0;
    if ((c.chcr & kChcrTie) && s.tag.irq()) break;  // IRQ tag: stop after its data
  }
  const ChainState& e = walker.state();
  c.tadr = e.tadr;
  c.asr0 = e.asr[0];
  c.asr1 = e.asr[1];
  c.chcr = (c.chcr & ~kChcrAsp) | static_cast<uint32_t>(e.asp) << 4;
  if (s.ends) end_of_chain();
  return true;
}

bool Dmac::mfifo_drain(int ch) {
  ChannelRegs& c = ch_[ch];
  auto& con = *con_;
  vif::Vif* vif = ch == kVif1 ? con.vif1.get() : nullptr;
  const uint32_t size = rbsr_ + 16;
  const bool tte = c.chcr & kChcrTte;
  for (uint32_t tags = 0;; ++tags) {
    if (tags >= ChainWalker::kMaxTags) ee::fatal("DMA %s: runaway MFIFO chain at 0x%08x", channel_name(ch), c.tadr);
    const uint32_t tadr = ring(c.tadr);
    const uint32_t fill = ring(ch_[kFromSpr].madr);
    const uint32_t avail = (fill - tadr) & (size - 1);
    if (avail < 16) {
      holdup_[ch] = "the MFIFO drain has caught up with the ring's fill position";
      stat_ |= 0x4000;  // MFIFO empty
      return false;
    }
    Tag tag;
    uint64_t hi;
    const uint8_t* tp = bytes(ch, tadr, 1, "MFIFO tag");
    std::memcpy(&tag.raw, tp, 8);
    std::memcpy(&hi, tp + 8, 8);
    const TagId id = tag.id();
    const uint32_t qwc = tag.qwc();
    const bool inline_data = id == TagId::Cnt || id == TagId::Next || id == TagId::End;
    if (id == TagId::Call || id == TagId::Ret) {
      ee::fatal("DMA %s: %s tag at 0x%08x in the MFIFO ring", channel_name(ch), tag_name(id), tadr);
    }
    if (inline_data && avail < 16 + qwc * 16) {
      holdup_[ch] = "the MFIFO drain waits for the rest of a packet";
      return false;
    }
    c.chcr = (c.chcr & 0xffff) | (static_cast<uint32_t>(tag.raw) & 0xffff0000u);
    if (vif) vif->dma_tag(tadr, hi, tte);
    if (inline_data) {
      // The data follows the tag in the ring and may wrap at its end.
      uint32_t at = ring(tadr + 16);
      for (uint32_t left = qwc; left;) {
        const uint32_t run = std::min(left, ((rbor_ & ~rbsr_) + size - at) / 16);
        deliver(ch, at, run);
        at = ring(at + run * 16);
        left -= run;
      }
      c.madr = at;
    } else {
      deliver(ch, tag.addr(), qwc);
      c.madr = tag.addr() + qwc * 16;
    }
    switch (id) {
      case TagId::Cnt:
        c.tadr = ring(tadr + 16 + qwc * 16);
        break;
      case TagId::Next:
        c.tadr = ring(tag.addr());
        break;
      case TagId::Ref:
      case TagId::Refs:
        c.tadr = ring(tadr + 16);
        break;
      default:  // REFE, END
        c.tadr = id == TagId::Refe ? ring(tadr + 16) : tadr;
        if (vif) vif->dma_chain_end();
        if (ch == kGif) con.gif->check_complete(3, "the MFIFO chain", tadr);
        return true;
    }
    c.qwc = 0;
  }
}

}  // namespace dma
