// The two-level mode dispatch.
#pragma once

#include "system/gamework.h"

extern const FUNCTBL NameFuncTbl[8];
extern const FUNCTBL MainFuncTbl[5];

int MainFunc();
int rvInit(SYSGBL* sys);
int rvMain(SYSGBL* sys);
