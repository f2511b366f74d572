// Boot and the main loop.
#pragma once

#include "platform/ee/eetypes.h"

namespace game {
// The boot up to the main loop: memory, the IOP and its modules, the disc,
// sound, the pads, the profile (from argv) and the game's systems, timer 0
// counting. The program, the tests and the benchmarks start the game here;
// the area code to begin on is the caller's (GameGbl.vision).
void boot(int argc, char** argv);
// The program's entry: boot, then one frame per pass until the run switch is
// cleared. Returns 0, or 2 when the start area (rvStartVision) is refused
// before the first frame.
int main(int argc, char** argv);
}  // namespace game

extern s32 Pre2Switch;
extern const char* const LoadModuleList[8];
extern const char IopReplaceImage[];

int yInitBoot();
void yLoopTop();
void yLoopBottom();
int SyncV();
int yPre2Check();
void yPre2SetSW(int i);
void init_config_system();
void rvInitSys();
// Resets the GS path, the GIF, VIF1, VU1, VIF0 and VU0.
void rvResetUnits();
void rvInitPS2();
void UgMainInit(int argc, char** argv);
