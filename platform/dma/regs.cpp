/*
 * Turns DMA register values into one-line text for messages, with names beside the numbers where a
 * field has them.
 */
#include "platform/dma/regs.h"

#include <cstdio>

namespace dma {

const char* mode_name(Mode m) {
  static const char* const names[4] = {"NORMAL", "CHAIN", "INTERLEAVE", "RESERVED"};
  // The mask keeps the index inside the table for any value cast to Mode.
  return names[static_cast<int>(m) & 3];
}

std::string describe(Chcr c) {
  char buf[112];
  std::snprintf(buf, sizeof buf, "CHCR DIR=%d MOD=%s ASP=%u TTE=%d TIE=%d STR=%d TAG=0x%04x (%s)", c.dir() ? 1 : 0,
                mode_name(c.mod()), c.asp(), c.tte() ? 1 : 0, c.tie() ? 1 : 0, c.str() ? 1 : 0, c.tag(),
                tag_name(c.tag_id()));
  return buf;
}

std::string describe(Dstat s) {
  char buf[112];
  // CIM is shifted down so that bit n means channel n, as in CIS.
  std::snprintf(buf, sizeof buf, "D_STAT CIS=0x%03x SIS=%d MEIS=%d BEIS=%d CIM=0x%03x SIM=%d MEIM=%d", s.raw & 0x3ff,
                s.sis() ? 1 : 0, s.meis() ? 1 : 0, s.beis() ? 1 : 0, (s.raw >> 16) & 0x3ff, s.sim() ? 1 : 0,
                s.meim() ? 1 : 0);
  return buf;
}

}  // namespace dma
