#include "platform/vif/vifcode.h"

#include <algorithm>
#include <cstdio>

namespace vif {

bool known(VifCode c, int unit) {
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

uint32_t unpack_elements(VifCode c, Cycle cycle) {
  const uint32_t num = c.count();
  const uint32_t wl = cycle.wl_or_256();
  if (wl <= cycle.cl) return num;
  return cycle.cl * (num / wl) + std::min(num % wl, cycle.cl);
}

uint32_t data_words(VifCode c, Cycle cycle) {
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

const char* name(VifCode c) {
  if (c.is_unpack()) {
    static const char* const names[16] = {"UNPACK S-32",  "UNPACK S-16",  "UNPACK S-8",  "UNPACK ?",
                                          "UNPACK V2-32", "UNPACK V2-16", "UNPACK V2-8", "UNPACK ?",
                                          "UNPACK V3-32", "UNPACK V3-16", "UNPACK V3-8", "UNPACK ?",
                                          "UNPACK V4-32", "UNPACK V4-16", "UNPACK V4-8", "UNPACK V4-5"};
    return names[c.cmd() & 0xf];
  }
  switch (c.cmd()) {
    case kNop:
      return "NOP";
    case kStcycl:
      return "STCYCL";
    case kOffset:
      return "OFFSET";
    case kBase:
      return "BASE";
    case kItop:
      return "ITOP";
    case kStmod:
      return "STMOD";
    case kMskpath3:
      return "MSKPATH3";
    case kMark:
      return "MARK";
    case kFlushe:
      return "FLUSHE";
    case kFlush:
      return "FLUSH";
    case kFlusha:
      return "FLUSHA";
    case kMscal:
      return "MSCAL";
    case kMscalf:
      return "MSCALF";
    case kMscnt:
      return "MSCNT";
    case kStmask:
      return "STMASK";
    case kStrow:
      return "STROW";
    case kStcol:
      return "STCOL";
    case kMpg:
      return "MPG";
    case kDirect:
      return "DIRECT";
    case kDirecthl:
      return "DIRECTHL";
    default:
      return "unknown";
  }
}

std::string describe(VifCode c) {
  char buf[160];
  if (c.is_unpack()) {
    std::snprintf(buf, sizeof buf, "0x%08x %s num %u addr 0x%x%s%s%s%s", c.raw, name(c), c.count(), c.addr(),
                  c.usn() ? " usn" : "", c.flg() ? " flg" : "", c.masked() ? " masked" : "", c.irq() ? " i" : "");
  } else {
    std::snprintf(buf, sizeof buf, "0x%08x %s (cmd 0x%02x) num %u imm 0x%04x%s", c.raw, name(c), c.cmd(), c.num(),
                  c.imm(), c.irq() ? " i" : "");
  }
  return buf;
}

}  // namespace vif
