// The water surface's movie textures: movie slots over "ipum", "wqip" and
// "wqic" streams, each picture decoded on the IPU into a 32-bit RGBA
// picture buffer in main memory (or packed to 4-bit indices), and the VIF1
// packets that upload a picture to its place in GS memory.
#pragma once

#include "platform/ee/eetypes.h"
#include "platform/ee/memory.h"

// One movie's decoder record.
struct wqIDEC_MOVIE {
  s32 type;        // 0 "ipum", 1 our "wqip" and "wqic"
  u32 bsDataSize;  // bit-stream bytes
  u16 width, height;
  u32 nframes;
  u32 frame_cnt;  // the picture being or last decoded
  u8 thVal0, thVal1;
  s16 incnum;  // picture step of a type-1 stream
  u32 mbx, mby;
  u32 texbp, texbw;
  u32 tw, th;
  u32 cbp, cpsm, csm, csa, cld;  // the 4-bit form's CLUT
  EEPtr<u8> gsClut;              // its 16 GS colours
  EEPtr<u16> ipuClut;            // and as A1B5G5R5 for SETVQ
  u16 killFg;
  EEPtr<u32> top;  // picture table (type 1)
  EEPtr<u8> bsData;
  u32 bsData1Addr;  // scratchpad copy of the current picture
  u32 bsData1Size;
  EEPtr<u_long128> bsTags;  // DMA tags over the stream (type 0)
  EEPtr<u_long128> dmaTags[2];
  EEPtr<u_long128> cscBuff[2];  // RGBA pictures, macroblock order
  EEPtr<u_long128> idctBuff[2];
  EEPtr<u_long128> vqBuff[2];  // 4-bit pictures
  s32 currentBufNo;
};
static_assert(offsetof(wqIDEC_MOVIE, gsClut) == 68);
static_assert(offsetof(wqIDEC_MOVIE, top) == 80);
static_assert(offsetof(wqIDEC_MOVIE, bsTags) == 96);
static_assert(offsetof(wqIDEC_MOVIE, currentBufNo) == 132);
static_assert(sizeof(wqIDEC_MOVIE) == 136);

// A movie slot.
struct alignas(16) wembMovieStruct {
  wqIDEC_MOVIE movie;
  char name[256];
  u32 vram_addr;  // the texture base pointer in use
};
static_assert(offsetof(wembMovieStruct, vram_addr) == 392);
static_assert(sizeof(wembMovieStruct) == 400);

// Limits of the decoder's buffers: macroblocks of a picture (the 25600-byte
// upload chains), tags over a type-0 stream, bytes of a type-1 picture copy
// with its end code (the scratchpad).
constexpr u32 WQ_UPLOAD_CHAIN_BYTES = 25600;
constexpr u32 WQ_MAX_MACROBLOCKS = (WQ_UPLOAD_CHAIN_BYTES - 64) / 96;
constexpr u32 WQ_MAX_BS_TAGS = 11;
constexpr u32 WQ_BS_TAG_BYTES = 0xFFFF0;
constexpr u32 WQ_SPR_BYTES = 16 * 1024;

extern u16 dmaStat;
extern u16 _ipuTimeout;
extern char _funcname[256];

// Slots: a slot of 8 or more is a clone of slot - 8. Null for no data, an
// unknown format or a header the decoder cannot hold.
wembMovieStruct* wembMovieInit(void* data, u32 vram_addr, int slot);
wembMovieStruct* wembMovieClone(wembMovieStruct* parent, u32 vram_addr);
void wqCpMovieStruct(wembMovieStruct* to, wembMovieStruct* from, u32 vram_addr);
void wembExecMovieDecode(int slot);
void wembTerminateMovieDecode();

// The header: 1 for "ipum" and "wqip", 0 for "wqic", -1 otherwise.
int wqIPU_setBsdata(wqIDEC_MOVIE* movie, void* data);
// Whether the stream at data lies within size bytes (its header, table and
// bit stream), as a reader of outside data checks before opening it.
int wqIPU_checkBsdataSize(const void* data, u32 size);
void wqIPU_init(wqIDEC_MOVIE* movie, int texaddr);
void wqIPU_setWorkBuff(wqIDEC_MOVIE* movie, u_long128* bstags, u_long128* dmaTags0, u_long128* dmaTags1,
                       u_long128* cscBuff0, u_long128* cscBuff1);
int wqIPU_getBsTags_buflen(wqIDEC_MOVIE* movie);
void wqIPU_mkDmaTagToIPU(wqIDEC_MOVIE* movie);

// The decoding steps: 0, or -1 after an IPU time-out or error.
int wqIPU_decode(wqIDEC_MOVIE* movie);
int wqIPU_startDecode(wqIDEC_MOVIE* movie);
int wqIPU_syncDecode(wqIDEC_MOVIE* movie);
int wqIPU_wait(wqIDEC_MOVIE* movie, int id);
int wqIPU_Sync(int mode, u16 timeout);
void wqIPU_sendBsdataToSPR(wqIDEC_MOVIE* movie, void* spr, void* data, u32 size);

// The VIF1 upload of one RGBA picture (64 + 96 x mbx x mby bytes), appended
// at packet; returns the end.
u_long128* wqIPU_mkDmaTagOfSendTexVIF(u_long128* packet, u_long128* image, wqIDEC_MOVIE* movie);
u_long128* wqIPU_mkPacketVIF(u_long128* packet, wqIDEC_MOVIE* movie);
// The same chain for the GIF channel, ending with an END tag.
u_long128* wqIPU_mkDmaTagOfSendTex(u_long128* packet, u_long128* image, wqIDEC_MOVIE* movie);

// The 4-bit form.
void wqIPU_initVQ(wqIDEC_MOVIE* movie, u16* ipuClut, u8* gsClut, u32 cbp, u32 cpsm, u32 csm, u32 csa, u32 cld);
int wqIPU_VQ(wqIDEC_MOVIE* movie);
u_long128* wqIPU_sendClut(u_long128* packet, wqIDEC_MOVIE* movie, int context);
u_long128* wqIPU_mkPacketForVQ(u_long128* packet, wqIDEC_MOVIE* movie, int context);

void wqIPU_killDecode(wqIDEC_MOVIE* movie);
void wqIPU_finish(wqIDEC_MOVIE* movie);

// Nothing in the game calls these.
void wqIPU_setTH(wqIDEC_MOVIE* movie, int maxVal, int minVal);
void wqIPU_setMabiki(wqIDEC_MOVIE* movie, u32 skipVal);
void wqIPU_setIncrementNum(wqIDEC_MOVIE* movie, int num);
// A+D writes of TEX0 (context 1 or 2) for the 32-bit or the 4-bit texture.
u_long128* wqIPU_mkTex0(u_long128* packet, wqIDEC_MOVIE* movie, int context);
u_long128* wqIPU_mkTex0ForVQ(u_long128* packet, wqIDEC_MOVIE* movie, int context);
int wqIPU_getFilesize(const char* name);
int wqIPU_readFile(const char* name, void* buf);
int wqIPU_readDataSCE(const char* name, void* buf);
u_long128* _mk1DmaTagToIPU(u_long128* tag, wqIDEC_MOVIE* movie, int frame);
int _skipFrameDelimitaCode();
void wqIPU_pr_wqIDEC_MOVIE(wqIDEC_MOVIE* movie, const char* msg);
int wqIPU_IDCT(wqIDEC_MOVIE* movie);
