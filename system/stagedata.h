// Stage data files, FHM containers and the resident system data.
#pragma once

#include "platform/ee/eetypes.h"

extern u32* GameDataTop;
extern u32* SysDataTop;

int yGameDataSize(int phase);
void yGameRead(int phase, u32* buf);
int yGameReadOK();
void ySysDataRead(u32* buf);

// FHM containers: a u32 count, then u32 offsets from the container's start
// (the two low bits are not part of the offset).
u32 GetFHMNum(u32* p);
u32* GetFHMAddress(u32* p, int i);
// Entry i of the stage data file at GameDataTop, or null when the entry is
// empty (its first word is -1).
u32* yGetDataAddr(int i);
