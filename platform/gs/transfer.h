// Image transfers between the host and local memory and inside local memory
// (BITBLTBUF, TRXPOS, TRXREG; started by TRXDIR).
#pragma once

#include <cstddef>
#include <cstdint>

#include "platform/gs/local_memory.h"
#include "platform/gs/regs.h"

namespace gs {

// Bits per pixel a transfer moves in a format (24 for CT24 and Z24, 8 for
// T8H, 4 for T4HL and T4HH).
int transfer_bits(Psm psm);

class Transfer {
 public:
  // TRXDIR was written: a host transfer begins, a local copy runs at once.
  void start(const RegisterFile& regs, LocalMemory& mem);
  void cancel() { dir_ = XDir::Off; }

  // Host-to-local data; data beyond the rectangle is ignored.
  void write(LocalMemory& mem, const uint8_t* data, size_t bytes);
  // Local-to-host data; bytes beyond the rectangle read as 0.
  void read(const LocalMemory& mem, uint8_t* out, size_t bytes);

  bool active() const { return dir_ != XDir::Off; }
  // The buffer and the pixels (inclusive, at most 2047) a host-to-local
  // transfer stores into: the whole 2048 x 2048 where it wraps.
  void area(Psm& psm, uint32_t& bp, uint32_t& bw, uint32_t& x0, uint32_t& y0, uint32_t& x1, uint32_t& y1) const;
  XDir direction() const { return dir_; }

 private:
  bool next_pixel();  // advances the position; false once the rectangle is done
  void copy_local(const RegisterFile& regs, LocalMemory& mem);

  XDir dir_ = XDir::Off;
  Psm psm_ = Psm::CT32;
  uint32_t bp_ = 0, bw_ = 0, x0_ = 0, y0_ = 0, w_ = 0, h_ = 0;
  uint32_t x_ = 0, y_ = 0;
  int bits_ = 32;
  uint8_t partial_[4] = {};  // bytes of a pixel split between writes or reads
  int npartial_ = 0;
};

}  // namespace gs
