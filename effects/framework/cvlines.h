// Shaded lines: each line two vertices (RGBAQ, XYZF2), written at the
// record's write position, which the packet's tag closes afterwards.
#pragma once

#include "effects/framework/cvgifpacket.h"
#include "effects/framework/cvtypes.h"
#include "platform/ee/memory.h"

class CLines {
 public:
  // One vertex: packed RGBAQ, then XYZF2.
  struct REGS {
    CIVector rgba;
    CIVector xyz;
  };
  static constexpr u64 GIF_REGS = 0x41;  // RGBAQ, XYZF2
  static constexpr int GIF_NREG = 2;
  static constexpr u64 PRIM = 0x249;  // line, Gouraud, blended, context 2

  EEPtr<REGS> m_regs;  // the next vertex

  void Open(CGifPacket* pp) { m_regs = EEPtr<REGS>::from_raw(ee_addr(pp->Buffer())); }
  // The line p0 (colour c0) to p1 (c1) projected through m. Nothing is
  // written, and false returned, when a coordinate does not fit the GS's
  // range or both ends lie outside the window.
  bool MakePacket(CFMatrix* m, CFVector* p0, CIVector* c0, CFVector* p1, CIVector* c1);
  // Closes the lines written since Open under one tag; nothing when none.
  void Close(CGifPacket* pp);
};
static_assert(sizeof(CLines) == 4 && sizeof(CLines::REGS) == 32);
