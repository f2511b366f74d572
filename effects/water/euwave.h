// The spray from the wave crests (areas 0x0100 and 0x0102): fixed sources
// along the water that watch the wave height under them and, when a crest
// passes, burst for a number of frames. The particles of a burst are
// computed and drawn by the VU1 program Eu_particle (render/vu/vu1m_spray.h);
// here the sources are loaded, their bursts timed, coloured and shed under
// load, sorted by distance and fed to the program one record each.
//
// Spray data: u8 total_ptcl, 3 bytes not read, s32 source count n, then n
// EuParam records (copied into the area's memory and changed there).
#pragma once

#include <cstddef>

#include "platform/ee/eetypes.h"
#include "platform/ee/memory.h"
#include "platform/vu/libvu0.h"

struct wqDataPtr;

// One source.
struct EuParam {
  FVECTOR pos;
  FVECTOR color;   // r, g, b, a of the current burst (0 to 255)
  float scale;     // sprite scale of the current burst
  float width;     // lateral scatter
  float height;    // vertical path factor
  float size;      // scale = eu_ptcl_size * (size + 1)
  float time;      // time scale of the paths
  s32 dist;        // squared horizontal distance to the camera
  s32 pre_height;  // wave height under the source last frame
  s32 fr;          // burst frame
  s32 start_fr, end_fr;
  u8 sw;      // 1 while bursting
  u8 n_ptcl;  // particles of a burst
  u8 ptcl;    // particles of the current burst
  u8 pad[5];
};
static_assert(offsetof(EuParam, scale) == 32);
static_assert(offsetof(EuParam, dist) == 52);
static_assert(offsetof(EuParam, end_fr) == 68);
static_assert(offsetof(EuParam, sw) == 72);
static_assert(offsetof(EuParam, ptcl) == 74);
static_assert(sizeof(EuParam) == 80);

constexpr u32 EU_DATA_HEAD = 8;

// The spray record of an area.
struct euWaveStruct {
  FMATRIX view_clip;
  FMATRIX local_clip;
  u64 eu_tex0;
  float eu_ptcl_size;
  float growth[2];
  float eu_tail;
  s32 n_obj;  // -1 when loading failed
  u32 start_obj;
  u32 mid, far;
  u32 micro_prog_size;
  u32 pad;
};
static_assert(offsetof(euWaveStruct, eu_tex0) == 128);
static_assert(offsetof(euWaveStruct, n_obj) == 152);
static_assert(offsetof(euWaveStruct, micro_prog_size) == 168);
static_assert(sizeof(euWaveStruct) == 176);

struct EuData {
  u8 total_ptcl;
  u8 n_mid, n_far;
};

// The crest height from which a source bursts.
constexpr int EU_CREST_HEIGHT = 351;
// How far back in counted frames the crest test looks at plane 0.
constexpr u32 EU_COUNT_SHIFT = 42;
// Sources per VIF transfer tag (its 8-bit quadword count).
constexpr int EU_SOURCES_PER_TAG = 31;

euWaveStruct* euWaveInit(wqDataPtr* wqdata);
u_long128* euExecWave(u_long128* packet);
// The quadwords euExecWave appends this frame (at most).
int euExecWaveQwc();
void euWaveEnd();

// The steps, exposed for tests.
int SetParam(wqDataPtr* wqdata);
void euVu0ViewClipMatrix(FMATRIX m, float scrw, float scrh, float scrz, float near, float far);
u_long128* setSprayEnv(u_long128* packet);
u_long128* endSprayEnv(u_long128* packet);
u_long128* DrawParticle(u_long128* packet, euWaveStruct* s);
void increment_ptcl(int n, euWaveStruct* s);
void check_timing(int n, euWaveStruct* s);
void sort_obj(euWaveStruct* s);
void combsort(int first, int last);
int calc_dist_vu0(const FVECTOR a, const FVECTOR b);
// The sources in sorted order, and the loaded data's counts.
EuParam* euSource(int i);
const EuData& euData();

// Inspection printers nothing in the game calls.
void print_pkt(const u_long128* pkt, int n);
void print_vu1_Mem();
