// Animated map parts: an area's hook that replaces the plain drawing of its
// main map. The one hook lights the map of the dark areas 0x0D00 to 0x0D04
// around the hero with two point lights: blocks within reach of the lights
// go through a vertex-lighting VU1 program, the rest through a plain one,
// and the main map pass links no block.
#pragma once

#include "platform/ee/memory.h"
#include "platform/vu/libvu0.h"
#include "render/vpm.h"

struct TSANMV;
using TSANMVPROG = void(TSANMV*);

// The hook record.
struct TSANMV {
  FVECTOR pos;
  EEPtr<vpmINFO> info;  // the map drawn
  EEFunc<TSANMVPROG> prog;
  u32 flag;    // 1 active
  s32 drawno;  // index into tsAnmVpmTbl
  s32 work0, work1, work2, work3;
  float fwk0, fwk1, fwk2, fwk3;
} __attribute__((aligned(16)));
static_assert(offsetof(TSANMV, info) == 16);
static_assert(sizeof(TSANMV) == 64);

// A row of a hook table; drawno -1 ends a table.
struct TSANMVS {
  EEFunc<TSANMVPROG> prog;
  EEFunc<void()> init;
  s32 drawno;
  EEPtr<vpmINFO> info;
};
static_assert(sizeof(TSANMVS) == 16);

// A point light of the lit programs.
struct TSAVL {
  float x, y, z;     // position
  float r, g, b;     // colour at the near distance
  float n, f;        // near and far distances
  float ri, gi, bi;  // colour at the far distance
  float pad0;
};
static_assert(sizeof(TSAVL) == 48);

enum { TSAV_WAVE, TSAV_SINT, TSAV_SINT2, TSAV_SINTD, TSAV_SINT2D, TSAV_NUM };

// How far past a light's far distance a block centre may lie and still be
// lit: the largest reach of a block's vertices from its centre.
constexpr float TSAV_BLOCK_REACH = 1773.568f;
constexpr int TSAV_SINT_BYTES = 144;
// The lit programs' template (low half): PRE, PRIM 0x5C, PACKED, NREG 3.
constexpr u64 TSAV_GIFTAG_LO = 0x302E400000000000ull;
constexpr int TSAV_SINT2_BYTES = 224;

using TSAVDRAW = int(TSANMV*, int);
extern TSAVDRAW* const tsAnmVpmTbl[TSAV_NUM];
extern TSANMVS ts_v_avt_tbl[2];
extern TSANMV tsavbuf[1];
extern TSAVL tsvlight[2];
extern s32 tsavcnt;

void ts_anmVPM_allinit();
void ts_anmVPM_set(TSANMVS* row);
void ts_set_anmVPMtbl(TSANMVS* tbl);
// The area's hook by area code.
void ts_vision_anmVPM_set();
void ts_change_anmVPM(int n);
void ts_anmVPM_work();
void ts_anm_v0100i();
void ts_anm_v0100w(TSANMV* av);
void ts_set_vlight(TSAVL* l, float x, float y, float z, float r, float g, float b, float n, float f);
void ts_set_vlightMini(TSAVL* l, float ri, float gi, float bi);
// Intercept a and slope b (as float bits) of a + b d that gives the near
// value at distance n and the far value at f.
void ts_sint_fogab(float n, float f, float nf, float nv, float fv, float* a, float* b);
// The five-quadword light block of l at dst.
void ts_avp_vlight(const TSAVL* l, u_long128* dst);
u32 ts_float2int(float f);
void ts_cross(TSAVL* l, int size);
void tsSetCommonPacketAV();
void tsDrawAnmMap();
int ts_avp_sint(TSANMV* av, int arg);
int ts_avp_sint2(TSANMV* av, int arg);
