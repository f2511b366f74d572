/*
 * Gives storage to the state records and the object pool.
 */
#include "system/gamework.h"

SYSGBL SysGbl;
GAME_WORK GameGbl;
RVDEBGBL rvDG;
_objwork ObjWorkBuff[OBJ_POOL_SIZE];
