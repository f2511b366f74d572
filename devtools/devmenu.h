// The developer menus' step functions reached from the mode tables.
#pragma once

#include "system/gamework.h"

// Step pairs for the mode tables: each Init moves a mode counter on by one and returns 0, and each
// Main calls SyncV and returns 0.
int MenuInit(SYSGBL* sys);
int MenuMain(SYSGBL* sys);
int MapvInit(SYSGBL* sys);
int MapvMain(SYSGBL* sys);

int UgInit(SYSGBL* sys);
int UgMain(SYSGBL* sys);
int yInit(SYSGBL* sys);
int yMain(SYSGBL* sys);
int tsInit(SYSGBL* sys);
int tsMain(SYSGBL* sys);
int cvInit(SYSGBL* sys);
int cvMain(SYSGBL* sys);
int dvInit(SYSGBL* sys);
int dvMain(SYSGBL* sys);
int pmInit(SYSGBL* sys);
int pmMain(SYSGBL* sys);
int lmInit(SYSGBL* sys);
int lmMain(SYSGBL* sys);
