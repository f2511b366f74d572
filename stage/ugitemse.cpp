#include "stage/ugitemse.h"

#include "system/se.h"

int UgSeLoopClr(s32* sebuf, int bufc) {
  for (int i = 0; i < bufc; ++i) {
    const u32 slot = static_cast<u32>(sebuf[i]);
    if (!(slot & UG_SE_LOOP)) continue;
    ySeKeyOff(ug_se_voice(slot));
    sebuf[i] = static_cast<s32>(slot | UG_SE_OFF);
  }
  return -1;
}
