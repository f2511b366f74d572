#include "system/pad.h"

// Pending: the pad controller objects.
void rvInitPad() {}
void rvGetPad() {}
u32 rvGetPlvl(int) { return 0; }
u32 rvGetPtrg(int) { return 0; }
u32 rvGetPrep(int) { return 0; }
