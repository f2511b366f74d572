// The draw state the arcs and the switch rings share: additive, tested
// against depth without writing it, an alpha test that never passes but
// keeps the colour, and the slot's picture repeated over its region.
#pragma once

#include "effects/framework/cvgifpacket.h"

// ZBUF_2, ALPHA_2, TEST_2, TEX0_2 (tex0 with TCC 0, the given TFX, CSM 0,
// CSA 1, CLD 1), TEX1_2 and CLAMP_2 for slot, under one A+D tag.
void cvAddRepeatEnv(CGifPacket* pp, u64 tex0, int slot, int tfx);
