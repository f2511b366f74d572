// The development start hook: a run may begin on a chosen area code instead
// of the boot pseudo-stage (the host's --area option). The stage is then
// loaded by the game's own initialise and load steps.
#pragma once

#include "platform/ee/eetypes.h"

// The area code to begin on; -1 begins on the boot pseudo-stage.
extern s32 rvStartVision;
// With a start area: play it as the attract demo (the host's --demo).
extern bool rvStartDemo;
// Begin on the developer top menu (the host's --menu); a start area then
// only sets the area code its GAME row starts, unchecked.
extern bool rvStartMenu;

// Whether the disc can begin the game on `vision`: its stage's phase-1 file
// holds a game-flow pack whose area table has that area, or the area is the
// end screen (0xee, which has no area data). When not, a line on stderr
// names the code and the reason. Reads the file into the main buffer above
// the stage mark and releases it again.
bool rvStartVisionCheck(int vision);
