// The house menus: boss rematches, the theater that replays event scenes,
// the music player (which shows its buttons and plays nothing) and the
// gallery.
#pragma once

#include "platform/ee/eetypes.h"

extern s32 puppet_group_no;  // the theater group chosen on its top list

// The music player's display: 0 stopped, 1 playing; the tune shown; the
// highlighted buttons and the frames their highlight lasts.
struct LM_CONCERT {
  s32 mode;
  s32 tune_no;
  s32 btn_fwd, btn_rew, btn_stp;
  s32 btn_count;
};
extern LM_CONCERT lmConcert;
constexpr s32 LM_BTN_FRAMES = 8;

// The area of rematch plate `plate` (plates past the table give the last).
int lmMom_VedivArea(int plate);
// Whether the disc holds the stage of `vision`; a line on the console when
// it does not.
bool lmMom_StageOnDisc(int vision);
