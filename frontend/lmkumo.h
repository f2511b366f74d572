// The cloud sky behind the title and the front-end screens: a gradient over
// the whole field and two textured cloud layers seen from below, projected
// by the VU0 effect program and sent on the GIF channel from scratchpad.
#pragma once

#include "platform/ee/eetypes.h"

// The cloud scroll phase, 0 to 1.
extern float KumoCnt;
// The VU0 effect program block: a CNT over the VIF codes that load it at
// micro address 0, then an END.
extern u_long128 Vu0PrgEff[];

// The area set-up: DMA channels, the screen record, the layers' packets.
void KumoInit();
// One frame of the sky; VU0 holds the model program again afterwards.
void KumoDraw();
// Uploads the effect program to VU0 and waits for it.
void Vu0EffProgTrans();
// The gradient; leaves context 2 without depth writes or blending.
void TitleBgDraw();
// Both cloud layers; the effect program must be resident.
void TitleKumoDraw();
