// The water surface driver of an area: its movie textures, wave mesh and
// spray, started at area start (wqInitWave, through the area start's water
// hook) and run per frame from the map pass, movies first, then the wave's
// base step, then the spray. The area's data addresses are left in
// wqMovieAdr, wqWaveAdr and wqSprayAdr by the gimmick area set-up (null
// where an area has none).
#pragma once

#include "platform/ee/eetypes.h"
#include "platform/ee/memory.h"
#include "platform/vu/libvu0.h"

constexpr int WQ_MOVIE_SLOTS = 8;
// The GS base pointer of a movie whose stream names none.
constexpr u32 WQ_MOVIE_TBP = 0x3480;

struct nobbWaveStruct;
struct euWaveStruct;
struct wembMovieStruct;

// The start request, built on the caller's stack and read only while the
// effect starts.
struct wqDataPtr {
  EEPtr<void> movie_data_buf[WQ_MOVIE_SLOTS];  // each slot's movie, or null
  EEPtr<void> wave_data_buf;                   // the wave mesh, or null
  EEPtr<void> spray_data_buf;                  // the spray, or null
  u64 tex0[4];                                 // the fixed textures' TEX0
};
static_assert(offsetof(wqDataPtr, tex0) == 40);
static_assert(sizeof(wqDataPtr) == 72);

// The driver's record, shared by the movies, the wave mesh and the spray.
struct wqWaveStruct {
  u32 vision;  // area code at the last start
  u8 wave_flag, movie_flag, splash_flag;
  u8 pause;   // the game's pause flag, copied in each base step
  u32 fr;     // GameGbl.fr
  u32 odev;   // GameGbl.inter
  u32 count;  // unpaused frames since the start
  FVECTOR cam_posi;
  FVECTOR cam_rot;
  EEPtr<nobbWaveStruct> nobbstruct;
  EEPtr<wembMovieStruct> wembstruct[WQ_MOVIE_SLOTS];
  EEPtr<euWaveStruct> eustruct;
};
static_assert(offsetof(wqWaveStruct, count) == 16);
static_assert(offsetof(wqWaveStruct, cam_posi) == 32);
static_assert(offsetof(wqWaveStruct, nobbstruct) == 64);
static_assert(offsetof(wqWaveStruct, eustruct) == 100);
static_assert(sizeof(wqWaveStruct) == 112);

extern wqWaveStruct wqWaveGlobal;

extern EEPtr<void> wqMovieAdr[WQ_MOVIE_SLOTS];
extern EEPtr<void> wqWaveAdr;
extern EEPtr<void> wqSprayAdr;

// The last start request as it came, for the wave mesh and spray, which
// read its fixed textures.
extern wqDataPtr wqStartRequest;

void wqInitWave(wqDataPtr* data);
void wqExecMovieDecode(int slot);
void wqExecWaveBase();
void wqExecWaveEff();
void wqEndWave();
// size bytes of the area's memory on a 64-byte boundary.
void* wqGetBuf64(u32 size);

// Development loaders of the host's water data; the game reads the stage
// pack instead.
void wqLoadVisionData(wqDataPtr* data, u32 vision);
void wqLoadFixTexture(wqDataPtr* data);
void* wqFileRead(const char* name);
