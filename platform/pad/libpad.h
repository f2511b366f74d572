// The pad library, under the names the game calls (the ports themselves are
// platform/pad/pads.h).
#pragma once

int scePadInit(int mode);
int scePadPortOpen(int port, int slot, void* dma_buffer);
int scePadPortClose(int port, int slot);
int scePadGetState(int port, int slot);
int scePadGetReqState(int port, int slot);
int scePadRead(int port, int slot, unsigned char* rdata);
int scePadInfoMode(int port, int slot, int term, int offs);
int scePadInfoAct(int port, int slot, int actno, int term);
int scePadInfoPressMode(int port, int slot);
int scePadSetMainMode(int port, int slot, int offs, int lock);
int scePadEnterPressMode(int port, int slot);
int scePadExitPressMode(int port, int slot);
int scePadSetActAlign(int port, int slot, const unsigned char* data);
int scePadSetActDirect(int port, int slot, const unsigned char* data);

// Terms of scePadInfoMode and scePadInfoAct.
enum : int {
  InfoModeCurID = 1,
  InfoModeCurExID = 2,
  InfoModeCurExOffs = 3,
  InfoModeIdTable = 4,
  InfoActFunc = 1,
  InfoActSub = 2,
  InfoActSize = 3,
  InfoActCurr = 4,
};
