// The boss group's frame: its object types and the dispatcher of family 7,
// the hooks of the stage start, the area start and the frame, the boss HUD,
// object slots with their work records, the group's random generator and
// the loaders of host files and textures.
#pragma once

#include "platform/vu/libvu0.h"
#include "render/sfxobj.h"
#include "world/objwork.h"

// Object types of family 7 (stat1).
enum {
  dvBOSS_NULL,
  dvBOSS_02,
  dvBOSS_02_BUNSIN,
  dvBOSS_03,
  dvBOSS_06,
  dvBOSS_06_MIST_BALL,
  dvB2_EFF,
  dvBOSS_GIMM,
  dvBOSS_01,
  dvBOSS_01_ATK_TOP,
  dvBOSS_04,
  dvBOOST_RING,
  dvATTACK_NUT,
  dvBOARD_ZAZ,
  dvBMYU_PA,
  dvATTACK_ICE,
  dvBOSS_07,
  dvB7_BIT,
  dvZAKO_BALLOON,
  dvBOSS_08,
  dvITEM,
  dvZAKO_DOV,
  dvZAKO_DOV2,
  dvZAKO_DOV2_PA,
  dvSOUND,
  dvZAKO_OBAKE,
  DV_OBJ_TYPES
};
static_assert(dvZAKO_OBAKE == 25);

constexpr s16 DV_FAMILY = 7;

namespace dvgbl {
// The step function of each type by stat1; row 0 is empty.
extern void (*const ObjJTbl[DV_OBJ_TYPES])(OBJWORK*);
}  // namespace dvgbl

// The HUD plate's texture: base 9792, width 6, 4-bit indexed, 512 x 256,
// RGBA, modulate, its 32-bit palette at 10182 loaded with it; the plate
// samples 384 x 56 texels from (0, 160).
constexpr u64 DV_HUD_PLATE_TEX0 = 0x2004f8c62541a640ull;
constexpr int DV_HUD_PLATE_TBP = 9792, DV_HUD_PLATE_TBW = 6, DV_HUD_PLATE_CBP = 10182;
constexpr int DV_HUD_PLATE_U = 0, DV_HUD_PLATE_V = 160, DV_HUD_PLATE_W = 384, DV_HUD_PLATE_H = 56;
// The boss HUD shows on stages 21 to 29.
constexpr int DV_HUD_FIRST_STAGE = 21, DV_HUD_LAST_STAGE = 29;

extern u32 dv_g_rand;
// The boss HUD's layout, adjustable from pad 2 during development.
extern FVECTOR dv_g_mpos;     // gauge position
extern FVECTOR dv_g_mrot;     // gauge rotation; the gauge writes its spin into y
extern float dv_g_len;        // gauge length
extern float dv_g_wid;        // radius of the inner prism
extern float dv_g_dd;         // how much wider the outer prism is
extern int dv_g_px, dv_g_py;  // screen position of the HUD plate

void dvInitRand(int seed);
// 0 to 32766.
int dvGetRand();

// Family 7's row of the family table: runs the type's step; a stat1 outside
// 1 to 25 is not run.
void dvObjFunc(OBJWORK* objw);
void dv_InitGbl();
void WhichStageSet(int vsn);
void dv_InitGblArea();
// The boss of a boss stage and the special enemies of areas 0x40a and 0x605.
void WhichBossSet(int vsn);
void dv_MainGbl();
void dv_GblDrawScreen();
void dv_GblBoss04CalledByPirwen(FVECTOR* kspd);

// A cleared pool slot, with a zero-filled work block of size bytes on Work
// (none for size 0); null when no slot or no block can be had.
OBJWORK* dvGetObjworkMem(int size);
// A zero-filled block; null for size 0 or when none can be had.
void* dvGetWorkMem(int size);
void dvDeleteObjwork(OBJWORK* objw);

// Reads the host file fnam whole into buf (at most buf_size bytes) or, when
// buf is null, into a new main-buffer block; the data's address, or -1 the
// file does not open, -2 no block, -3 the read fails or the file is larger
// than buf_size. The file is always closed; a block made here is released
// again on failure. Nothing is printed.
int dvReadFile(char* fnam, void* buf, int buf_size);
// The texture-table index of the host picture fnam, or -1.
int dvLoadTexture(char* fnam);
// Model no of the stage's model data with clipping off and action 1
// (interpolated) set; null when the stage has none.
SFXOBJ* dvGetSfxModel(int no);
// The texture held in effect texture slot i_tex.
int dvLoadTexture2(int i_tex);
