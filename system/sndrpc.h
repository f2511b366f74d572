// The command link to the IOP sound and stream driver.
#pragma once

#include "platform/ee/eetypes.h"

int yRpcInit();
u32 yRpc(u32 command);
int yRpcSync();
void ySndRpcRet();
