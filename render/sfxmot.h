// The motion system: a model object's skeleton of joints, its base
// coordinate and four motion blocks that play the actions of its motion
// container, raw (a key per frame) or as keyframes.
#pragma once

#include <cstddef>

#include "platform/ee/memory.h"
#include "platform/vu/libvu0.h"
#include "render/sfxdata.h"

struct tagSFXOBJ;

constexpr int SFX_COORD_MAX = 64;  // joints of one motion
constexpr int SFX_MBLOCK_NUM = 4;
constexpr int SFX_ACTTBL_ROWS = 128;  // rows of DfMot

// Block types.
enum {
  MB_FREE = 0,
  MB_BASE = 1,      // plays the current action
  MB_FADE = 2,      // a base action fading out
  MB_MIX = 3,       // a mixed action
  MB_MIX_FADE = 4,  // a mixed action fading out, freed with a finished fade
  MB_WORLD_IP = 5,  // world-space interpolation
};

// The end state of the base action after an evaluation.
enum { SFX_END_RUNNING = 0, SFX_END_STOPPED = 1, SFX_END_LOOPED = 2 };

// One joint, or the base coordinate.
struct tagCOORD {
  FVECTOR Rot;            // angles x, y, z (the base's)
  FVECTOR Trans;          // translation, w 1 (the base's position)
  FMATRIX Mtx;            // joint: local matrix after decoding, then its world matrix; base: the base matrix
  FMATRIX MtxSav;         // world matrix kept for world-space interpolation
  float WipCnt;           // frames of world-space interpolation left
  EEPtr<tagCOORD> Super;  // parent joint, 0 for a root
  s32 Flag;               // joint: 1 once composed this evaluation; base: -1 when the matrix was given
};
typedef tagCOORD COORD;
static_assert(sizeof(COORD) == 176 && offsetof(COORD, WipCnt) == 160);

struct tagMBLOCK {
  float MotionCnt;     // frame position
  float MotionEndCnt;  // frames, minus 1 when stopping; 0 for one frame or none
  float CntSpeed;      // frames per evaluation
  float Weight;
  float TargetWeight;
  float InCnt, OutCnt;  // fade lengths; a fading block's OutCnt counts down
  u64 OnFlag;           // joint mask
  EEPtr<ACT_HEADER> pAct;
  s16 StopFlag;  // nonzero: stops at its end; 0 loops
  s16 Type;
  s16 SyncFlag;  // blocks of one nonzero group keep their relative phase
  s16 InMode, OutMode;
};
typedef tagMBLOCK MBLOCK;
static_assert(sizeof(MBLOCK) == 56 && offsetof(MBLOCK, OnFlag) == 32 && offsetof(MBLOCK, Type) == 46);

// One row of an action table, by action number.
struct tagACTTBL {
  s16 mot;  // the action entry to play
  s16 stopflag, sync, incnt, outcnt, inmode, outmode;
  u64 onflag;
};
typedef tagACTTBL ACTTBL;
static_assert(sizeof(ACTTBL) == 24);

struct tagMOTION {
  EEPtr<u32> ActAdrs;  // the motion container
  float SubScale;
  s16 ActNum;               // the current action: 1 to ActNumMax - 1
  s16 ActNumMax;            // the container's entry count
  EEPtr<COORD> pBaseCoord;  // shared by every record of a model object
  EEPtr<COORD> pCoord;      // CoordNum joints behind the base coordinate
  EEPtr<SFXCOORDINF> pInf;  // the joint set-up
  EEPtr<float> pItr;        // default translations, four floats per joint
  EEPtr<float> pItrW;       // pivots, four floats per joint
  s16 CoordNum;
  s16 BaseIndex;
  s16 BaseMixIndex;
  s16 IpIndex;
  s16 IpMixIndex;
  float IpWeight[SFX_COORD_MAX];
  EEPtr<ACTTBL> pActtbl;
  MBLOCK Mb[SFX_MBLOCK_NUM];
  s16 EndFlag;
};
typedef tagMOTION MOTION;
static_assert(offsetof(MOTION, CoordNum) == 32 && offsetof(MOTION, pActtbl) == 300 && offsetof(MOTION, Mb) == 304);
static_assert(sizeof(MOTION) == 536);

extern ACTTBL DfMot[SFX_ACTTBL_ROWS];

// Per joint, rebuilt at each draw: local to screen, local to view, the view
// matrix of the specular pass, light directions in joint space and the skin
// matrices.
extern FMATRIX SfxLsMtx[SFX_COORD_MAX];
extern FMATRIX SfxLvMtx[SFX_COORD_MAX];
extern FMATRIX SfxLvSpecMtx[SFX_COORD_MAX];
extern FMATRIX SfxLcLightMtx[SFX_COORD_MAX];
extern FMATRIX SfxSkinMtx[SFX_COORD_MAX];

// The scratchpad buffers of the decoded local matrices: the base action's
// and a fading action's.
FMATRIX* SfxDecodeBuff();
FMATRIX* SfxDecodeBuffIp();

// Set-up. Both return the bytes used from DataBuff.
int SetSfxAct(u_long128* DataBuff, tagSFXOBJ* pObj, u_long128* ActAdrs);
int SetSfxActSimple(u_long128* DataBuff, tagSFXOBJ* pObj);
void InitSfxCoord(MOTION* m, short* pInf, COORD* pCoord);
void InitCoord(MOTION* m, int* pInf, int* pItr, int* pItrW, COORD* pCoord);
void LinkActTbl(MOTION* m, ACTTBL* pActtbl);

// Starts on the motion of GetActiveSfx(pObj).
void SetAct(tagSFXOBJ* pObj, int Actnum);
void SetActIp(tagSFXOBJ* pObj, int Actnum);
void SetActMix(tagSFXOBJ* pObj, int Actnum);
void SetActSub(MOTION* m, int ActNum);
void SetActIpSub(MOTION* m, int ActNum);
void SetActMixSub(MOTION* m, int Actnum);
int GetActStopFlag(tagSFXOBJ* pObj);
float GetActEndCnt(tagSFXOBJ* pObj);
float GetActCnt(tagSFXOBJ* pObj);
// True when the motion's current action names an entry of its container.
bool SfxActValid(const MOTION* m);

// Places the base coordinate. RotOrder 0 to 5 picks the rotation order; any
// other value keeps the base matrix.
void SetBaseMatrix(tagSFXOBJ* pObj, FVECTOR* Rot, FVECTOR* Trans, int RotOrder);
void SetBaseMatrix2(tagSFXOBJ* pObj, FMATRIX SrcMatrix);
void GetRotTransMatrixXYZ(FMATRIX mtx, FVECTOR* rot, FVECTOR* tra);
void GetRotTransMatrixYXZ(FMATRIX mtx, FVECTOR* rot, FVECTOR* tra);
void GetRotTransMatrixXZY(FMATRIX mtx, FVECTOR* rot, FVECTOR* tra);
void GetRotTransMatrixZXY(FMATRIX mtx, FVECTOR* rot, FVECTOR* tra);
void GetRotTransMatrixYZX(FMATRIX mtx, FVECTOR* rot, FVECTOR* tra);
void GetRotTransMatrixZYX(FMATRIX mtx, FVECTOR* rot, FVECTOR* tra);

// Per draw.
void GetMotion(tagSFXOBJ* pObj);
void GetMotionSimple(tagSFXOBJ* pObj);
void GetSimpleSfxMatrix(tagSFXOBJ* pObj);
void GetScreenMotion(tagSFXOBJ* pObj);
void GetNormalLightMatrix(tagSFXOBJ* pObj);

// Decodes block Ind's action at its MotionCnt into one local matrix per joint.
void DecodeMotion(FMATRIX* DecodeBuff, MOTION* m, int Ind);
void AcxDecodeMotion(FMATRIX* DecodeBuff, MOTION* m, int Ind);

// Matrix routines.
void GetScaleMtx(FMATRIX mtx, FVECTOR* vec);
void NormalMatrix(FMATRIX m0, FMATRIX m1);
void SetLocalMatrix(FVECTOR* Rot, FVECTOR* Tra, FMATRIX Mtx);
void CopyRotMatrix(FMATRIX m0, FMATRIX m1);
void ChangeLocalMatrix(FMATRIX lm, FMATRIX wm, FMATRIX lwm);
void GetLwMtx(COORD* pCoord);
void ClearQwordMem(u_int Addrs, u_int Num);

// Mixing.
void InterPolateMatrix(FMATRIX dm, FMATRIX m0, FMATRIX m1, float Weight);
void MotionMix(FMATRIX* dm, FMATRIX* m0, FMATRIX* m1, int CoordNum, u_long OnFlag, float Weight);
void GetLocalMotion(MOTION* m);
void SetMotionWorldIp(MOTION* m, float* wipcnt);
