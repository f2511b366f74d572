/*
 * Decodes GIF packets and turns them into GS register writes and image data. Each path keeps its
 * own PathState, so feed can stop in the middle of a tag and carry on in a later call; the Q value
 * is shared by the paths. feed reads a tag through start_tag, then hands its data to packed,
 * reglist or gs_image until the count in left reaches zero. Register access and the VIF1 mask also
 * meet here: when the last mask on path 3 goes, its DMA channel is resumed.
 */
#include "platform/gif/gif.h"

#include <algorithm>
#include <cstring>

#include "platform/console.h"
#include "platform/dma/dmac.h"
#include "platform/ee/io.h"
#include "platform/ee/memory.h"
#include "platform/gs/gs.h"

namespace gif {
namespace {

constexpr uint32_t kOne = 0x3f800000;  // 1.0f

uint64_t lo_of(const uint8_t* q) {
  uint64_t v;
  std::memcpy(&v, q, 8);
  return v;
}
uint64_t hi_of(const uint8_t* q) {
  uint64_t v;
  std::memcpy(&v, q + 8, 8);
  return v;
}

}  // namespace

Gif::Gif(platform::Console& con) : con_(con) { reset(); }

// Goes further than the reset bit of GIF_CTRL: it also clears the mode, the pause bit and the VIF1
// mask, and puts the video settings in graph back to their defaults.
void Gif::reset() {
  for (auto& p : paths_) p = PathState{};
  q_ = kOne;
  ctrl_ = 0;
  mode_ = 0;
  vif_mask_ = false;
  graph = GraphMode{};
}

uint32_t Gif::io_read32(uint32_t addr) {
  switch (addr) {
    case GIF_CTRL.addr:
      return ctrl_;
    case GIF_MODE.addr:
      return mode_;
    case GIF_STAT.addr: {  // GIF_STAT: M3R, M3P, IMT, PSE, P3Q (a path-3 transfer waits)
      const bool p3q = con_.dmac->busy(dma::kGif);
      // mode_ and ctrl_ keep their bits at the positions GIF_STAT uses, so they are only masked;
      // the VIF1 mask is moved to bit 1.
      return (mode_ & 1) | (vif_mask_ ? 2u : 0u) | (mode_ & 4) | (ctrl_ & 8) | (p3q ? 0x40u : 0u);
    }
    case GIF_TAG0.addr:
      // The four tag registers show the last tag path 3 read, 32 bits at a time from the low end.
      return static_cast<uint32_t>(paths_[3].tag.lo);
    case GIF_TAG1.addr:
      return static_cast<uint32_t>(paths_[3].tag.lo >> 32);
    case GIF_TAG2.addr:
      return static_cast<uint32_t>(paths_[3].tag.hi);
    case GIF_TAG3.addr:
      return static_cast<uint32_t>(paths_[3].tag.hi >> 32);
    default:
      return 0;
  }
}

void Gif::io_write32(uint32_t addr, uint32_t value) {
  switch (addr) {
    case GIF_CTRL.addr:  // GIF_CTRL: bit 0 resets the paths, bit 3 pauses
      if (value & 1) {
        // Drops any half-read tag on every path, so the next quadword fed is taken as a new tag.
        for (auto& p : paths_) p = PathState{};
        q_ = kOne;
      }
      // Only the pause bit is kept; the reset bit acts once and is not stored.
      ctrl_ = value & 8;
      break;
    case GIF_MODE.addr: {  // GIF_MODE: M3R bit 0, IMT bit 2
      const bool was = path3_masked();
      mode_ = value & 5;
      // Resumes only on the change from masked to open. If VIF1 still masks the path, clearing M3R
      // does nothing yet; set_vif_mask makes the same test from its side.
      if (was && !path3_masked()) resume_path3();
      break;
    }
    default:
      break;
  }
}

void Gif::fifo_write(const void* q) { write(3, q, 1); }

void Gif::set_vif_mask(bool on) {
  const bool was = path3_masked();
  vif_mask_ = on;
  if (was && !path3_masked()) resume_path3();
}

void Gif::resume_path3() { con_.dmac->resume(dma::kGif); }

// Runs on past the end of a packet, so one call may hold several packets or part of one.
void Gif::write(int path, const void* qwords, size_t count) {
  feed(path, static_cast<const uint8_t*>(qwords), count, false);
}

// mem_qwords must not be zero, as the start is taken modulo it. With 1024 quadwords, start 1020
// and a packet of 10, the first feed takes 4 quadwords and the second takes 6 from address 0.
void Gif::xgkick(const uint8_t* mem, uint32_t mem_qwords, uint32_t qaddr) {
  // The GIF reads on through memory, wrapping at its end, until the packet's
  // last tag is done; a packet longer than this never ends.
  const uint64_t bound = 16ull * mem_qwords;
  uint64_t read = 0;
  uint32_t at = qaddr % mem_qwords;
  const uint32_t start = at;
  while (true) {
    const size_t avail = mem_qwords - at;
    const size_t used = feed(1, mem + static_cast<size_t>(at) * 16, avail, true);
    // Using less than was offered means feed stopped at the packet's end. The second test catches
    // a packet that ends exactly on the last quadword of memory, where used equals avail.
    if (used < avail || (!paths_[1].packet && paths_[1].left == 0)) return;
    read += used;
    if (read >= bound) {
      ee::fatal("GIF path 1: XGKICK at VU1 quadword 0x%x: no end of packet after %llu quadwords", start,
                static_cast<unsigned long long>(read));
    }
    at = 0;
  }
}

// left counts 64-bit words in REGLIST mode and quadwords otherwise, so the message picks its unit
// from the tag's mode.
void Gif::check_complete(int path, const char* where, uint32_t tag_addr) const {
  const PathState& ps = paths_[path];
  if (ps.left == 0) return;
  ee::fatal(
      "GIF path %d: truncated packet: %s ends inside a GIF tag (0x%016llx %016llx) with %u %s still to come "
      "(DMA tag at 0x%08x)",
      path, where, static_cast<unsigned long long>(ps.tag.hi), static_cast<unsigned long long>(ps.tag.lo), ps.left,
      ps.tag.flg() == kReglist ? "register words" : "quadwords", tag_addr);
}

size_t Gif::feed(int path, const uint8_t* q, size_t count, bool stop_at_eop) {
  PathState& ps = paths_[path];
  size_t i = 0;
  while (i < count) {
    // With nothing left of the previous tag, the next quadword must itself be a tag.
    if (ps.left == 0) {
      start_tag(ps, q + i * 16);
      ++i;
    } else {
      switch (ps.tag.flg()) {
        case kPacked:
          packed(ps, q + i * 16);
          --ps.left;
          ++i;
          break;
        case kReglist:
          reglist(ps, lo_of(q + i * 16));
          // A REGLIST quadword carries two words. Three words take two quadwords: left goes 3, 2,
          // 1, then 0 after the low half of the second, and its high half is skipped.
          if (--ps.left) {
            reglist(ps, hi_of(q + i * 16));
            --ps.left;
          }  // else the second word is the padding of an odd count
          ++i;
          break;
        default: {  // IMAGE
          // Image data passes on in one block, limited by both the tag and the input. FLG 3 also
          // lands here, as start_tag counts it like IMAGE.
          const size_t n = std::min<size_t>(ps.left, count - i);
          gs_image(q + i * 16, n * 16);
          ps.left -= static_cast<uint32_t>(n);
          i += n;
          break;
        }
      }
    }
    // Tested after tags as well as data, so an EOP tag with NLOOP 0 ends the packet at once.
    if (ps.left == 0 && ps.tag.eop()) {
      ps.packet = false;
      if (stop_at_eop) return i;
    }
  }
  return i;
}

void Gif::start_tag(PathState& ps, const uint8_t* q) {
  ps.tag.lo = lo_of(q);
  ps.tag.hi = hi_of(q);
  ps.packet = true;
  ps.reg = 0;
  // Q returns to 1.0 at every tag, so an RGBAQ with no STQ before it in the same tag gets 1.0.
  q_ = kOne;
  const uint32_t flg = ps.tag.flg();
  // PRE counts only in PACKED mode, and the PRIM write comes before any of the tag's data.
  if (flg == kPacked && ps.tag.pre()) gs_write(0x00, ps.tag.prim());
  // NLOOP 2 with NREG 3 gives 6 quadwords in PACKED mode or 6 words in REGLIST; an image tag
  // counts NLOOP quadwords alone.
  ps.left = ps.tag.nloop() * (flg >= kImage ? 1 : ps.tag.nreg());
}

void Gif::packed(PathState& ps, const uint8_t* q) {
  const uint32_t desc = ps.tag.reg(ps.reg);
  // Descriptors repeat for each loop: with NREG 3 the index runs 0, 1, 2, 0. It advances even for
  // descriptors that write nothing.
  if (++ps.reg == ps.tag.nreg()) ps.reg = 0;
  const uint64_t lo = lo_of(q), hi = hi_of(q);
  switch (desc) {
    case kPrim:
      gs_write(0x00, lo & 0x7ff);
      break;
    case kRgbaq:
      // The colour bytes sit at the bottom of four 32-bit lanes and are packed into one word, with
      // the saved Q above them.
      gs_write(0x01, (lo & 0xff) | ((lo >> 32) & 0xff) << 8 | (hi & 0xff) << 16 | ((hi >> 32) & 0xff) << 24 |
                         static_cast<uint64_t>(q_) << 32);
      break;
    case kStq:
      gs_write(0x02, lo);
      // Q is not part of the ST write; it waits in q_ for the next RGBAQ, so STQ has to come
      // before the colour it belongs to.
      q_ = static_cast<uint32_t>(hi);
      break;
    case kUv:
      gs_write(0x03, (lo & 0x3fff) | ((lo >> 32) & 0x3fff) << 16);
      break;
    case kXyzf2: {
      const bool adc = (hi >> 47) & 1;  // ADC: store the vertex without a drawing kick
      // Z starts at bit 4 of the high half and F at bit 36. The ADC bit picks register 0x0c
      // (XYZF3) instead of 0x04.
      gs_write(adc ? 0x0c : 0x04,
               (lo & 0xffff) | ((lo >> 32) & 0xffff) << 16 | ((hi >> 4) & 0xffffff) << 32 | ((hi >> 36) & 0xff) << 56);
      break;
    }
    case kXyz2: {
      const bool adc = (hi >> 47) & 1;
      gs_write(adc ? 0x0d : 0x05, (lo & 0xffff) | ((lo >> 32) & 0xffff) << 16 | (hi & 0xffffffffu) << 32);
      break;
    }
    case kTex0_1:
    case kTex0_2:
    case kClamp_1:
    case kClamp_2:
    case kXyzf3:
    case kXyz3:
      // These descriptors equal their GS register numbers, and the low 64 bits are already in
      // register form.
      gs_write(desc, lo);
      break;
    case kFog:
      gs_write(0x0a, ((hi >> 36) & 0xff) << 56);
      break;
    case kAd: {
      const uint32_t reg = static_cast<uint32_t>(hi & 0xff);
      if (reg == kHwreg) {
        // Image data sent by A+D is only the low 8 bytes; the high half holds the register number.
        gs_image(q, 8);
      } else {
        gs_write(reg, lo);
      }
      break;
    }
    default:  // 0xB reserved, 0xF NOP
      break;
  }
}

void Gif::reglist(PathState& ps, uint64_t word) {
  const uint32_t desc = ps.tag.reg(ps.reg);
  if (++ps.reg == ps.tag.nreg()) ps.reg = 0;
  // Register numbers 0x0-0xD as they stand; no A+D in this mode, and 0xB, 0xE
  // and 0xF write nothing.
  if (desc <= 0xd && desc != 0xb) gs_write(desc, word);
}

void Gif::gs_write(uint32_t reg, uint64_t value) { con_.gs->write_reg(reg, value); }

// Both image routes, IMAGE tags and A+D writes to HWREG, pass here, so the trace sees all image
// data just before the GS does.
void Gif::gs_image(const void* data, size_t bytes) {
  if (hwreg_trace) hwreg_trace(data, bytes);
  con_.gs->write_hwreg(data, bytes);
}

}  // namespace gif
