// The DMA controller: the channels the game uses with their registers, normal,
// source-chain and interleave transfers, the scratchpad channels and the
// MFIFO ring. A transfer runs to its end inside the register write (or
// library call) that starts it; only a transfer that cannot run yet (DMA
// held or disabled, path 3 masked, an MFIFO drain that has caught up with the
// ring's fill position, a fromIPU transfer the IPU has not yet filled) stays
// busy until whatever holds it lets go.
#pragma once

#include <cstdint>

#include "platform/dma/regs.h"

namespace platform {
class Console;
}

namespace dma {

enum Channel : int {
  kVif0 = 0,
  kVif1 = 1,
  kGif = 2,
  kFromIpu = 3,
  kToIpu = 4,
  kSif0 = 5,
  kSif1 = 6,
  kSif2 = 7,
  kFromSpr = 8,
  kToSpr = 9,
  kChannels = 10,
};

// "VIF0", "VIF1", "GIF", "fromIPU", ...
const char* channel_name(int ch);
// The register block of channel ch (0x10008000 ...).
uint32_t channel_base(int ch);

struct ChannelRegs {
  Chcr chcr;
  uint32_t madr = 0, qwc = 0, tadr = 0, asr0 = 0, asr1 = 0, sadr = 0;
};

class Dmac {
 public:
  // The controller of con, whose units its channels feed.
  explicit Dmac(platform::Console& con);
  void reset();

  uint32_t io_read32(uint32_t addr);
  void io_write32(uint32_t addr, uint32_t value);

  const ChannelRegs& channel(int ch) const { return ch_[ch]; }
  bool busy(int ch) const { return ch_[ch].chcr.str(); }
  // Why a busy channel waits ("path 3 is masked", ...), or null.
  const char* holdup(int ch) const;
  // Tries a waiting transfer again (path 3 unmasked, DMA released, data
  // pushed into the MFIFO ring).
  void resume(int ch);

  uint32_t ctrl() const { return ctrl_; }
  Dstat stat() const { return stat_; }

 private:
  void write_channel(int ch, uint32_t reg, uint32_t value);
  void run(int ch);
  void finish(int ch);
  bool normal(int ch);
  bool chain(int ch);
  bool interleave(int ch);
  bool mfifo_drain(int ch);
  bool from_ipu();
  void deliver(int ch, uint32_t madr, uint32_t qwc);
  void deliver(int ch, uint32_t madr, const uint8_t* p, uint32_t qwc);
  void spr_copy(int ch, uint32_t madr, uint32_t qwc);
  uint8_t* bytes(int ch, uint32_t addr, uint32_t qwc, const char* what) const;
  int drain_channel() const;  // the channel D_CTRL.MFD names, or -1
  Ring ring() const { return {rbor_, rbsr_}; }

  ChannelRegs ch_[kChannels];
  const char* holdup_[kChannels] = {};
  Dstat stat_;
  uint32_t ctrl_ = 0, pcr_ = 0, sqwc_ = 0, rbsr_ = 0, rbor_ = 0, stadr_ = 0, enable_ = 0;
  uint32_t stuck_polls_ = 0;
  bool running_[kChannels] = {};
  platform::Console& con_;
};

}  // namespace dma
