/*
 * Moves rectangles of pixels between a host byte stream and local memory, or within local memory.
 * Starting a transfer copies the register fields it needs, so the later calls that carry the data
 * work from that state alone. Those calls may split the stream at any byte: the position and the
 * bytes of an unfinished pixel are kept between them. The direction turns to Off after the last
 * pixel, which ends the transfer.
 */
#include "platform/gs/transfer.h"

#include <cstring>

namespace gs {

int transfer_bits(Psm psm) {
  switch (psm) {
    case Psm::CT24:
    case Psm::Z24:
      return 24;
    case Psm::CT16:
    case Psm::CT16S:
    case Psm::Z16:
    case Psm::Z16S:
      return 16;
    case Psm::T8:
    case Psm::T8H:
      return 8;
    case Psm::T4:
    case Psm::T4HL:
    case Psm::T4HH:
      return 4;
    default:
      return 32;
  }
}

void Transfer::start(const RegisterFile& r, LocalMemory& mem) {
  dir_ = r.trxdir.xdir();
  npartial_ = 0;
  x_ = y_ = 0;
  w_ = r.trxreg.rrw();
  h_ = r.trxreg.rrh();
  // Needed because next_pixel() tests the size only after a pixel has moved, so an empty rectangle
  // would still store one.
  if (w_ == 0 || h_ == 0) dir_ = XDir::Off;  // an empty rectangle moves nothing
  switch (dir_) {
    case XDir::HostToLocal:
      psm_ = r.bitbltbuf.dpsm();
      bp_ = r.bitbltbuf.dbp();
      bw_ = r.bitbltbuf.dbw();
      x0_ = r.trxpos.dsax();
      y0_ = r.trxpos.dsay();
      break;
    case XDir::LocalToHost:
      psm_ = r.bitbltbuf.spsm();
      bp_ = r.bitbltbuf.sbp();
      bw_ = r.bitbltbuf.sbw();
      x0_ = r.trxpos.ssax();
      y0_ = r.trxpos.ssay();
      break;
    case XDir::LocalToLocal:
      // The copy is complete when start() returns, so active() is false afterwards.
      copy_local(r, mem);
      dir_ = XDir::Off;
      return;
    case XDir::Off:
      return;
  }
  bits_ = transfer_bits(psm_);
}

void Transfer::area(Psm& psm, uint32_t& bp, uint32_t& bw, uint32_t& x0, uint32_t& y0, uint32_t& x1,
                    uint32_t& y1) const {
  psm = psm_;
  bp = bp_;
  bw = bw_;
  // Ending exactly at the edge is no wrap: 2000 + 48 gives a last pixel of 2047, while 2000 + 100
  // reports the whole range.
  const bool wraps = x0_ + w_ > 2048 || y0_ + h_ > 2048;
  x0 = wraps ? 0 : x0_;
  y0 = wraps ? 0 : y0_;
  x1 = wraps ? 2047 : x0_ + w_ - 1;
  y1 = wraps ? 2047 : y0_ + h_ - 1;
}

bool Transfer::next_pixel() {
  if (++x_ < w_) return true;
  x_ = 0;
  if (++y_ < h_) return true;
  dir_ = XDir::Off;
  return false;
}

void Transfer::write(LocalMemory& mem, const uint8_t* data, size_t bytes) {
  size_t i = 0;
  while (i < bytes && dir_ == XDir::HostToLocal) {
    // X and Y wrap at 2048, as the hardware's counters do.
    const uint32_t x = (x0_ + x_) & 2047, y = (y0_ + y_) & 2047;
    if (bits_ == 4) {
      // Two pixels a byte, the first in the low nibble.
      const uint8_t byte = data[i++];
      mem.write(psm_, bp_, bw_, x, y, byte & 0xf);
      // Rows are not padded to bytes: with a width of 3, the high nibble of the second byte starts
      // the next row. If the rectangle ends on a low nibble, the high one is dropped.
      if (!next_pixel()) break;
      mem.write(psm_, bp_, bw_, (x0_ + x_) & 2047, (y0_ + y_) & 2047, byte >> 4);
      next_pixel();
      continue;
    }
    // Four bytes of CT24 data store one pixel and leave one byte in partial_, and the next call
    // supplies the other two.
    const int n = bits_ / 8;
    while (npartial_ < n && i < bytes) partial_[npartial_++] = data[i++];
    if (npartial_ < n) break;
    uint32_t v = 0;
    for (int k = 0; k < n; ++k) v |= static_cast<uint32_t>(partial_[k]) << (8 * k);
    npartial_ = 0;
    mem.write(psm_, bp_, bw_, x, y, v);
    next_pixel();
  }
}

void Transfer::read(const LocalMemory& mem, uint8_t* out, size_t bytes) {
  size_t i = 0;
  while (i < bytes) {
    // Checked before the direction, because next_pixel() may have ended the transfer while bytes
    // of the last pixel still wait here.
    if (npartial_ > 0) {
      // Bytes of a pixel left over from the previous read.
      out[i++] = partial_[0];
      std::memmove(partial_, partial_ + 1, 3);
      --npartial_;
      continue;
    }
    if (dir_ != XDir::LocalToHost) {
      std::memset(out + i, 0, bytes - i);
      return;
    }
    const uint32_t x = (x0_ + x_) & 2047, y = (y0_ + y_) & 2047;
    if (bits_ == 4) {
      uint8_t byte = static_cast<uint8_t>(mem.read(psm_, bp_, bw_, x, y) & 0xf);
      if (next_pixel())
        byte |= static_cast<uint8_t>((mem.read(psm_, bp_, bw_, (x0_ + x_) & 2047, (y0_ + y_) & 2047) & 0xf) << 4);
      // If the first pixel ended the rectangle, the position must not advance again and the high
      // nibble stays 0.
      if (dir_ == XDir::LocalToHost) next_pixel();
      out[i++] = byte;
      continue;
    }
    const uint32_t v = mem.read(psm_, bp_, bw_, x, y);
    const int n = bits_ / 8;
    // The pixel is only unpacked here, low byte first. The following rounds of the loop hand out
    // its bytes, across calls if out fills up.
    for (int k = 0; k < n; ++k) partial_[k] = static_cast<uint8_t>(v >> (8 * k));
    npartial_ = n;
    next_pixel();
  }
}

void Transfer::copy_local(const RegisterFile& r, LocalMemory& mem) {
  const Bitbltbuf& bb = r.bitbltbuf;
  const Trxpos& pos = r.trxpos;
  const Psm spsm = bb.spsm(), dpsm = bb.dpsm();
  // DIR orders the copy so that overlapping rectangles copy as intended:
  // 0 upper left to lower right, 1 lower left to upper right, 2 upper right
  // to lower left, 3 lower right to upper left.
  const bool x_down = pos.dir() == 2 || pos.dir() == 3;
  // Each pixel is written before the next is read, so order matters on overlap. With h_ = 4 and
  // y_down, rows go 3, 2, 1, 0, and a copy to lower rows reads each source row before overwriting
  // it.
  const bool y_down = pos.dir() == 1 || pos.dir() == 3;
  for (uint32_t j = 0; j < h_; ++j) {
    const uint32_t y = y_down ? h_ - 1 - j : j;
    for (uint32_t k = 0; k < w_; ++k) {
      const uint32_t x = x_down ? w_ - 1 - k : k;
      const uint32_t v = mem.read(spsm, bb.sbp(), bb.sbw(), (pos.ssax() + x) & 2047, (pos.ssay() + y) & 2047);
      mem.write(dpsm, bb.dbp(), bb.dbw(), (pos.dsax() + x) & 2047, (pos.dsay() + y) & 2047, v);
    }
  }
}

}  // namespace gs
