#include "stage/ugentry.h"

// Pending: these enemy, gimmick, item, switch and missile kinds (the walkers,
// the fliers, the balloons, the platforms, the cannon, the cactus and the
// spawner with its children have their own files).
void Z_Walk02(OBJWORK*) {}
void Z_Walk01(OBJWORK*) {}
void Z_Walk04(OBJWORK*) {}
void Z_Flic00(OBJWORK*) {}
void Z_Walk10(OBJWORK*) {}
void Z_Walk05(OBJWORK*) {}
void Z_Walk06(OBJWORK*) {}
void M_Msil00(OBJWORK*) {}
