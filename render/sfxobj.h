// Model objects: drawable, animated instances of the models of the stage's
// model data pack. A model object is a chain of records, one per sub-model;
// the top record owns the position, the condition mask (which records are
// drawn) and the pause flag.
#pragma once

#include <cstddef>

#include "platform/ee/memory.h"
#include "platform/vu/libvu0.h"
#include "render/outline.h"
#include "render/sfxdata.h"
#include "render/sfxmime.h"
#include "render/sfxmot.h"

// One part of a record.
struct PARTS {
  u_long128 GsEnv[16];  // GIF tag and register writes of the part's GS environment
  u64 gs_tex0;
  EEPtr<int> jblock_adrs;
  EEPtr<int> sfx_adrs;  // the geometry header
  EEPtr<int> vert_adrs;
  EEPtr<int> norm_adrs;
  EEPtr<int> vert_adrs_mime0;
  EEPtr<int> norm_adrs_mime0;
  EEPtr<int> vert_adrs_mime1;
  EEPtr<int> norm_adrs_mime1;
  EEPtr<int> uv_adrs;
  EEPtr<int> prim_adrs;  // the strips
  EEPtr<int> vert_wt_adrs;
  EEPtr<int> norm_wt_adrs;
  float MimeWeight;
  EEPtr<u32> GmsAdr;
  u16 type;
  u16 jblock_num;
  u16 vert_num;
  u16 norm_num;
  u16 uv_num;
  u16 prim_num;  // strips
  u16 prim_blk;
  u16 coord_id;
  s16 GsEnvInd;  // quadwords of GsEnv in use
  s16 SpecType;
  s16 OutLine;
};
static_assert(sizeof(PARTS) == 352 && offsetof(PARTS, type) == 320 && offsetof(PARTS, GsEnvInd) == 336);

struct tagSFXOBJ {
  FVECTOR ScaleVector;
  EEPtr<MOTION> pMot;
  EEPtr<float[4][4]> pLightColor;
  EEPtr<float[4][4]> pNormalLight;
  s32 PartsNum;
  EEPtr<u32> GmsAdrs;  // texture container
  EEPtr<u32> SubGmsAdrs;
  EEPtr<u32> RgbGmsAdrs;
  EEPtr<u32> MimeAdrs;     // morph container
  EEPtr<u32> SvxAdrs;      // VU1 model: its character model data
  EEPtr<u32> SvxWorkAdrs;  // VU1 model: its work record
  EEPtr<SFXENV> EnvAdrs;
  float scale;  // of the geometry
  EEPtr<PARTS> pParts;
  EEPtr<tagSFXOBJ> pObjSub;
  EEPtr<tagSFXOBJ> pObjTop;
  float ClutWeight;
  u32 Flag;       // this record's bit
  u32 Condition;  // top: the records to draw and animate (a 16-bit mask, sign-extended)
  s16 Pause;
  s16 GmsTransType;  // 1: upload the textures before drawing
  nobbOutlineObjEnv LineEnv;
  EEPtr<MIME> pMime;
  s16 OutLineFlag;
  float ClipOffset;  // height of the clip ball's centre above the base
  float ClipZone;    // its radius
  s16 ClipFlag;
  s16 Id;
  u16 ClutNum0, ClutNum1;
  u16 Cbp;  // the lowest CLUT block of the parts: the live CLUT page
  u16 NonActFlag;
  u16 MotionSyncFlag;  // the motion belongs to another object
  s32 ShadowType;
  float ShadowSize, ShadowOffset, ShadowRange;
  s16 ObjNum;
};
typedef tagSFXOBJ SFXOBJ;
typedef tagSFXOBJ* PSFXOBJ;
static_assert(offsetof(SFXOBJ, pParts) == 64 && offsetof(SFXOBJ, Flag) == 80 && offsetof(SFXOBJ, LineEnv) == 92);
static_assert(offsetof(SFXOBJ, ClipOffset) == 108 && offsetof(SFXOBJ, ShadowType) == 132);
static_assert(sizeof(SFXOBJ) == 160);

// What a game object keeps for one model object.
struct PsfxMODEL {
  FVECTOR Trans;  // position, w 1
  FVECTOR Rot;    // angles x, y, z
  FVECTOR Scale;
  EEPtr<SFXOBJ> pObj;
  s32 ActNum;  // the action last requested
  s32 old_muki;
  s32 wip_timer;
  s32 dummy;
};
static_assert(sizeof(PsfxMODEL) == 80);

extern EEPtr<u32> SfxDataPtr;  // the model data pack in use
extern int SfxAllPause;
extern u8 OutLineStatusDef[64];    // every part normal
extern u8 OutLineStatusErase[64];  // every part's outline off

// The default outline mode of a part, and the one that switches it off.
constexpr s16 SFX_OUTLINE_NORMAL = 0, SFX_OUTLINE_OFF = 4;
// The model number whose static draw runs the tornado hook.
constexpr int SFX_TORNADO_MODEL = 206;

void SetSfxData(void* pSfxData);
// Model ChrNum of the pack, with its clip and shadow row; null when the pack
// has no such model or it cannot be built.
SFXOBJ* GetSfxObjectData(int ChrNum);
// A model object from one model container (null when its pages are not
// free or the data are refused).
SFXOBJ* SetSfxObject(int* DataAdrs);
SFXOBJ* SetSvxObject(int* DataAdrs);
void EraseSfxObject(SFXOBJ* pObj);
// Fills one record from a geometry header; returns the bytes of the record
// and its parts.
int SetSfxWork(u_long128* DataBuff, int* SfxAdrs);
void PartsEnvInit(SFXOBJ* pObj);

void ModelDraw(SFXOBJ* pObj);

// Setters over the whole chain from pObj.
void SetObjScale(SFXOBJ* pObj, FVECTOR* ScaleVector);
void SetObjGmsTransType(SFXOBJ* pObj, int type);
void SetObjClipFlag(SFXOBJ* pObj, int flag);
void SetObjNormalLight(SFXOBJ* pObj, FMATRIX* NormalLight);
void SetObjLightColor(SFXOBJ* pObj, FMATRIX* LightColor);
void SetObjClipZone(SFXOBJ* pObj, float offset, float zone);
void SetObjShadow(SFXOBJ* pObj, int Type, float Size, float Offset, float Range);
void SetSfxVariationClut(SFXOBJ* pObj, u_int ClutNum0, u_int ClutNum1, float Weight);
void SetObjOutlineOff(SFXOBJ* pObj);
// Setters of one record.
void SetObjCondition(SFXOBJ* pObj, short Condition);
void SetObjPause(SFXOBJ* pObj, u_int flag);
void SetObjAllPause(int flag);
void SetObjSubScale(SFXOBJ* pObj, float Scale);

// The first record of pObj's chain whose Flag bits are all in the top's
// Condition, or 0.
SFXOBJ* GetActiveSfx(SFXOBJ* pObj);
// The first record from pObj whose Flag bits are all in Condition, or 0.
SFXOBJ* GetFlagObjPtr(SFXOBJ* pObj, u_int Condition);
void GetObjMatrixTrans(SFXOBJ* pObj, int num, FVECTOR* DistVector);
int GetObjShadowData(SFXOBJ* pObj, FVECTOR* TmpVec);
// 1 when the clip ball lies off screen.
int SfxObjBallClipCheck(SFXOBJ* pObj);
void SetSfxMotionSync(SFXOBJ* pObj0, SFXOBJ* pObj1);

// Blends CLUT variations Num0 and Num1 into the live CLUT page at Cbp.
void MixClut(u_short Cbp, int Num0, int Num1, float Weight);
// Loads the textures the current frame of the action names; returns how many.
int SetSyncTex(SFXOBJ* pObj);
