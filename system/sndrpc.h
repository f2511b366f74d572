// The command link to the IOP sound and stream driver: one RPC client, the
// command words, the sound packet and the stream information record.
#pragma once

#include "platform/ee/memory.h"
#include "platform/iop/sif.h"

// Command word: bits 0-23 function, 24-25 send size code, 26-27 receive size
// code (0 none, 1 16, 2 64, 3 128 bytes), 28-29 service (0 system, 1
// streams, 2 sound).
constexpr u32 kSndRpcServer = 0x12346;
constexpr int rpc_size(int code) { return code == 0 ? 0 : code == 1 ? 16 : code == 2 ? 64 : 128; }
constexpr int rpc_send_size(u32 cmd) { return rpc_size((cmd >> 24) & 3); }
constexpr int rpc_recv_size(u32 cmd) { return rpc_size((cmd >> 26) & 3); }
constexpr int rpc_service(u32 cmd) { return (cmd >> 28) & 3; }
constexpr int rpc_function(u32 cmd) { return cmd & 0xffffff; }

// Sound packet opcodes.
enum {
  SNDCMD_KEYON = 0,
  SNDCMD_KEYOFF = 1,
  SNDCMD_KEYOFFALL = 2,
  SNDCMD_PITCH = 3,
  SNDCMD_VOL = 4,
  SNDCMD_MVOL = 5,
  SNDCMD_MVOLALL = 6,
  SNDCMD_EFFECT = 7,
  SNDCMD_EVOL = 8,
};

constexpr int kSndPacketSize = 1024;

// Stream information, sent once a frame.
struct STRINFO {
  s32 eeCnt;
  s32 Command;
  s32 BGMvol;
  u8 BGMch;
  u8 BGMchmax;
  u8 BGMok[2];
  s32 BGMfinetop[2];
  s32 BGMfine[2];
  s32 PPTvol[4];
  s32 PPTsize[4];
  u8 PPTstop[4];
};
static_assert(sizeof(STRINFO) == 68);
static_assert(offsetof(STRINFO, BGMfinetop) == 16 && offsetof(STRINFO, PPTvol) == 32 &&
              offsetof(STRINFO, PPTsize) == 48 && offsetof(STRINFO, PPTstop) == 64);

// The stream command bits of STRINFO.Command.
enum {
  STRCMD_BGM_PLAY = 1,
  STRCMD_BGM_PAUSE = 2,
  STRCMD_BGM_STOP = 4,
  STRCMD_BGM_SETCH = 8,
  STRCMD_BGM_CHANGECH = 16,
  STRCMD_BGM_RELAY = 32,
  STRCMD_PPT_PAUSE = 64,
  STRCMD_PPT_CLEAR = 128,
};

extern sceSifClientData gCd;
extern u_long128 RpcArg[8];
extern u_long128 sbuff[4];
extern u_long128 sndBuff[4];
extern u8 SndPacket[kSndPacketSize];
extern sceSifDmaData transData;

int yRpcInit();
u32 yRpc(u32 command);
int yRpcSync();
void ySndRpcRet();
void yTrans2IOP(u32 iop_addr, const void* ee_addr_p, u32 size);

void ySndPkKeyOn(u8 voice, u8 effect, u8 bank, u8 program, u8 note, float left, float right);
void ySndPkKeyOff(u8 voice);
void ySndPkKeyOffAll();
void ySndPkSetPitch(u8 voice, u16 pitch);
void ySndPkSetVol(u8 voice, float left, float right);
void ySndPkSetMVol(int left, int right);
void ySndPkEffect();
void ySndPkSetEVol(int volume);
int ySndPkGetSize();
// Sends the frame's packet (no wait) and starts the next one; voices keyed
// on count as busy from now on.
void ySndPkSend();
void yStrInfo();
