// VPA animation of the map: the byte-coded programs of the area's animation
// set and of the background layers' rotations, and their interpreter.
//
// A program is a run of 32-bit words: a command code (0 to 26, the table
// read_animetbl) and its operands. It runs on frames where bit 0x1 of the
// record's flag is set, from the start, after a wait has run out, and never
// after VPA_END.
#pragma once

#include "platform/ee/memory.h"
#include "render/vpm.h"

// ANMINFO flag bits.
enum : u32 {
  VPA_FG_RUN = 0x1,
  VPA_FG_HIDE = 0x2,
  VPA_FG_VCLR = 0x4,
  VPA_FG_VCLG = 0x8,
  VPA_FG_VCLB = 0x10,
  VPA_FG_SCLX = 0x20,
  VPA_FG_SCLY = 0x40,
  VPA_FG_SCLZ = 0x80,
  VPA_FG_CAMY = 0x100,
};

// The command codes.
enum {
  VPA_END,
  VPA_JMP,
  VPA_PAT,
  VPA_TIME,
  VPA_DRAW,
  VPA_VCL,
  VPA_VCLR,
  VPA_VCLG,
  VPA_VCLB,
  VPA_SCL,
  VPA_SCLX,
  VPA_SCLY,
  VPA_SCLZ,
  VPA_SCLS,
  VPA_SCLSX,
  VPA_SCLSY,
  VPA_SCLSZ,
  VPA_ROT,
  VPA_ROTX,
  VPA_ROTY,
  VPA_ROTS,
  VPA_ROTSX,
  VPA_ROTSY,
  VPA_ROTA,
  VPA_ROTAX,
  VPA_ROTAY,
  VPA_CAMY,
  VPA_CMDNUM
};

// One running animation.
struct ANMINFO {
  u32 flag;
  s32 draw;                 // 0 plain; 0x1 vertex colour in use; 0x2 scaled
  s32 time;                 // frames left to wait
  EEPtr<u_long128> dmatag;  // the current pattern's tag
  EEPtr<u32> code;          // the program counter
  u32 npos;
  EEPtr<u_long128> pos;  // position records
  EEPtr<u32> blk;        // block entries
  float scalex, scaley, scalez;
  float scsx, scsy, scsz;
  float vcolr, vcolg, vcolb;
  float vcsr, vcsg, vcsb;
  s32 rotx, rotsx, rotax;
  s32 roty, rotsy, rotay;
};
static_assert(sizeof(ANMINFO) == 104);
static_assert(offsetof(ANMINFO, scalex) == 32);
static_assert(offsetof(ANMINFO, rotx) == 80);

// Commands a record may execute in one frame: a program that loops without
// a wait pauses there to the next frame (with a console line) instead of
// never returning.
constexpr int VPA_STEP_LIMIT = 4096;

using VPACMD = void (*)(ANMINFO*);
extern const VPACMD read_animetbl[VPA_CMDNUM];

extern EEPtr<ANMINFO> tsi_anm;  // the set's records; null when none

// Sets up the records of the set at infovpa (infovpa_size bytes): a table or
// a record outside those bytes leaves the set without animations or the
// record stopped, with a console line.
void ts_anmVPA_init();
// Sets up one record from the data at base (TS_NONE: a stopped record),
// *off (masked) giving the animation record; _M reads 4-byte block entries,
// _M1 8-byte ones.
void ts_anmVPA_init_M(ANMINFO* a, u32 base, const u32* off, u_long128* tag);
void ts_anmVPA_init_M1(ANMINFO* a, u32 base, const u32* off, u_long128* tag);
// Scale 1; speeds, colours and rotations 0.
void ts_anmVPA_init_s(ANMINFO* a);
// One frame of the set's records: a program that would be read outside the
// set ends there.
void ts_anmVPA_work();
// One frame of one animation.
void ts_anmVPA_work_M(ANMINFO* a);
void vcolscale_flag(ANMINFO* a, u32 bit, float value);
void ts_anmVPA_draw();
// The parts of a set with 8-byte (_M1) or 4-byte (_M) block entries.
void ts_anmVPA_draw_M1();
void ts_anmVPA_draw_M();
// 1 when block b is among the listed blocks of VpmInfo this frame.
int check_vpmblock(u32 b);
// Loads ts_vu1_vpa (draw 0) or ts_vu1_vpa_v (1 to 3) when the record's draw
// mode differs from prev; returns the record's mode.
int vpa_mpg(ANMINFO* a, int prev);
// The world-to-screen matrix and the double buffer, once per frame's first
// visible part.
void vpa_dbmpg();
// The per-animation attributes: rotation to 908, colour to 943, scale and
// depth to 944, MSCAL 2.
void vpa_vcolscale(ANMINFO* a);
