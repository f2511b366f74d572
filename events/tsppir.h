// The event scenes' hold on the game camera and the hero, and their glue to
// the effect framework's numbered effects.
#pragma once

#include "platform/vu/libvu0.h"
#include "world/route.h"

// Catches the game camera: hand-held mode, the event camera starting where
// it is.
void ptcat_camera();
// Hands the game camera back over tm frames.
void ptrel_camera(float tm);
RT_WRK* ts_get_pirrt();
// fg not 0: the hero takes his keys from the scene (cleared once, when the
// input opens); 0: from the pad again.
void ts_open_pirkey(int fg);
// Hands the scene's keys of this frame to the hero while he takes external
// input.
void ts_set_pirkey(int trg, int lvl);
// The hero's centring time: he is pulled onto his route's line over time
// frames.
void ts_ppir_center(float time);
// A scripted hero jump with upward speed spd; flag 1 and 2 play a jump
// sound each, other values none.
void ts_ppir_jump(float spd, int flag);

// Event-script effects of the effect framework by number: started at pos,
// moved there, ended.
void ts_corvy_efcOn(int id, FVECTOR* pos);
void ts_corvy_efcWork(int id, FVECTOR* pos);
void ts_corvy_efcDel(int id);
// Re-seeds the rain after a camera cut.
void ts_corvy_initCE();
