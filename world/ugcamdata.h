// The camera triggers' parameter records of the placement data (tables
// misc_cam00 to misc_cam02 of TEKI_DATA), shared with the tools' writer.
// Tables follow each other at any even offset, so the vectors are plain
// float arrays (x, y, z, w).
#pragma once

#include <cstddef>

#include "stage/ugdata.h"

// Single-stage camera (type 0x3000).
struct MISC_CAM00 {
  ZAKO_BORN zgene;  // bake and nbake are read
  float pos[4];     // first camera position
  float ang[4];     // first camera angles
  float posdiv[4];  // position divisors
  float angdiv[4];  // angle divisors
  float ofs[4];     // job 1's offset
  s32 mode;         // 5 job 1, 2 job 2, 6 job 3; others keep the job
  s32 index;        // the partner's placement id (low 16 bits)
  s32 set;          // copy bits and the camera's camSetFlag
  s32 pad2;
  float retdiv0;  // hand-back time; 0 means 16
  float pcodiv;
  float acodiv;
  float pad4;
};
static_assert(sizeof(MISC_CAM00) == 128);
static_assert(offsetof(MISC_CAM00, pos) == 16);
static_assert(offsetof(MISC_CAM00, ofs) == 80);
static_assert(offsetof(MISC_CAM00, mode) == 96);
static_assert(offsetof(MISC_CAM00, retdiv0) == 112);

// Two-stage camera (type 0x3001).
struct MISC_CAM01 {
  ZAKO_BORN zgene;
  float fpos[4], fang[4], fofs[4];  // the first camera
  float tpos[4], tang[4], tofs[4];  // the target camera
  float pdiv[4], adiv[4];           // position and angle divisors
  float fdir[4], tdir[4];           // first and target direction offsets, degrees
  float retdiv;                     // hand-back time; 0 means 16
  s32 mode;                         // 2, 5, 6, 17 or 18; others keep the job
  s32 index;
  s32 set;
  s32 time0;  // frame from which jobs 1, 2 and 18 run their framing
  s32 time1;  // frames of the move into the first camera
  s32 time2;  // frame at which the offset drift starts
  s32 time3;  // frames of the offset drift
};
static_assert(sizeof(MISC_CAM01) == 208);
static_assert(offsetof(MISC_CAM01, pdiv) == 112);
static_assert(offsetof(MISC_CAM01, tdir) == 160);
static_assert(offsetof(MISC_CAM01, retdiv) == 176);
static_assert(offsetof(MISC_CAM01, time0) == 192);

// Three-stage camera (type 0x3002).
struct MISC_CAM02 {
  ZAKO_BORN zgene;
  float fpos[4], fang[4], fofs[4];
  float tpos[4], tang[4], tofs[4];
  float pdiv[4], adiv[4];
  float fdir[4], tdir[4];
  float cpos[4], cang[4];  // stored only
  float cofs[4], cdir[4];  // the third stage
  float retdiv;
  s32 mode;  // 2, 5, 6, 17, 18, 20 or 24; others keep the job
  s32 index;
  s32 set;
  s32 time0;  // wait before the first move
  s32 time1;  // frames of the first move
  s32 time2;  // frame of the second stage
  s32 time3;  // frames of the second drift
  s32 time4;  // frame of the third stage
  s32 time5;  // frames of the third drift
  s32 time6, time7;
};
static_assert(sizeof(MISC_CAM02) == 288);
static_assert(offsetof(MISC_CAM02, cpos) == 176);
static_assert(offsetof(MISC_CAM02, cdir) == 224);
static_assert(offsetof(MISC_CAM02, retdiv) == 240);
static_assert(offsetof(MISC_CAM02, time0) == 256);
static_assert(offsetof(MISC_CAM02, time7) == 284);

// Copy bits of a trigger's set word.
enum : s32 {
  // Single-stage.
  MCAM0_FANG = 0x1,
  MCAM0_FPOS = 0x2,
  MCAM0_POSDIV = 0x4,
  MCAM0_ANGDIV = 0x8,
  MCAM0_OFS = 0x10,
  // Two- and three-stage.
  MCAM_FPOS = 0x100,
  MCAM_FANG = 0x200,
  MCAM_FOFS = 0x400,
  MCAM_TPOS = 0x800,
  MCAM_TANG = 0x1000,
  MCAM_TOFS = 0x2000,
  MCAM_PDIV = 0x4000,
  MCAM_ADIV = 0x8000,
  MCAM_FDIR = 0x10000,
  MCAM_TDIR = 0x20000,
  // Three-stage only.
  MCAM_CPOS = 0x40000,
  MCAM_CANG = 0x80000,
  MCAM_COFS = 0x100000,
  MCAM_CDIR = 0x200000,
};

// Trigger types of family 3.
enum : s16 { MCAM_TYPE0 = 0x3000, MCAM_TYPE1 = 0x3001, MCAM_TYPE2 = 0x3002 };
