// VIF0 and VIF1: the vector units' interfaces. They decode the VIFcode stream
// that DMA (or the CPU, through the FIFO) hands them: UNPACKs into VU data
// memory, MPGs into micro memory, microprogram calls with the double buffer,
// and (VIF1) DIRECT data to GIF path 2.
#pragma once

#include <cstdint>
#include <vector>

#include "platform/vif/unpack.h"
#include "platform/vif/vifcode.h"

namespace platform {
class Console;
}
namespace vu {
class Vu;
}
namespace gif {
class Gif;
}

namespace vif {

struct Regs {
  UnpackRegs u;  // CYCLE, MODE, MASK, R0-R3, C0-C3
  uint32_t mark = 0;
  uint32_t num = 0;
  uint32_t code = 0;
  uint32_t itops = 0, itop = 0;
  uint32_t base = 0, ofst = 0, tops = 0, top = 0;  // VIF1's double buffer
  bool dbf = false;
  bool mrk = false;   // STAT.MRK: MARK seen
  bool intr = false;  // STAT.INT: a code with the interrupt bit ran
  uint32_t err = 0;
  uint32_t fdr = 0;  // STAT.FDR (VIF1): FIFO direction
};

class Vif {
 public:
  // VIF0 or VIF1 of con, feeding its VU (and VIF1 its GIF).
  Vif(int unit, platform::Console& con);
  void reset();
  int unit() const { return unit_; }

  uint32_t io_read32(uint32_t addr);
  void io_write32(uint32_t addr, uint32_t value);
  // The CPU writes one quadword to the VIF FIFO.
  void fifo_write(const void* qword16);

  // DMA delivery. A tag's upper 64 bits (tag transfer on) come first as two
  // VIFcodes; data spans are whole quadwords. At the end of a chain a code
  // still waiting for its data is a truncated packet and stops the program.
  void dma_tag(uint32_t tag_addr, uint64_t tag_hi, bool transfer);
  void dma_data(uint32_t addr, const void* data, uint32_t qwc);
  void dma_chain_end();

  const Regs& regs() const { return r_; }
  // True while a code waits for more of its data.
  bool waiting() const { return need_ != 0; }

 private:
  void feed(const uint32_t* w, size_t n, uint32_t addr);
  void begin(VifCode c, uint32_t addr);
  void execute(VifCode c, const uint32_t* data, uint32_t words);
  void call(VifCode c);
  [[noreturn]] void fail(const char* what) const;
  vu::Vu& vu();
  gif::Gif& gif();

  int unit_;
  platform::Console& con_;
  Regs r_;
  uint32_t pos_ = 0;  // word position within the quadword stream
  VifCode code_;      // the code whose data is being read
  uint32_t code_addr_ = 0;
  uint32_t need_ = 0;  // data words still to come
  uint32_t total_ = 0;
  std::vector<uint32_t> buf_;
  uint32_t tag_addr_ = 0;  // the DMA tag being delivered, for messages
};

}  // namespace vif
