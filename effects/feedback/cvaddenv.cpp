/*
 * Builds the context 2 state for additive shapes with a repeating picture, patching a local copy
 * of the caller's TEX0.
 */
#include "effects/feedback/cvaddenv.h"

#include <bit>

#include "effects/framework/cvtexmanager.h"
#include "platform/graph/gstypes.h"
#include "render/gspacket.h"

void cvAddRepeatEnv(CGifPacket* pp, u64 tex0, int slot, int tfx) {
  auto t = std::bit_cast<sceGsTex0>(tex0);
  // With TCC 0 the texture's alpha is ignored, so the vertex alpha alone sets the strength.
  t.TCC = 0;
  t.TFX = static_cast<u64>(tfx) & 3;
  t.CSM = 0;
  t.CSA = 1;
  t.CLD = 1;
  pp->Add(SCE_GS_ZBUF_2, 0x10a00008cu);  // Z writes masked
  pp->Add(SCE_GS_ALPHA_2, 0x48);         // additive
  pp->Add(SCE_GS_TEST_2, 0x73001);       // alpha test NEVER keeping colour only; Z GREATER
  pp->Add(SCE_GS_TEX0_2, gspk::reg(t));
  pp->Add(SCE_GS_TEX1_2, 0x60);
  pp->Add(SCE_GS_CLAMP_2, CTexManager::Instance()->RegionRepeat(slot));
  pp->Terminate(gspk::GIF_AD, 1, 0);
}
