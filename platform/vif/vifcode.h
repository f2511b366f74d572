// VIFcodes: IMMEDIATE 0-15, NUM 16-23, CMD 24-30, interrupt bit 31.
#pragma once

#include <algorithm>
#include <cstdint>
#include <string>

namespace vif {

enum Cmd : uint8_t {
  kNop = 0x00,
  kStcycl = 0x01,
  kOffset = 0x02,
  kBase = 0x03,
  kItop = 0x04,
  kStmod = 0x05,
  kMskpath3 = 0x06,
  kMark = 0x07,
  kFlushe = 0x10,
  kFlush = 0x11,
  kFlusha = 0x13,
  kMscal = 0x14,
  kMscalf = 0x15,
  kMscnt = 0x17,
  kStmask = 0x20,
  kStrow = 0x30,
  kStcol = 0x31,
  kMpg = 0x4a,
  kDirect = 0x50,
  kDirecthl = 0x51,
  kUnpack = 0x60,  // 0x60-0x7f
};

// The cycle register: CL (write cycle length) and WL (write length).
struct Cycle {
  uint32_t cl = 0, wl = 0;
  uint32_t wl_or_256() const { return wl ? wl : 256; }
};

struct VifCode {
  uint32_t raw = 0;

  uint32_t imm() const { return raw & 0xffff; }
  uint32_t num() const { return (raw >> 16) & 0xff; }
  uint32_t cmd() const { return (raw >> 24) & 0x7f; }
  bool irq() const { return raw >> 31; }

  bool is_unpack() const { return (cmd() & 0x60) == 0x60; }
  // UNPACK fields: vl 0 32-bit, 1 16-bit, 2 8-bit, 3 5-bit; vn 0 S, 1 V2, 2 V3, 3 V4.
  uint32_t vl() const { return cmd() & 3; }
  uint32_t vn() const { return (cmd() >> 2) & 3; }
  bool masked() const { return (cmd() >> 4) & 1; }
  uint32_t addr() const { return imm() & 0x3ff; }
  bool usn() const { return (imm() >> 14) & 1; }
  bool flg() const { return (imm() >> 15) & 1; }
  // Vectors written (0 means 256).
  uint32_t count() const { return num() ? num() : 256; }
  // Bytes of one input element.
  uint32_t element_bytes() const { return vl() == 3 ? 2 : ((32u >> vl()) * (vn() + 1)) / 8; }
};

// True for the codes VIF `unit` (0 or 1) knows.
inline bool known(VifCode c, int unit) {
  if (c.is_unpack()) return c.vl() != 3 || c.vn() == 3;  // the 5-bit format is V4 only
  switch (c.cmd()) {
    case kNop:
    case kStcycl:
    case kItop:
    case kStmod:
    case kMark:
    case kFlushe:
    case kMscal:
    case kMscnt:
    case kStmask:
    case kStrow:
    case kStcol:
    case kMpg:
      return true;
    case kOffset:
    case kBase:
    case kMskpath3:
    case kFlush:
    case kFlusha:
    case kMscalf:
    case kDirect:
    case kDirecthl:
      return unit == 1;
    default:
      return false;
  }
}

// Elements an UNPACK consumes from its data.
inline uint32_t unpack_elements(VifCode c, Cycle cycle) {
  const uint32_t num = c.count();
  const uint32_t wl = cycle.wl_or_256();
  if (wl <= cycle.cl) return num;
  return cycle.cl * (num / wl) + std::min(num % wl, cycle.cl);
}

// Data words that follow the code (after the code word itself), given the
// cycle register for UNPACK.
inline uint32_t data_words(VifCode c, Cycle cycle) {
  if (c.is_unpack()) return (unpack_elements(c, cycle) * c.element_bytes() + 3) / 4;
  switch (c.cmd()) {
    case kStmask:
      return 1;
    case kStrow:
    case kStcol:
      return 4;
    case kMpg:
      return (c.num() ? c.num() : 256) * 2;
    case kDirect:
    case kDirecthl:
      return (c.imm() ? c.imm() : 65536) * 4;
    default:
      return 0;
  }
}

// "NOP", "UNPACK V4-32", ... and a one-line dump of the code and its fields.
const char* name(VifCode c);
std::string describe(VifCode c);

}  // namespace vif
