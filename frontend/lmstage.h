// The front end's stage and area set-ups: the pictures of a stage's 2D pack,
// the per-stage reset of the player settings and the job machines, and the
// first screen jobs of each front-end area.
#pragma once

#include "frontend/lmpacket.h"
#include "system/pad.h"

// The player settings.
struct LM_MC_INFO {
  u16 name[10];  // glyph codes, ended by 0
  u8 pad;        // controller setting
  u8 sound;      // sound mode
  DVECTOR adjust;
};
static_assert(sizeof(LM_MC_INFO) == 26);

extern LM_MC_INFO lmMcInfo;
extern LM_MC_INFO* mci;
// Pads 1 and 2 of the game state, as the screens read them.
extern kPadDATA* kpd0;
extern kPadDATA* kpd1;

// The entries of the front-end stages' 2D packs, ended by -1.
extern const int lmPack0_title[];
extern const int lmPack0_wmap[];
extern const int lmPack0_zezora[];

// After the stage's first data file: the common pictures, then the stage's.
void lmStageInit0();
// In every stage set-up.
void lmStageInit1();
// In every area set-up: the area's first screen jobs.
void lmAreaInit();
void lm_Init_McInfo(LM_MC_INFO* ptr);
