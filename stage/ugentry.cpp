#include "stage/ugentry.h"

// Pending: these enemy, gimmick, item, switch and missile kinds (the walkers,
// the route walkers, the vacuum, the fliers, the balloons, the platforms, the cannon, the cactus and the
// spawner with its children have their own files).
void Z_Walk02(OBJWORK*) {}
void Z_Walk01(OBJWORK*) {}
void M_Msil00(OBJWORK*) {}
