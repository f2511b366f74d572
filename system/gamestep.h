// The game's steps: initialise, load, and one frame of play.
#pragma once

#include "system/gamework.h"

int GameInit(SYSGBL* sys);
int GameLoad(SYSGBL* sys);
int GameMain(SYSGBL* sys);
