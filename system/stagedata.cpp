#include "system/stagedata.h"

u32* GameDataTop;
u32* SysDataTop;

// Pending: the archive sizes and reads.
int yGameDataSize(int) { return 0; }
void yGameRead(int, u32* buf) { GameDataTop = buf; }
int yGameReadOK() { return 1; }
void ySysDataRead(u32* buf) { SysDataTop = buf; }
