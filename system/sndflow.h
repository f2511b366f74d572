// The game side's sound flow: music and sound through stages and areas.
#pragma once

void yInitStage0();
void yInitStage1();
// Music and game-side sound control of a frame.
void yGameMain();
void yGameAreaStart(int mode);
