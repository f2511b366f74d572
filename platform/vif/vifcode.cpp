/*
 * Turns a VIFcode into text from its word alone: the mnemonic comes from the command field, and
 * the one-line dump wraps it with the raw word and decoded fields, so a command no unit knows
 * still prints.
 */
#include "platform/vif/vifcode.h"

#include <algorithm>
#include <cstdio>

namespace vif {

const char* name(VifCode c) {
  if (c.is_unpack()) {
    // Indexed by vn * 4 + vl, the command's low four bits. The mask bit above them is dropped, so
    // 0x6c and 0x7c both give entry 12, "UNPACK V4-32".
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
    // count() gives the effective length, so NUM 0 shows as 256 here, while the other branch
    // prints the raw field.
    std::snprintf(buf, sizeof buf, "0x%08x %s num %u addr 0x%x%s%s%s%s", c.raw, name(c), c.count(), c.addr(),
                  c.usn() ? " usn" : "", c.flg() ? " flg" : "", c.masked() ? " masked" : "", c.irq() ? " i" : "");
  } else {
    std::snprintf(buf, sizeof buf, "0x%08x %s (cmd 0x%02x) num %u imm 0x%04x%s", c.raw, name(c), c.cmd(), c.num(),
                  c.imm(), c.irq() ? " i" : "");
  }
  return buf;
}

}  // namespace vif
