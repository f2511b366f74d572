// The event-script commands: their record shapes and the five command
// groups with every code's name and record. One definition, read by the
// interpreter and by the script assembler (tools/lib/ptasm).
#pragma once

#include <cstddef>
#include <iterator>

#include "platform/ee/eetypes.h"

// ---- Record shapes. Every record begins with its u16 code = group × 256 +
// index, on a 4-byte boundary; its length is that of its shape.
struct PT32A {
  u16 code;
  s16 ss0;
};
struct PT32B {
  u16 code;
  u16 us0;
};
struct PT64A {
  u16 code;
  s16 ss0, ss1, ss2;
};
struct PT64B {
  u16 code;
  u16 us0;
  s32 si0;
};
struct PT64C {
  u16 code;
  u16 us0;
  float f0;
};
struct PT64D {
  u16 code;
  u8 uc0, uc1;
  s32 si0;
};
struct PT64E {
  u16 code;
  u16 us0;
  u8 uc0, uc1, uc2, uc3;
};
struct PT64F {
  u16 code;
  u8 uc0, uc1;
  float f0;
};
struct PT96A {
  u16 code;
  u16 us0, us1;
  s16 ss0;
  u32 ui0;
};
struct PT96B {
  u16 code;
  u16 us0, us1;
  s16 ss0;
  float f0;
};
struct PT96C {
  u16 code;
  u16 us0;
  u32 ui0, ui1;
};
struct PT96D {
  u16 code;
  u16 us0;
  s32 si0;
  float f0;
};
struct PT96E {
  u16 code;
  u8 uc0, uc1;
  s32 si0;
  u32 ui0;
};
struct PT96F {
  u16 code;
  u8 uc0, uc1;
  float f0;
  u32 ui0;
};
struct PT128A {
  u16 code;
  s16 ss0;
  float f0, f1, f2;
};
struct PT128B {
  u16 code;
  u8 uc0, uc1;
  float f0, f1, f2;
};
struct PT128C {
  u16 code;
  u16 us0, us1;
  s16 ss0;
  u32 ui0;
  s16 ss1, ss2;
};
struct PT160A {
  u16 code;
  u8 uc0, uc1;
  float f0, f1, f2;
  s16 ss0, ss1;
};

// The shapes by number, and the fields after the code of each, in record
// order: what the assembler takes as a command's operands.
enum PtShape : u8 {
  PTS_32A,
  PTS_32B,
  PTS_64A,
  PTS_64B,
  PTS_64C,
  PTS_64D,
  PTS_64E,
  PTS_64F,
  PTS_96A,
  PTS_96B,
  PTS_96C,
  PTS_96D,
  PTS_96E,
  PTS_96F,
  PTS_128A,
  PTS_128B,
  PTS_128C,
  PTS_160A,
  PTS_NUM,
  PTS_NONE = 0xff,  // an empty slot: no record
};

enum PtField : u8 { PTF_U8, PTF_S16, PTF_U16, PTF_S32, PTF_U32, PTF_F32 };

struct PtFieldAt {
  PtField type;
  u8 offset;
};

struct PtShapeInfo {
  const char* name;
  u8 size;
  u8 nfields;
  PtFieldAt fields[8];
};

inline constexpr PtShapeInfo kPtShapes[PTS_NUM] = {
    {"PT32A", 4, 1, {{PTF_S16, 2}}},
    {"PT32B", 4, 1, {{PTF_U16, 2}}},
    {"PT64A", 8, 3, {{PTF_S16, 2}, {PTF_S16, 4}, {PTF_S16, 6}}},
    {"PT64B", 8, 2, {{PTF_U16, 2}, {PTF_S32, 4}}},
    {"PT64C", 8, 2, {{PTF_U16, 2}, {PTF_F32, 4}}},
    {"PT64D", 8, 3, {{PTF_U8, 2}, {PTF_U8, 3}, {PTF_S32, 4}}},
    {"PT64E", 8, 5, {{PTF_U16, 2}, {PTF_U8, 4}, {PTF_U8, 5}, {PTF_U8, 6}, {PTF_U8, 7}}},
    {"PT64F", 8, 3, {{PTF_U8, 2}, {PTF_U8, 3}, {PTF_F32, 4}}},
    {"PT96A", 12, 4, {{PTF_U16, 2}, {PTF_U16, 4}, {PTF_S16, 6}, {PTF_U32, 8}}},
    {"PT96B", 12, 4, {{PTF_U16, 2}, {PTF_U16, 4}, {PTF_S16, 6}, {PTF_F32, 8}}},
    {"PT96C", 12, 3, {{PTF_U16, 2}, {PTF_U32, 4}, {PTF_U32, 8}}},
    {"PT96D", 12, 3, {{PTF_U16, 2}, {PTF_S32, 4}, {PTF_F32, 8}}},
    {"PT96E", 12, 4, {{PTF_U8, 2}, {PTF_U8, 3}, {PTF_S32, 4}, {PTF_U32, 8}}},
    {"PT96F", 12, 4, {{PTF_U8, 2}, {PTF_U8, 3}, {PTF_F32, 4}, {PTF_U32, 8}}},
    {"PT128A", 16, 4, {{PTF_S16, 2}, {PTF_F32, 4}, {PTF_F32, 8}, {PTF_F32, 12}}},
    {"PT128B", 16, 5, {{PTF_U8, 2}, {PTF_U8, 3}, {PTF_F32, 4}, {PTF_F32, 8}, {PTF_F32, 12}}},
    {"PT128C", 16, 6, {{PTF_U16, 2}, {PTF_U16, 4}, {PTF_S16, 6}, {PTF_U32, 8}, {PTF_S16, 12}, {PTF_S16, 14}}},
    {"PT160A",
     20,
     6,
     {{PTF_U8, 2}, {PTF_U8, 3}, {PTF_F32, 4}, {PTF_F32, 8}, {PTF_F32, 12}, {PTF_S16, 16}, {PTF_S16, 18}}},
};

// The records and the shape table agree.
static_assert(sizeof(PT32A) == 4 && sizeof(PT32B) == 4);
static_assert(sizeof(PT64A) == 8 && sizeof(PT64B) == 8 && sizeof(PT64C) == 8 && sizeof(PT64D) == 8);
static_assert(sizeof(PT64E) == 8 && sizeof(PT64F) == 8);
static_assert(sizeof(PT96A) == 12 && sizeof(PT96B) == 12 && sizeof(PT96C) == 12 && sizeof(PT96D) == 12);
static_assert(sizeof(PT96E) == 12 && sizeof(PT96F) == 12);
static_assert(sizeof(PT128A) == 16 && sizeof(PT128B) == 16 && sizeof(PT128C) == 16 && sizeof(PT160A) == 20);
static_assert(offsetof(PT96A, ss0) == kPtShapes[PTS_96A].fields[2].offset);
static_assert(offsetof(PT96A, ui0) == kPtShapes[PTS_96A].fields[3].offset);
static_assert(offsetof(PT64E, uc0) == kPtShapes[PTS_64E].fields[1].offset);
static_assert(offsetof(PT96C, ui0) == kPtShapes[PTS_96C].fields[1].offset);
static_assert(offsetof(PT128C, ss1) == kPtShapes[PTS_128C].fields[4].offset);
static_assert(offsetof(PT160A, ss0) == kPtShapes[PTS_160A].fields[5].offset);

// ---- The commands of each group, in code order: name and record shape.

// clang-format off
// Group 0, flow and actor set-up.
#define TS_PT_SYS_CMDS(X) \
  X(CMD_CALL, 32A)        /* 0x0000 */ \
  X(CMD_END, 32A)         /* 0x0001 */ \
  X(CMD_TIME, 32A)        /* 0x0002 */ \
  X(CMD_SUB, 32A)         /* 0x0003 */ \
  X(CMD_RET, 32A)         /* 0x0004 */ \
  X(CMD_TYPE, 64A)        /* 0x0005 */ \
  X(CMD_POS, 128A)        /* 0x0006 */ \
  X(CMD_ROT, 128A)        /* 0x0007 */ \
  X(CMD_DRAW, 32A)        /* 0x0008 */ \
  X(CMD_JMP, 32A)         /* 0x0009 */ \
  X(CMD_FLAG, 96A)        /* 0x000a */ \
  X(CMD_FLAGJ, 96A)       /* 0x000b */ \
  X(CMD_POS_SPD, 128A)    /* 0x000c */ \
  X(CMD_POS_ACC, 128A)    /* 0x000d */ \
  X(CMD_ROT_SPD, 128A)    /* 0x000e */ \
  X(CMD_ROT_ACC, 128A)    /* 0x000f */ \
  X(CMD_POS_MV, 128B)     /* 0x0010 */ \
  X(CMD_CALLCLR, 32A)     /* 0x0011 */ \
  X(CMD_ROT_MV, 128B)     /* 0x0012 */ \
  X(CMD_TIME_MP, 32A)     /* 0x0013 */ \
  X(CMD_TIME_MF, 32A)     /* 0x0014 */ \
  X(CMD_NLIGHT, 128A)     /* 0x0015 */ \
  X(CMD_LTCOL, 128A)      /* 0x0016 */ \
  X(CMD_AMBIENT, 128A)    /* 0x0017 */ \
  X(CMD_SIZE, 32A)        /* 0x0018 */ \
  X(CMD_MES_DATA, 32A)    /* 0x0019 */ \
  X(CMD_MES_START, 32A)   /* 0x001a */ \
  X(CMD_MES_WINDOW, 32B)  /* 0x001b */ \
  X(CMD_MES_SPD, 32A)     /* 0x001c */ \
  X(CMD_MES_RETA, 32A)    /* 0x001d */ \
  X(CMD_GET_FT, 64A)      /* 0x001e */ \
  X(CMD_POS_MVP, 128B)    /* 0x001f */ \
  X(CMD_ROT_MVP, 128B)    /* 0x0020 */ \
  X(CMD_SCALE, 64C)       /* 0x0021 */ \
  X(CMD_POS_SPD1, 64C)    /* 0x0022 */ \
  X(CMD_ROT_SPD1, 64C)    /* 0x0023 */ \
  X(CMD_LIGHT_NO, 32A)    /* 0x0024 */ \
  X(CMD_LIGHT_SW, 64A)    /* 0x0025 */ \
  X(CMD_LTCOL_SPD, 128A)  /* 0x0026 */ \
  X(CMD_LTCOL_ACC, 128A)  /* 0x0027 */ \
  X(CMD_LTCOL_MV, 128B)   /* 0x0028 */ \
  X(CMD_LTCOL_MVP, 128B)  /* 0x0029 */ \
  X(CMD_LTCOL_SPD1, 64C)  /* 0x002a */ \
  X(CMD_LTROT_SPD, 128A)  /* 0x002b */ \
  X(CMD_LTROT_ACC, 128A)  /* 0x002c */ \
  X(CMD_LTROT_MV, 128B)   /* 0x002d */ \
  X(CMD_LTROT_MVP, 128B)  /* 0x002e */ \
  X(CMD_LTROT_SPD1, 64C)  /* 0x002f */ \
  X(CMD_EFFECT, 64A)      /* 0x0030 */ \
  X(CMD_COL, 64E)         /* 0x0031 */ \
  X(CMD_COL_IN, 64E)      /* 0x0032 */ \
  X(CMD_COL_OUT, 64E)     /* 0x0033 */ \
  X(CMD_POS_CP, 128A)     /* 0x0034 */ \
  X(CMD_ROT_CP, 128A)     /* 0x0035 */ \
  X(CMD_POS_MVPC, 160A)   /* 0x0036 */ \
  X(CMD_LTROT, 128A)      /* 0x0037 */ \
  X(CMD_WQMODE, 32A)      /* 0x0038 */ \
  X(CMD_POS_CPT, 160A)    /* 0x0039 */ \
  X(CMD_IDSET, 32A)       /* 0x003a */ \
  X(CMD_CHRSET, 32A)      /* 0x003b */ \
  X(CMD_EXIT, 32A)        /* 0x003c */ \
  X(CMD_ACOL, 64E)        /* 0x003d */ \
  X(CMD_ACOL_IN, 64E)     /* 0x003e */ \
  X(CMD_ACOL_OUT, 64E)    /* 0x003f */ \
  X(CMD_ECONT, 64A)       /* 0x0040 */ \
  X(CMD_XFADE, 32B)       /* 0x0041 */ \
  X(CMD_XFADE_W, 32A)     /* 0x0042 */ \
  X(CMD_POS_MH, 160A)     /* 0x0043 */ \
  X(CMD_ROT_MH, 160A)     /* 0x0044 */ \
  X(CMD_POS_MHP, 160A)    /* 0x0045 */ \
  X(CMD_ROT_MHP, 160A)    /* 0x0046 */ \
  X(CMD_MK_MAT, 32A)      /* 0x0047 */ \
  X(CMD_POS_CPM, 128A)    /* 0x0048 */ \
  X(CMD_CPY_FT, 32A)      /* 0x0049 */ \
  X(CMD_TIME_FT, 32A)     /* 0x004a */ \
  X(CMD_LOOPS, 64A)       /* 0x004b */ \
  X(CMD_BGMODE, 64A)      /* 0x004c */ \
  X(CMD_FOGNEAR, 64B)     /* 0x004d */ \
  X(CMD_FOGFAR, 64B)      /* 0x004e */ \
  X(CMD_PTNEXT, 64A)      /* 0x004f */ \
  X(CMD_WQWAVE, 32A)      /* 0x0050 */

// Group 1, motion.
#define TS_PT_MOT_CMDS(X) \
  X(CMD_MOT_PLAY, 64A)   /* 0x0100 */ \
  X(CMD_MOT_WAIT, 32B)   /* 0x0101 */ \
  X(CMD_MIME_SET, 32A)   /* 0x0102 */ \
  X(CMD_LIPS, 32A)       /* 0x0103 */ \
  X(CMD_MOT_PLAYS, 64A)  /* 0x0104 */ \
  X(CMD_MOT_CLIP, 32B)   /* 0x0105 */ \
  X(CMD_MOT_LINE, 32B)   /* 0x0106 */ \
  X(CMD_LP_DATA, 32A)    /* 0x0107 */

// Group 2, the event camera.
#define TS_PT_CAM_CMDS(X) \
  X(CMD_CAM_POS, 128A)     /* 0x0200 */ \
  X(CMD_CAM_WORK, 32B)     /* 0x0201 */ \
  X(CMD_CAM_HOLD, 32B)     /* 0x0202 */ \
  X(CMD_CAM_VEC, 128A)     /* 0x0203 */ \
  X(CMD_CAM_MAT, 128A)     /* 0x0204 */ \
  X(CMD_INTE_HOLD, 32B)    /* 0x0205 */ \
  X(CMD_INTE_VEC, 128A)    /* 0x0206 */ \
  X(CMD_INTE_MAT, 128A)    /* 0x0207 */ \
  X(CMD_CAM_SPD, 128A)     /* 0x0208 */ \
  X(CMD_CAM_ACC, 128A)     /* 0x0209 */ \
  X(CMD_INTE_POS, 128A)    /* 0x020a */ \
  X(CMD_INTE_SPD, 128A)    /* 0x020b */ \
  X(CMD_INTE_ACC, 128A)    /* 0x020c */ \
  X(CMD_ANG_SET, 128A)     /* 0x020d */ \
  X(CMD_ANG_SPD, 128A)     /* 0x020e */ \
  X(CMD_ANG_ACC, 128A)     /* 0x020f */ \
  X(CMD_LEN_SET, 64C)      /* 0x0210 */ \
  X(CMD_LEN_SPD, 64C)      /* 0x0211 */ \
  X(CMD_LEN_ACC, 64C)      /* 0x0212 */ \
  X(CMD_CAM_MATG, 32A)     /* 0x0213 */ \
  X(CMD_ICAM_MATG, 32A)    /* 0x0214 */ \
  X(CMD_CAM_MVP, 128B)     /* 0x0215 */ \
  X(CMD_ICAM_MVP, 128B)    /* 0x0216 */ \
  X(CMD_CAM_VECG, 32A)     /* 0x0217 */ \
  X(CMD_ICAM_VECG, 32A)    /* 0x0218 */ \
  X(CMD_CAM_LRSET, 128A)   /* 0x0219 */ \
  X(CMD_CAM_LRSPD, 128A)   /* 0x021a */ \
  X(CMD_CAM_LRACC, 128A)   /* 0x021b */ \
  X(CMD_CAM_LRMVP, 128B)   /* 0x021c */ \
  X(CMD_ICAM_LRSET, 128A)  /* 0x021d */ \
  X(CMD_ICAM_LRSPD, 128A)  /* 0x021e */ \
  X(CMD_ICAM_LRACC, 128A)  /* 0x021f */ \
  X(CMD_ICAM_LRMVP, 128B)  /* 0x0220 */ \
  X(CMD_CAM_LRMV, 128B)    /* 0x0221 */ \
  X(CMD_ICAM_LRMV, 128B)   /* 0x0222 */ \
  X(CMD_CAM_MV, 128B)      /* 0x0223 */ \
  X(CMD_ICAM_MV, 128B)     /* 0x0224 */ \
  X(CMD_ANG_MV, 128B)      /* 0x0225 */ \
  X(CMD_ANG_MVP, 128B)     /* 0x0226 */ \
  X(CMD_CAM_SPD1, 64C)     /* 0x0227 */ \
  X(CMD_ICAM_SPD1, 64C)    /* 0x0228 */ \
  X(CMD_CAM_LRSPD1, 64C)   /* 0x0229 */ \
  X(CMD_ICAM_LRSPD1, 64C)  /* 0x022a */ \
  X(CMD_ANG_SPD1, 64C)     /* 0x022b */ \
  X(CMD_CAMDATA, 32A)      /* 0x022c */ \
  X(CMD_LEN_MVP, 64F)      /* 0x022d */ \
  X(CMD_LEN_MV, 64F)       /* 0x022e */ \
  X(CMD_PROJ_SET, 64C)     /* 0x022f */ \
  X(CMD_PROJ_SPD, 64C)     /* 0x0230 */ \
  X(CMD_PROJ_ACC, 64C)     /* 0x0231 */ \
  X(CMD_PROJ_MVP, 64F)     /* 0x0232 */ \
  X(CMD_PROJ_MV, 64F)      /* 0x0233 */ \
  X(CMD_CAM_MHP, 160A)     /* 0x0234 */ \
  X(CMD_ICAM_MHP, 160A)    /* 0x0235 */ \
  X(CMD_CAM_LRMHP, 160A)   /* 0x0236 */ \
  X(CMD_ICAM_LRMHP, 160A)  /* 0x0237 */ \
  X(CMD_CAM_LRMH, 160A)    /* 0x0238 */ \
  X(CMD_ICAM_LRMH, 160A)   /* 0x0239 */ \
  X(CMD_CAM_MH, 160A)      /* 0x023a */ \
  X(CMD_ICAM_MH, 160A)     /* 0x023b */ \
  X(CMD_ANG_MH, 160A)      /* 0x023c */ \
  X(CMD_ANG_MHP, 160A)     /* 0x023d */

// Group 3, the hero and the routes. CMD_K_STRT and CMD_K_STSW are trigger
// records: a route trigger (PT96A) and a switch trigger (PT64A).
#define TS_PT_PW2_CMDS(X) \
  X(CMD_K_RTDATA, 32A)  /* 0x0300 */ \
  X(CMD_K_RTPOS, 64B)   /* 0x0301 */ \
  X(CMD_K_RTSPD, 32A)   /* 0x0302 */ \
  X(CMD_K_RTACC, 32A)   /* 0x0303 */ \
  X(CMD_K_RTOFF, 32A)   /* 0x0304 */ \
  X(CMD_K_RTMV, 64D)    /* 0x0305 */ \
  X(CMD_K_RTMVP, 64D)   /* 0x0306 */ \
  X(CMD_K_STRT, 96A)    /* 0x0307 */ \
  X(CMD_K_STSW, 64A)    /* 0x0308 */ \
  X(CMD_K_RTWAIT, 96A)  /* 0x0309 */ \
  X(CMD_K_COPY, 32A)    /* 0x030a */ \
  X(CMD_K_CAMCAT, 32A)  /* 0x030b */ \
  X(CMD_K_CAMREL, 32A)  /* 0x030c */ \
  X(CMD_K_W2RT, 64B)    /* 0x030d */ \
  X(CMD_K_RT2W, 32A)    /* 0x030e */ \
  X(CMD_K_GAMEJ, 64A)   /* 0x030f */ \
  X(CMD_K_GAMER, 32A)   /* 0x0310 */ \
  X(CMD_K_BACK, 64B)    /* 0x0311 */ \
  X(CMD_K_POSJ, 96B)    /* 0x0312 */ \
  X(CMD_K_KEY, 64B)     /* 0x0313 */ \
  X(CMD_K_RTJMP, 128C)  /* 0x0314 */ \
  X(CMD_K_CENT, 32B)    /* 0x0315 */ \
  X(CMD_K_KEYJ, 96A)    /* 0x0316 */ \
  X(CMD_K_JUMP, 96D)    /* 0x0317 */ \
  X(CMD_K_SHADOW, 64C)  /* 0x0318 */ \
  X(CMD_K_STSW2, 64A)   /* 0x0319 */ \
  X(CMD_K_MIR, 32B)     /* 0x031a */ \
  X(CMD_K_MESP, 64A)    /* 0x031b */ \
  X(CMD_K_MIRN, 32B)    /* 0x031c */ \
  X(CMD_K_BACKV, 32B)   /* 0x031d */

// Group 4, sound. CMD_PTSEV is an empty slot.
#define TS_PT_SND_CMDS(X) \
  X(CMD_PTVOICE, 32A)    /* 0x0400 */ \
  X(CMD_PTSE, 64B)       /* 0x0401 */ \
  X(CMD_VC_DATA, 32A)    /* 0x0402 */ \
  X(CMD_PTSELP, 64B)     /* 0x0403 */ \
  X(CMD_PTSELPOFF, 64B)  /* 0x0404 */ \
  X(CMD_PTABGM, 32A)     /* 0x0405 */ \
  X(CMD_PTNBGM, 32A)     /* 0x0406 */ \
  X(CMD_SPITSET, 96E)    /* 0x0407 */ \
  X(CMD_SPITMV, 96E)     /* 0x0408 */ \
  X(CMD_SPITMVP, 96E)    /* 0x0409 */ \
  X(CMD_SVOLSET, 96F)    /* 0x040a */ \
  X(CMD_SVOLMV, 96F)     /* 0x040b */ \
  X(CMD_SVOLMVP, 96F)    /* 0x040c */ \
  X(CMD_PTSEV, NONE)     /* 0x040d */

// clang-format on

#define TS_PT_ENUM(name, shape) name,
enum TsPtSysCode : u16 { TS_PT_SYS_CMDS(TS_PT_ENUM) CMD_PSYS_NUM };
enum TsPtMotCode : u16 { CMD_PMOT_BASE_ = 0x0100 - 1, TS_PT_MOT_CMDS(TS_PT_ENUM) CMD_PMOT_NUM };
enum TsPtCamCode : u16 { CMD_PCAM_BASE_ = 0x0200 - 1, TS_PT_CAM_CMDS(TS_PT_ENUM) CMD_PCAM_NUM };
enum TsPtPw2Code : u16 { CMD_PPW2_BASE_ = 0x0300 - 1, TS_PT_PW2_CMDS(TS_PT_ENUM) CMD_PPW2_NUM };
enum TsPtSndCode : u16 { CMD_PSND_BASE_ = 0x0400 - 1, TS_PT_SND_CMDS(TS_PT_ENUM) CMD_PSND_NUM };
#undef TS_PT_ENUM

struct PtCmdInfo {
  const char* name;
  u8 shape;  // PtShape; PTS_NONE for an empty slot
};

#define TS_PT_INFO(name, shape) {#name, PTS_##shape},
inline constexpr PtCmdInfo kPtSysCmds[] = {TS_PT_SYS_CMDS(TS_PT_INFO)};
inline constexpr PtCmdInfo kPtMotCmds[] = {TS_PT_MOT_CMDS(TS_PT_INFO)};
inline constexpr PtCmdInfo kPtCamCmds[] = {TS_PT_CAM_CMDS(TS_PT_INFO)};
inline constexpr PtCmdInfo kPtPw2Cmds[] = {TS_PT_PW2_CMDS(TS_PT_INFO)};
inline constexpr PtCmdInfo kPtSndCmds[] = {TS_PT_SND_CMDS(TS_PT_INFO)};
#undef TS_PT_INFO

struct PtCmdGroup {
  const PtCmdInfo* cmds;
  int count;
};
constexpr int PT_GROUPS = 5;
inline constexpr PtCmdGroup kPtCmdGroups[PT_GROUPS] = {
    {kPtSysCmds, static_cast<int>(std::size(kPtSysCmds))}, {kPtMotCmds, static_cast<int>(std::size(kPtMotCmds))},
    {kPtCamCmds, static_cast<int>(std::size(kPtCamCmds))}, {kPtPw2Cmds, static_cast<int>(std::size(kPtPw2Cmds))},
    {kPtSndCmds, static_cast<int>(std::size(kPtSndCmds))},
};
static_assert(CMD_PSYS_NUM == 81 && CMD_PMOT_NUM == 264 && CMD_PCAM_NUM == 574 && CMD_PPW2_NUM == 798);
static_assert(CMD_PSND_NUM == 1038);

// Operand values of the hero commands, known to the assembler by name:
// CMD_K_KEY's kind, CMD_K_POSJ's test, CMD_K_JUMP's sound, CMD_K_BACKV's
// facing.
enum PtKeyKind { PTKEY_TRG, PTKEY_LVL, PTKEY_SYS };
enum PtPosjTest { PTPOSJ_G, PTPOSJ_GE, PTPOSJ_E, PTPOSJ_LE, PTPOSJ_L, PTPOSJ_NE };
enum PtJumpKind { PTJMP_NON, PTJMP_JMP, PTJMP_WAH };
enum PtBackFacing { PBACKV_R, PBACKV_L, PBACKV_D, PBACKV_U };

struct PtOperandName {
  const char* name;
  s32 value;
};
#define TS_PT_OPERAND(n) \
  { #n, n }
inline constexpr PtOperandName kPtOperandNames[] = {
    TS_PT_OPERAND(PTKEY_TRG), TS_PT_OPERAND(PTKEY_LVL), TS_PT_OPERAND(PTKEY_SYS), TS_PT_OPERAND(PTPOSJ_G),
    TS_PT_OPERAND(PTPOSJ_GE), TS_PT_OPERAND(PTPOSJ_E),  TS_PT_OPERAND(PTPOSJ_LE), TS_PT_OPERAND(PTPOSJ_L),
    TS_PT_OPERAND(PTPOSJ_NE), TS_PT_OPERAND(PTJMP_NON), TS_PT_OPERAND(PTJMP_JMP), TS_PT_OPERAND(PTJMP_WAH),
    TS_PT_OPERAND(PBACKV_R),  TS_PT_OPERAND(PBACKV_L),  TS_PT_OPERAND(PBACKV_D),  TS_PT_OPERAND(PBACKV_U),
};
#undef TS_PT_OPERAND

// The command of a code, or null for a code of no group, past its group or
// in an empty slot.
constexpr const PtCmdInfo* pt_cmd_info(u32 code) {
  const u32 group = code >> 8, index = code & 0xff;
  if (group >= PT_GROUPS || index >= static_cast<u32>(kPtCmdGroups[group].count)) return nullptr;
  if (kPtCmdGroups[group].cmds[index].shape == PTS_NONE) return nullptr;
  return &kPtCmdGroups[group].cmds[index];
}

// The record length of a code; 0 for an unknown one.
constexpr int pt_cmd_size(u32 code) {
  const u32 group = code >> 8, index = code & 0xff;
  if (group >= PT_GROUPS || index >= static_cast<u32>(kPtCmdGroups[group].count)) return 0;
  const u8 shape = kPtCmdGroups[group].cmds[index].shape;
  return shape == PTS_NONE ? 0 : kPtShapes[shape].size;
}

static_assert(pt_cmd_size(CMD_FLAGJ) == 12 && pt_cmd_size(CMD_POS_MVPC) == 20 && pt_cmd_size(CMD_K_RTJMP) == 16);
static_assert(pt_cmd_size(CMD_K_STRT) == 12 && pt_cmd_size(CMD_SVOLMV) == 12 && pt_cmd_size(CMD_PTSEV) == 0);
static_assert(pt_cmd_size(0x0051) == 0 && pt_cmd_size(0x0500) == 0);
