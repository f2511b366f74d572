// Stage data files, FHM containers and the resident system data.
#pragma once

#include "platform/ee/eetypes.h"

extern u32* GameDataTop;
extern u32* SysDataTop;

int yGameDataSize(int phase);
void yGameRead(int phase, u32* buf);
int yGameReadOK();
void ySysDataRead(u32* buf);

// The address of entry i of the resident system data, or 0 when the entry is
// empty (its first word -1).
u32* yGetSysDataAddr(int i);
