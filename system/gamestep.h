// The game's steps: initialise, load, and one frame of play.
#pragma once

#include "system/gamework.h"

// The stage's load buffer (both data files in turn), the files completed
// (0 to 2) and whether the next file's read is in flight.
extern EEPtr<u32> rvLoadBuff;
extern s32 rvLoadStat;
extern s32 rvLoadBun;
// Frames spent loading, printed after the first file.
extern s32 rvLoadTimer;
// The game-flow pack of the phase-1 file, set when that file is in.
extern EEPtr<u32> RovikPackAdr;
// The centre of the drawing environments' half-pixel offsets.
extern s32 offset_X, offset_Y;
// Set once the vision-start display has been opened in this stage.
extern s32 rvVisionStart_Flag;

int GameInit(SYSGBL* sys);
int GameLoad(SYSGBL* sys);
int GameMain(SYSGBL* sys);

// Draws the current full-screen filter when it has priority prty.
void rvDrawFilter(int prty);
void rvVisionStartMain();
// Kept for the developer viewers; does nothing.
void _rvGetMapBuf();
