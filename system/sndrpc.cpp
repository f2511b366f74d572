#include "system/sndrpc.h"

// Pending: the RPC client, the command words and the status reply.
int yRpcInit() { return 1; }
u32 yRpc(u32) { return 0; }
int yRpcSync() { return 0; }
void ySndRpcRet() {}
