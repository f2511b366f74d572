#include "stage/ugentry.h"

// Pending: these enemy, gimmick, item, switch and missile kinds (the basic
// walker, the balloons, the platforms and the cannon have their own files).
void Z_Fly00(OBJWORK*) {}
void Z_Fly01(OBJWORK*) {}
void Z_JAlc00(OBJWORK*) {}
void Z_FAlc00(OBJWORK*) {}
void Z_WAlc00(OBJWORK*) {}
void Z_Walk02(OBJWORK*) {}
void Z_Walk01(OBJWORK*) {}
void Z_Walk04(OBJWORK*) {}
void Z_Flic00(OBJWORK*) {}
void Z_Walk10(OBJWORK*) {}
void Z_Walk05(OBJWORK*) {}
void Z_Walk06(OBJWORK*) {}
void Z_Walk34(OBJWORK*) {}
void G_Fix00(OBJWORK*) {}
void M_Msil00(OBJWORK*) {}
