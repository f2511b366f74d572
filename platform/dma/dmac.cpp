/*
 * Emulates the DMA controller's registers and carries out transfers synchronously. A CHCR write
 * with STR set calls run, which checks the holds, picks normal, chain, ring-drain or interleave
 * mode, and passes data to the VIFs, GIF, IPU or scratchpad through deliver or spr_copy. A
 * completed transfer goes to finish, which clears STR and raises the channel's status bit. One
 * that cannot proceed keeps STR set and a reason in holdup_, and resume tries it again later.
 * Progress lives in the channel registers, so a retry continues from them.
 */
#include "platform/dma/dmac.h"

#include <algorithm>
#include <cstring>

#include "platform/console.h"
#include "platform/dma/chain.h"
#include "platform/ee/io.h"
#include "platform/ee/memory.h"
#include "platform/gif/gif.h"
#include "platform/gs/gs.h"
#include "platform/ipu/ipu.h"
#include "platform/vif/vif.h"

namespace dma {
namespace {

// The index is the channel number, so the order must match the channel constants and the table in
// channel_name.
constexpr uint32_t kBases[kChannels] = {D0_CHCR.addr, D1_CHCR.addr, D2_CHCR.addr, D3_CHCR.addr, D4_CHCR.addr,
                                        D5_CHCR.addr, D6_CHCR.addr, D7_CHCR.addr, D8_CHCR.addr, D9_CHCR.addr};

// A channel's registers, as offsets from its CHCR.
constexpr uint32_t kChcr = 0, kMadr = D0_MADR.addr - D0_CHCR.addr, kQwc = D0_QWC.addr - D0_CHCR.addr,
                   kTadr = D0_TADR.addr - D0_CHCR.addr, kAsr0 = D0_ASR0.addr - D0_CHCR.addr,
                   kAsr1 = D0_ASR1.addr - D0_CHCR.addr, kSadr = D8_SADR.addr - D8_CHCR.addr;

// A busy channel polled this often without anything changing can never end:
// the console would hang there.
constexpr uint32_t kStuckPolls = 1u << 26;

// Each channel owns the 0x100 bytes from its CHCR. The result -1 sends the address on to the
// controller-wide registers.
int channel_of(uint32_t addr) {
  for (int ch = 0; ch < kChannels; ++ch) {
    if (addr >= kBases[ch] && addr < kBases[ch] + 0x100) return ch;
  }
  return -1;
}

bool has_call_stack(int ch) { return ch == kVif0 || ch == kVif1 || ch == kGif; }

// The mask aligns to a quadword and wraps within the scratchpad's 16 KB, so the pointer needs no
// range check.
uint8_t* scratch(uint32_t sadr) {
  return reinterpret_cast<uint8_t*>(static_cast<uintptr_t>(ee::kScratchBase + (sadr & 0x3ff0)));
}

}  // namespace

const char* channel_name(int ch) {
  static const char* const names[kChannels] = {"VIF0", "VIF1", "GIF",  "fromIPU", "toIPU",
                                               "SIF0", "SIF1", "SIF2", "fromSPR", "toSPR"};
  return ch >= 0 && ch < kChannels ? names[ch] : "?";
}

// ch is not checked here, unlike in channel_name, so it must be a valid channel number.
uint32_t channel_base(int ch) { return kBases[ch]; }

Dmac::Dmac(platform::Console& con) : con_(con) { reset(); }

void Dmac::reset() {
  for (auto& c : ch_) c = ChannelRegs{};
  for (auto& h : holdup_) h = nullptr;
  for (auto& r : running_) r = false;
  ctrl_ = 1;  // enabled, as the kernel leaves it
  stat_ = Dstat{};
  pcr_ = sqwc_ = rbsr_ = rbor_ = stadr_ = 0;
  // Bit 16 is clear in this value, so run does not treat the channels as held after a reset.
  enable_ = 0x1201;
  stuck_polls_ = 0;
}

const char* Dmac::holdup(int ch) const { return busy(ch) ? holdup_[ch] : nullptr; }

uint32_t Dmac::io_read32(uint32_t addr) {
  const int ch = channel_of(addr);
  if (ch >= 0) {
    const ChannelRegs& c = ch_[ch];
    switch (addr - kBases[ch]) {
      case kChcr:
        // The count is shared by all channels, and a register write through io_write32 sets it
        // back to zero.
        if (busy(ch) && ++stuck_polls_ >= kStuckPolls) {
          ee::fatal("DMA %s: CHCR polled %u times while the channel waits (%s); nothing can let it go",
                    channel_name(ch), stuck_polls_, holdup_[ch] ? holdup_[ch] : "busy");
        }
        return c.chcr.raw;
      case kMadr:
        return c.madr;
      case kQwc:
        return c.qwc;
      case kTadr:
        return c.tadr;
      case kAsr0:
        return c.asr0;
      case kAsr1:
        return c.asr1;
      case kSadr:
        return c.sadr;
      default:
        return 0;
    }
  }
  switch (addr) {
    case D_CTRL.addr:
      return ctrl_;
    case D_STAT.addr:
      return stat_.raw;
    case D_PCR.addr:
      return pcr_;
    case D_SQWC.addr:
      return sqwc_;
    case D_RBSR.addr:
      return rbsr_;
    case D_RBOR.addr:
      return rbor_;
    case D_STADR.addr:
      return stadr_;
    case D_ENABLER.addr:
      return enable_;
    default:
      return 0;
  }
}

void Dmac::io_write32(uint32_t addr, uint32_t value) {
  stuck_polls_ = 0;
  const int ch = channel_of(addr);
  if (ch >= 0) {
    write_channel(ch, addr - kBases[ch], value);
    return;
  }
  switch (addr) {
    case D_CTRL.addr:
      ctrl_ = value;
      // The new value may enable DMA or choose a drain channel, so each busy channel that is not
      // already transferring is tried again.
      for (int c = 0; c < kChannels; ++c) resume(c);
      break;
    case D_STAT.addr:
      stat_.write(value);
      break;
    case D_PCR.addr:
      pcr_ = value;
      break;
    case D_SQWC.addr:
      sqwc_ = value;
      break;
    case D_RBSR.addr:
      rbsr_ = value & 0x7ffffff0;
      break;
    case D_RBOR.addr:
      rbor_ = value & 0x7ffffff0;
      break;
    case D_STADR.addr:
      stadr_ = value;
      break;
    case D_ENABLEW.addr:  // bit 16 holds every channel
      // Bit 16 is tested only when run starts. Setting it does not interrupt a transfer under way,
      // and clearing it retries the waiting channels.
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
    case kChcr:
      // The transfer happens inside this write, using the registers as they stand, so MADR, QWC,
      // TADR and SADR must be set before STR.
      c.chcr.raw = value;
      if (c.chcr.str()) {
        run(ch);
      } else {
        holdup_[ch] = nullptr;  // a stopped channel waits for nothing
      }
      break;
    case kMadr:
      // Addresses are kept quadword-aligned: 0x00100018 is stored as 0x00100010. Bit 31, the
      // scratchpad selector, survives.
      c.madr = value & ~0xfu;
      break;
    case kQwc:
      c.qwc = value & 0xffff;
      break;
    case kTadr:
      c.tadr = value & ~0xfu;
      break;
    case kAsr0:
      c.asr0 = value & ~0xfu;
      break;
    case kAsr1:
      c.asr1 = value & ~0xfu;
      break;
    case kSadr:
      c.sadr = value & 0x3ff0;
      break;
    default:
      break;
  }
}

void Dmac::resume(int ch) {
  if (busy(ch) && !running_[ch]) run(ch);
}

// Bits 2-3 of D_CTRL choose the drain: 0x9 gives 2, VIF1, and 0xd gives 3, the GIF. Other settings
// mean there is no ring.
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

uint8_t* Dmac::bytes(int ch, uint32_t addr, uint32_t qwc, const char* what) const {
  uint8_t* p = host_bytes(addr, qwc * 16);
  if (!p) {
    ee::fatal("DMA %s: %s at 0x%08x (%u quadwords) is outside memory (tag at 0x%08x)", channel_name(ch), what, addr,
              qwc, ch_[ch].tadr);
  }
  return p;
}

void Dmac::run(int ch) {
  // A nested start of a channel that is already transferring returns here, so its registers are
  // not walked twice.
  if (running_[ch]) return;
  ChannelRegs& c = ch_[ch];
  if (!c.chcr.str()) return;
  holdup_[ch] = nullptr;
  // The holds below return with STR still set. That keeps the channel busy, so a later resume can
  // start it.
  if (!(ctrl_ & 1)) {
    holdup_[ch] = "DMA is disabled in D_CTRL";
    return;
  }
  if (enable_ & 0x10000) {
    holdup_[ch] = "all DMA is held by D_ENABLEW";
    return;
  }
  auto& gif = *con_.gif;
  // The mask takes effect only between GIF tags; a path 3 packet already begun is allowed to
  // continue.
  if (ch == kGif && gif.path3_masked() && !gif.mid_tag(3)) {
    holdup_[ch] = "path 3 is masked";
    return;
  }
  if (ch == kSif0 || ch == kSif1 || ch == kSif2) {
    ee::fatal("DMA %s: started by register; SIF transfers go through the kernel's SIF calls", channel_name(ch));
  }
  running_[ch] = true;
  bool done = true;
  switch (c.chcr.mod()) {
    case Mode::Normal:
      done = normal(ch);
      break;
    case Mode::Chain:
      done = ch == drain_channel() ? mfifo_drain(ch) : chain(ch);
      break;
    case Mode::Interleave:
      done = interleave(ch);
      break;
    default:
      ee::fatal("DMA %s: %s selects no transfer mode", channel_name(ch), describe(c.chcr).c_str());
  }
  running_[ch] = false;
  if (done) finish(ch);
}

void Dmac::finish(int ch) {
  // STR is cleared before the drain is resumed, and spr_copy has already stored the new fill
  // position in MADR, so the drain sees the data just pushed.
  ch_[ch].chcr.set_str(false);
  holdup_[ch] = nullptr;
  stat_.set_cis(ch);
  // Data pushed into the MFIFO ring lets its drain go on.
  if (ch == kFromSpr) {
    const int d = drain_channel();
    if (d >= 0) resume(d);
  }
}

void Dmac::deliver(int ch, uint32_t madr, uint32_t qwc) {
  // With nothing to send the address is not resolved, so a zero QWC with a bad MADR is not an
  // error.
  if (qwc) deliver(ch, madr, bytes(ch, madr, qwc, "data"), qwc);
}

void Dmac::deliver(int ch, uint32_t madr, const uint8_t* p, uint32_t qwc) {
  // A step with no data carries a null pointer, so this test must come before p is used.
  if (qwc == 0) return;
  auto& con = con_;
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
      con.ipu->take_input(p, qwc);
      break;
    case kToSpr: {
      uint32_t& sadr = ch_[ch].sadr;
      // SADR advances with the copy and wraps from 0x3ff0 to 0.
      for (uint32_t i = 0; i < qwc; ++i, sadr = (sadr + 16) & 0x3ff0) std::memcpy(scratch(sadr), p + i * 16, 16);
      break;
    }
    default:
      ee::fatal("DMA %s: cannot send from memory on this channel", channel_name(ch));
  }
}

bool Dmac::normal(int ch) {
  ChannelRegs& c = ch_[ch];
  auto& con = con_;
  const uint32_t qwc = c.qwc;
  if (ch == kFromSpr || ch == kToSpr) {
    // spr_copy moves MADR itself, so the shared update at the end is skipped.
    spr_copy(ch, c.madr, qwc);
    c.qwc = 0;
    return true;
  }
  if (qwc) {
    if (ch == kVif1 && !c.chcr.dir()) {
      // VIF1 towards memory: the GS's local-to-host data.
      con.gs->read_hwreg(bytes(ch, c.madr, qwc, "destination"), size_t{qwc} * 16);
    } else if (ch == kFromIpu) {
      // from_ipu updates MADR and QWC as it goes; falling through would add the whole length to
      // MADR again.
      return from_ipu();
    } else {
      deliver(ch, c.madr, qwc);
    }
  }
  c.madr += qwc * 16;
  c.qwc = 0;
  return true;
}

// The IPU's output as it becomes ready: what the output FIFO holds, then
// whatever a waiting command makes once there is room; a transfer the IPU
// has not yet filled waits for it.
bool Dmac::from_ipu() {
  ChannelRegs& c = ch_[kFromIpu];
  ipu::Ipu& ipu = *con_.ipu;
  while (c.qwc) {
    uint32_t n = std::min(c.qwc, ipu.output_qwc());
    if (n == 0) {
      ipu.wake();
      n = std::min(c.qwc, ipu.output_qwc());
      if (n == 0) break;
    }
    ipu.give_output(bytes(kFromIpu, c.madr, n, "destination"), n);
    // Partial progress is kept in the registers. With QWC 8 and only 3 quadwords available, MADR
    // moves by 0x30 and QWC stays at 5 for the next resume.
    c.madr += n * 16;
    c.qwc -= n;
    // The stall source's position, for a drain that follows it (D_CTRL.STS 3).
    if (((ctrl_ >> 4) & 3) == 3) stadr_ = c.madr;
  }
  // The room just made lets a command that waited for it go on.
  ipu.wake();
  if (c.qwc == 0) return true;
  holdup_[kFromIpu] = "it waits for the IPU's output";
  return false;
}

void Dmac::spr_copy(int ch, uint32_t madr, uint32_t qwc) {
  ChannelRegs& c = ch_[ch];
  const bool to_ring = ch == kFromSpr && drain_channel() >= 0;
  const Ring rg = ring();
  // One quadword at a time, because the scratchpad offset and a ring destination can each wrap at
  // any step.
  for (uint32_t i = 0; i < qwc; ++i) {
    uint8_t* mem = bytes(ch, to_ring ? rg.wrap(madr) : madr, 1, ch == kFromSpr ? "destination" : "source");
    uint8_t* spr = scratch(c.sadr);
    if (ch == kFromSpr) {
      std::memcpy(mem, spr, 16);
    } else {
      std::memcpy(spr, mem, 16);
    }
    c.sadr = (c.sadr + 16) & 0x3ff0;
    madr += 16;
    if (to_ring) madr = rg.wrap(madr);
  }
  // For fromSPR into the ring this is the fill position that mfifo_drain compares with its tag
  // address.
  c.madr = madr;
}

bool Dmac::interleave(int ch) {
  if (ch != kFromSpr && ch != kToSpr)
    ee::fatal("DMA %s: interleave mode is for the scratchpad channels", channel_name(ch));
  ChannelRegs& c = ch_[ch];
  const uint32_t tqwc = (sqwc_ >> 16) & 0xff, skip = sqwc_ & 0xff;
  // A block size of 0 would never reduce left, so the loop below could not end.
  if (tqwc == 0 && c.qwc) ee::fatal("DMA %s: interleave with D_SQWC.TQWC 0", channel_name(ch));
  uint32_t madr = c.madr;
  for (uint32_t left = c.qwc; left;) {
    const uint32_t n = std::min(tqwc, left);
    spr_copy(ch, madr, n);
    // With D_SQWC 0x00040002 and QWC 10, blocks of 4, 4 and 2 are copied, and MADR moves by 0x60,
    // 0x60 and 0x40. The scratchpad side stays contiguous.
    madr += (n + skip) * 16;
    left -= n;
  }
  // Replaces the value spr_copy left, which lacks the last block's skip.
  c.madr = madr;
  c.qwc = 0;
  return true;
}

bool Dmac::chain(int ch) {
  ChannelRegs& c = ch_[ch];
  auto& con = con_;
  if (ch != kVif0 && ch != kVif1 && ch != kGif && ch != kToIpu && ch != kToSpr) {
    ee::fatal("DMA %s: chain mode is not supported on this channel", channel_name(ch));
  }
  if (ch == kVif1 && !c.chcr.dir()) ee::fatal("DMA VIF1: source chain with CHCR.DIR 0 (towards memory)");
  const bool tte = c.chcr.tte();
  vif::Vif* vif = ch == kVif0 ? con.vif0.get() : ch == kVif1 ? con.vif1.get() : nullptr;
  // Names TADR in the completeness check if the chain ends before a tag is read.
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
    const TagId id = c.chcr.tag_id();
    // The leftover data belonged to a final tag, so the chain is over and the tag at TADR must not
    // be read.
    if (id == TagId::Refe || id == TagId::End) {
      end_of_chain();
      return true;
    }
  }

  ChainState st;
  st.tadr = c.tadr;
  st.asr[0] = c.asr0;
  st.asr[1] = c.asr1;
  st.asp = static_cast<int>(c.chcr.asp());
  ChainWalker walker(channel_name(ch), st, has_call_stack(ch));
  ChainStep s;
  while (walker.next(s)) {
    last_tag = s.tag_addr;
    // The registers are brought up to this step before its data goes out, so a read during
    // delivery sees the current tag.
    c.chcr.set_tag(s.tag);
    c.tadr = walker.state().tadr;
    c.madr = s.madr;
    c.qwc = s.qwc;
    // Tag transfer feeds the VIFs (and toSPR); the GIF takes no DMA tags.
    if (vif) {
      vif->dma_tag(s.tag_addr, s.tag_hi, tte);
    } else if (ch == kToSpr && tte) {
      // The pointer cannot be null: the walker has just read these same 16 bytes through
      // host_bytes.
      std::memcpy(scratch(c.sadr), host_bytes(s.tag_addr, 16), 16);
      c.sadr = (c.sadr + 16) & 0x3ff0;
    }
    deliver(ch, s.madr, s.data, s.qwc);
    c.madr = s.madr + s.qwc * 16;
    c.qwc = 0;
    // TADR already points at the next tag, so setting STR again continues the chain from there.
    if (c.chcr.tie() && s.tag.irq()) break;  // IRQ tag: stop after its data
  }
  // The call stack is saved too, so a chain stopped inside a CALL can still find its RET address
  // when restarted.
  const ChainState& e = walker.state();
  c.tadr = e.tadr;
  c.asr0 = e.asr[0];
  c.asr1 = e.asr[1];
  c.chcr.set_asp(static_cast<uint32_t>(e.asp));
  // A stop on an IRQ tag that is not the last skips the end-of-chain work; s still holds the last
  // step read.
  if (s.ends) end_of_chain();
  return true;
}

// The drain walks the ring with the chain walker, one tag at a time, and
// waits where the ring's fill position (fromSPR's MADR) has not yet passed a
// whole packet: its tag and the data that follows it.
bool Dmac::mfifo_drain(int ch) {
  ChannelRegs& c = ch_[ch];
  auto& con = con_;
  vif::Vif* vif = ch == kVif1 ? con.vif1.get() : nullptr;
  const Ring rg = ring();
  const bool tte = c.chcr.tte();
  ChainState st;
  st.tadr = rg.wrap(c.tadr);
  ChainWalker walker(channel_name(ch), st, false, ChainWalker::kMaxTags, &rg);
  for (;;) {
    const uint32_t tadr = walker.state().tadr;
    // The masked difference is the number of filled bytes ahead, even across the wrap: in a
    // 0x1000-byte ring, fill offset 0x040 and tag offset 0xfc0 give 0x80. Equal positions count as
    // empty.
    const uint32_t avail = (rg.wrap(ch_[kFromSpr].madr) - tadr) & (rg.size() - 1);
    if (avail < 16) {
      holdup_[ch] = "the MFIFO drain has caught up with the ring's fill position";
      stat_.set_meis();
      return false;
    }
    // The tag is read with a copy, so if the packet is incomplete the real walker and TADR still
    // stand on it for the next attempt.
    ChainWalker ahead = walker;
    ChainStep s;
    ahead.next(s);
    const TagId id = s.tag.id();
    const bool in_ring = id == TagId::Cnt || id == TagId::Next || id == TagId::End;
    // A packet with QWC 4 needs 80 bytes in the ring, tag included. REF-type tags need only their
    // own 16, as their data lies elsewhere.
    if (in_ring && avail < 16 + s.qwc * 16) {
      holdup_[ch] = "the MFIFO drain waits for the rest of a packet";
      return false;
    }
    walker = ahead;
    c.chcr.set_tag(s.tag);
    if (vif) vif->dma_tag(s.tag_addr, s.tag_hi, tte);
    deliver(ch, s.madr, s.data, s.head_qwc);
    // Sends the part that wrapped to the ring's start; when nothing wrapped the length is 0 and
    // deliver ignores the null pointer.
    deliver(ch, rg.start(), s.wrapped, s.qwc - s.head_qwc);
    c.madr = in_ring ? rg.wrap(s.madr + s.qwc * 16) : s.madr + s.qwc * 16;
    // Stored after each packet, so a drain that has to wait resumes at the first packet not yet
    // sent.
    c.tadr = walker.state().tadr;
    c.qwc = 0;
    if (s.ends) {
      if (vif) vif->dma_chain_end();
      if (ch == kGif) con.gif->check_complete(3, "the MFIFO chain", s.tag_addr);
      return true;
    }
  }
}

}  // namespace dma
