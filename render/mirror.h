// Mirrors: up to four flat mirrors and one curved mirror (a strip of flat
// facets) per area. Each frame the nearest mirror on screen that faces the
// camera is chosen and a mirror camera is built by reflecting the game
// camera in its plane, its picture flipped left to right. The mirror pass
// draws the map, the background layers and the objects' mirror images with
// that camera into the effect buffer; the mirror's outline is then drawn
// into the frame textured from the effect buffer at its own screen
// positions, so the reflection lines up with the mirror.
#pragma once

#include "platform/ee/eetypes.h"
#include "platform/ee/memory.h"
#include "platform/vu/libvu0.h"
#include "render/vpclip.h"
#include "render/vpm.h"

struct CAM_WORK;

// The two alternative mirror maps of area 0x0B00.
struct V1100MIR {
  vpmINFO infoA, infoB;
  u32 addrA, addrB;
};
constexpr int V1100MIR_BUFF_BYTES = 16560;
static_assert(sizeof(V1100MIR) <= V1100MIR_BUFF_BYTES);

// Mirror data (area pack entries 12 and 13): a 16-byte header of code,
// count, version and an unused word; with version 1 a table of count
// (scale x, scale y) pairs; then the count records.
constexpr s32 TS_MIR_FLAT = 70;    // 'F'
constexpr s32 TS_MIR_CURVED = 67;  // 'C'
constexpr int TS_MIR_HEAD_BYTES = 16;
constexpr int TS_MIR_SCALE_BYTES = 8;
constexpr int TS_FMIR_MAX = 4;
constexpr int TS_CMIR_MAX = 1;

// A flat mirror's record; geometry at data + addr: normal, centre, then
// count outline vertices in fan order (float[4] each).
struct P2M_HEADF {
  u32 addr;
  u32 count;
  float rx, ry;  // orientation angles
  float len;     // radius, the clip margin
};
static_assert(sizeof(P2M_HEADF) == 20);

// A curved mirror's record; geometry at data + addr: poly facet normals,
// poly facet centres, count vertices in strip order (float[4] each), then
// per facet count s16 triples (x, y, z offsets in 1/16 units): the facet's
// flattened outline. The facet table (P2M_HC2) lies at data + addr2.
struct P2M_HEADC {
  u32 addr;
  u32 count;
  u32 poly;
  u32 addr2;
};
static_assert(sizeof(P2M_HEADC) == 16);

struct P2M_HC2 {
  float rx, ry;  // the facet's orientation angles
  float len;     // its radius
};
static_assert(sizeof(P2M_HC2) == 12);

struct HFMIR {
  EEPtr<float> norm, center, vert;
  float rx, ry;
  float cx, cy;  // projected centre in GS pixels, set each frame
  float clen;
  u32 count;
};
static_assert(sizeof(HFMIR) == 36);

struct HCMIR {
  EEPtr<float> norm, center, vert;  // facet normals, facet centres, vertices
  EEPtr<s16> dst;                   // the per-facet outlines
  EEPtr<P2M_HC2> hc2;
  float rx, ry, cx, cy;
  u32 poly;   // facets
  u32 count;  // vertices
  u32 men;    // the facing facet of this frame
};
static_assert(sizeof(HCMIR) == 48);

// The mirror camera of the frame's mirror pass.
struct HFMIRC {
  FVECTOR mpos;
  FMATRIX wsm, wvm, vsm;
  FVECTOR smax, smin;  // screen bounds of the mirror program (VU1 943, 944)
  FVECTOR vn;          // the game camera's view direction
  FVECTOR cent, dlt;   // the curved mirror's reflecting point and its shift
  VPCLIP vc, vco;      // view volumes for map blocks and for objects
  u64 xyofs;
  float dx, dy;
  s32 posmode;      // 0: the curved mirror's scaling centres on the hero
  EEPtr<void> mir;  // the chosen mirror record
  s32 type;         // 70 flat, 67 curved, 0 none
  float rx, ry;     // the curved mirror's interpolation angles
  float scalex, scaley;
  s32 count;  // index of the chosen mirror
  float vsmSx, vsmSy;
  s32 vsmFg;  // 0x1 scales the flat surface's s by 1 / vsmSx, else 0x2 t by 1 / vsmSy
  s32 flag;   // 0x1 hides the mirror
} __attribute__((aligned(16)));
static_assert(offsetof(HFMIRC, wvm) == 80);
static_assert(offsetof(HFMIRC, vc) == 288);
extern HFMIRC hfmcam;

extern HFMIR hfmirbuf[TS_FMIR_MAX];
extern HCMIR hcmirbuf[TS_CMIR_MAX];
extern s32 hfmircnt, hcmircnt;
extern float* hfm_scale;  // the version-1 scale tables; null without
extern float* hcm_scale;
// Non-zero while the area has a mirror: the frame holds its first OT send
// back and sends it after the mirror pass.
extern s32 tsmirflush;
extern s32 tsoldflush;  // the old-buffer flush has run once since ts_mir_set

// The work area of the outline projections at the start of the scratchpad.
constexpr int TS_MIR_WORK_BYTES = 16384;

// Area start: the area's mirrors.
void ts_mir_set();
void ts_mir_setf();
void ts_mir_setc();
int ts_check_mir();
int rvGetMirrFlag();
// Per frame, unless paused: chooses the mirror and builds its camera.
void ts_mir_work();
// Selection of a flat mirror: the depth of the choice, 0 none.
u32 ts_fmir_workM();
void ts_cmir_workM(u32 best);
void ts_cmir_hokan(float d);
void ts_fmir_workD();
void ts_cmir_workD();
void ts_make_dum(const float* c, const s16* dst, int men, FVECTOR* out, int count, int stride);
void ts_mir_cameraC(const FVECTOR d, const CAM_WORK* cam, const float* c, float rx, float ry);
void ts_mir_clipVPM(const FVECTOR* v, const float* c, int n);
void ts_mir_screenclipC(IVECTOR* p, int n, float cx, float cy);
// The mirror pass, per frame after tsMainWork.
void rvMirDraw();
void tsDrawMir(int);
void tsDrawMirM();
void tsDrawMirT();
// The surface packet of n vertices with the given PRIM at p (its first
// quadword the END tag); the vertices' three quadwords each follow from
// byte 240.
void ts_mirpack_sub3(u_long128* p, int n, u64 prim);
// Restarts the current packet half without switching.
void tsPathClear();
// Sends the previous frame's OT after the mirror pass (not on its first call
// after ts_mir_set).
void tsPathFlushOld();
void rvMirPushMatrix();
void rvMirPopMatrix();
// An object's mirror-image clip test: 0 inside.
int rvMirClip(float* position);
s32 ts_mirsys_ver(const void* data);
float* ts_fmirver1_scale(const HFMIR* m);
float* ts_cmirver1_scale(const HCMIR* m);
float ts_rot_pai(float a);
float ts_atan2f(float y, float x);
