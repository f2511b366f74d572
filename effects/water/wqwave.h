// The water surface effect of an area: its movie textures, wave mesh and
// spray, started at area start and run per frame from the map pass. The
// area's data addresses are left in wqMovieAdr, wqWaveAdr and wqSprayAdr by
// the area set-up (null until an area has water).
#pragma once

#include "platform/ee/eetypes.h"
#include "platform/ee/memory.h"

constexpr int WQ_MOVIE_SLOTS = 8;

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

extern EEPtr<void> wqMovieAdr[WQ_MOVIE_SLOTS];
extern EEPtr<void> wqWaveAdr;
extern EEPtr<void> wqSprayAdr;

// The request of the area's start, kept for the effect's parts.
extern wqDataPtr wqStartRequest;

// The draw switch of wave parameter set n of the wave mesh (0 or 1); -1
// when no mesh is loaded or it has no set n. Enable and Disable answer 1,
// or -1 in the same cases (nothing changes).
int nobbGetWaveDrawFlag(int n);
int nobbWaveDrawEnable(int n);
int nobbWaveDrawDisable(int n);

// Pending: the effect itself. The start keeps its request; nothing runs yet.
void wqInitWave(wqDataPtr* data, int, int);
void wqExecMovieDecode(int slot);
void wqExecWaveBase();
void wqExecWaveEff();
