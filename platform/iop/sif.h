// The SIF: DMA from main memory into IOP memory and remote procedure calls
// between the main processor (client) and IOP code (server).
//
// Calls run the server function in process. A wait call is served inside
// sceSifCallRpc. A no-wait call hands its send data over at once (the SIF DMA
// is done when the call returns, so the send buffer may be reused) and is
// served when a status check first sees it running: that check answers 1
// (still running) and lets the IOP serve it, so the reply is in and the next
// check answers 0. A new call on a client whose previous no-wait call is
// still running stops the program: the console would overwrite the call in
// flight.
#pragma once

#include <cstdint>

#include "platform/ee/memory.h"

// Main-processor side.
struct sceSifDmaData {
  uint32_t data;  // main-memory address
  uint32_t addr;  // IOP address
  uint32_t size;  // bytes
  uint32_t mode;
};

struct sceSifServeData;

using sceSifEndFunc = void (*)(void*);

struct sceSifRpcData {
  uint32_t pkt_addr;
  uint32_t rpc_id;
  uint32_t paddr;
  uint32_t mode;
};

struct sceSifClientData {
  sceSifRpcData rpcd;
  uint32_t command;
  uint32_t buff;  // receive buffer of the last call (main memory)
  uint32_t cbuff;
  EEFunc<void(void*)> end_function;
  EEPtr<void> end_param;
  uint32_t serve;  // non-zero once bound: the server's id
};
static_assert(sizeof(sceSifClientData) == 40);

constexpr unsigned int SIF_RPCM_NOWAIT = 0x01;
constexpr unsigned int SIF_RPCM_NOWBDC = 0x02;

unsigned int sceSifSetDma(sceSifDmaData* sdd, int len);
int sceSifDmaStat(unsigned int id);
int sceSifBindRpc(sceSifClientData* cd, unsigned int id, unsigned int mode);
int sceSifCallRpc(sceSifClientData* cd, unsigned int fno, unsigned int mode, void* send, int ssize, void* recv,
                  int rsize, sceSifEndFunc end_func, void* end_param);
int sceSifCheckStatRpc(sceSifRpcData* rd);

// IOP side.
using sceSifRpcFunc = void* (*)(unsigned int fno, void* data, int size);

struct sceSifQueueData {
  int key;
  int active;
};

struct sceSifServeData {
  unsigned int command;  // the server id
  sceSifRpcFunc func;
  void* buff;  // receive buffer in IOP memory
  int size;    // bytes of buff
  sceSifRpcFunc cfunc;
  void* cbuff;
  sceSifQueueData* base;
};

void sceSifSetRpcQueue(sceSifQueueData* qd, int thread_id);
// Registers a server; buff (in IOP memory, size bytes) receives each call's
// send data.
void sceSifRegisterRpc(sceSifServeData* sd, unsigned int id, sceSifRpcFunc func, void* buff, int size,
                       sceSifRpcFunc cfunc, void* cbuff, sceSifQueueData* qd);

// Rebooting the IOP and loading its modules (main-processor side).
int sceSifInitRpc(unsigned int mode);
int sceSifRebootIop(const char* image);
int sceSifSyncIop();
int sceSifInitIopHeap();
int sceSifLoadFileReset();
int sceSifLoadModule(const char* path, int arg_len, const char* args);
void sceSifExitCmd();
int sceFsReset();

// Error codes of the module loader.
constexpr int SCE_EBINDMISS = 0x10000;
constexpr int SCE_ECALLMISS = 0x10001;
constexpr int SCE_EVERSIONMISS = 0x10004;
