/*
 * Runs scripted actors from the stage data: yEvStageInit registers the tables, yEvAreaInit readies
 * the routes and slots of the entered area, and yEvObjMain then works once a frame. It compares
 * the hero's route position with the last frame's to make objects, steps them along their routes,
 * draws them and saves the position for the next comparison. Live objects fill pEvObj from 0 to
 * ObjNum - 1 without gaps, while their storage in EvObj is handed out by slot. A Frame2 of 0 is
 * the signal to set a step up, so control resets it when the step changes.
 */
#include "stage/yevent.h"

#include <cmath>
#include <cstdio>
#include <cstring>

#include "effects/framework/cvshadow.h"
#include "platform/ee/arith.h"
#include "render/light.h"
#include "render/outline.h"
#include "render/sfxmot.h"
#include "render/sfxobj.h"
#include "render/sfxsys.h"
#include "stage/ugstandin.h"
#include "stage/ywkmng.h"
#include "system/gamework.h"
#include "system/se.h"
#include "system/stagecheck.h"
#include "system/stagedata.h"
#include "world/evrt.h"
#include "world/objwork.h"

yEvTABLE EvTbl[yEV_AREA_MAX][yEV_TABLE_MAX];
s32 tblMax[yEV_AREA_MAX];
s32 EvRestart[yEV_AREA_MAX][yEV_TABLE_MAX];
yEvOBJECT EvObj[yEV_OBJ_MAX];
EEPtr<yEvOBJECT> pEvObj[yEV_OBJ_MAX];
s32 ObjNum;
s32 NoStageData, NoEvent;
u32 EvFlag;
s32 TblNum;
s32 PirRt, PirCnt;
s32 RtBak, CntBak;
s32 areaMax;

namespace {

constexpr float kPi = 3.141592f;
constexpr float k2Pi = 6.283184f;
constexpr int kTurnFrames = 32;   // a heading turn and a light blend
constexpr int kClipWraps = 16;    // turns yAngleClip adds or takes before it reduces
constexpr s32 kDGNoLight = 0x10;  // rvDG.flag: the area has no light data

constexpr u32 kHeadBytes = sizeof(yEvTHEAD);
constexpr u32 kStepBytes = sizeof(yEvTBODY);

yMNGLIST EvMng[yEV_OBJ_MAX];
// The stage's event container, inside the stage data file.
u32* EvData;
u32 EvDataSize;
s32 EvRtNum;  // event routes of the current area
u32 NoEvRoutes[1] = {0};
// Each slot's light matrices, which its model points to.
FMATRIX EvNormalLight[yEV_OBJ_MAX], EvLightColor[yEV_OBJ_MAX];

int area_no() { return GameGbl.vision & 0xff; }

// A point count of the data: 0 to yEV_POINT_MAX.
int points(s32 n) { return n < 0 ? 0 : n > yEV_POINT_MAX ? yEV_POINT_MAX : n; }

float radians(s32 deg) { return static_cast<float>(deg) * kPi / 180.0f; }

float wrap(float a) {
  if (a < -kPi) return a + k2Pi;
  if (a > kPi) return a - k2Pi;
  return a;
}

const yEvTBODY& step_of(const yEvOBJECT* obj) { return obj->pTbl->pBd[obj->TblIdx]; }
const yEvTHEAD& head_of(const yEvOBJECT* obj) { return *obj->pTbl->pHd; }

COORD* base_coord(const yEvOBJECT* obj) {
  SFXOBJ* sfx = obj->pSfx;
  return sfx && sfx->pMot ? sfx->pMot->pBaseCoord.get() : nullptr;
}

// The model's angles, where its base coordinate keeps them.
float* model_rot(const yEvOBJECT* obj) {
  // Without a base coordinate the caller gets this shared dummy, so angles can be read and written
  // with no test; what is left in it is seen by the next object that lacks one.
  static FVECTOR none;
  COORD* c = base_coord(obj);
  return c ? c->Rot : none;
}

float* model_pos(const yEvOBJECT* obj) {
  static FVECTOR none;
  COORD* c = base_coord(obj);
  return c ? c->Trans : none;
}

// The hero crossed route position c of route r between the last frame and
// this one, either way.
bool crossed(s32 r, s32 c) {
  if (PirRt != r || RtBak != r) return false;
  return (PirCnt >= c && CntBak < c) || (PirCnt < c && CntBak >= c);
}

// Registers the tables of an area entry of two entries.
void yEvTblInit(int area, u32* entry, u32 size) {
  u32 tsize = 0;
  u32* tables = GetFHMEntry(entry, size, 1, &tsize);
  u32 n = tables && tsize >= 4 ? tables[0] : 0;
  if (n > static_cast<u32>(yEV_TABLE_MAX)) {
    std::printf("yEvTblInit: area %d has %u tables, only %d kept\n", area, n, yEV_TABLE_MAX);
    n = yEV_TABLE_MAX;
  }
  tblMax[area] = static_cast<s32>(n);
  std::printf("tblmax=%d\n", tblMax[area]);
  for (u32 t = 0; t < n; ++t) {
    yEvTABLE& tb = EvTbl[area][t];
    tb = {0, 0, 0, nullptr, nullptr};
    u32 hsize = 0;
    auto* hd = reinterpret_cast<yEvTHEAD*>(GetFHMEntry(tables, tsize, static_cast<int>(t), &hsize));
    // The size must cover the head before TblNum can be read, and the subtraction below would wrap
    // without that first test. Three steps, for example, need 204 + 3 * 72 = 420 bytes.
    if (hd == nullptr || hsize < kHeadBytes || hd->TblNum < 0 ||
        hsize - kHeadBytes < static_cast<u64>(hd->TblNum) * kStepBytes) {
      std::printf("yEvTblInit: table %u of area %d is shorter than its steps, skipped\n", t, area);
      continue;
    }
    tb.pHd = hd;
    tb.pBd = reinterpret_cast<yEvTBODY*>(reinterpret_cast<u8*>(hd) + kHeadBytes);
  }
}

// The objects of an area entered again without its end (a restart) went
// with its memory: their tables no longer count them.
void drop_objects() {
  // A count left above 0 would stop yEvObjAppear from making an object of the table again.
  for (int i = 0; i < ObjNum; ++i) {
    yEvTABLE* tb = pEvObj[i]->pTbl;
    if (tb && tb->ActObj > 0) tb->ActObj -= 1;
  }
  ObjNum = 0;
}

void key_sound(const yEvOBJECT* obj, const yEvTBODY& b) { ySeKeyOnEv(b.SEprog, b.SEsplt, model_pos(obj), 0); }

// A motion or stay step keys its sound whenever its motion is on frame 0.
void key_on_motion_start(const yEvOBJECT* obj, const yEvTBODY& b) {
  if (b.SEprog != -1 && GetActCnt(obj->pSfx) == 0.0f) key_sound(obj, b);
}

u32 condition(s32 model_size) { return model_size >= 0 && model_size < 16 ? 1u << model_size : 0u; }

// One object's frame; false when it was deleted (the last one now sits at i).
bool control(int i) {
  yEvOBJECT* obj = pEvObj[i];
  const yEvTHEAD& hd = head_of(obj);
  const yEvTBODY& b = step_of(obj);
  SFXOBJ* sfx = obj->pSfx;
  // The count itself goes down in yEvObjDraw. Until it reaches 0 the step stands still and
  // deletion points are not tested.
  if (obj->Wait > 0) return true;

  if (obj->Frame2 == 0) {
    EvFlag |= static_cast<u32>(b.Flag);
    SetObjCondition(sfx, static_cast<short>(condition(b.ModelSize)));
    // A pass begins: the route walk returns to 0 and Mcn with it, since yEvObjMove moves by the
    // difference from Mcn.
    if (obj->TblIdx == 0) {
      SetAct(sfx, b.Motion);
      SetMichinori(&obj->RtWrk, 0);
      yEvObjMoveInit(obj);
      obj->MotLoop = 0;
      obj->Mcn = 0;
      obj->Light = b.Light;
      obj->LightBak = -1;
    } else {
      if (b.Motion != obj->pTbl->pBd[obj->TblIdx - 1].Motion) SetAct(sfx, b.Motion);
      yEvObjMoveInit(obj);
      obj->MotLoop = 0;
      obj->Light = obj->LightBak = b.Light;
      obj->LightCnt = 0.0f;
    }
    if (b.Type == yEV_MOVE && b.SEprog != -1) key_sound(obj, b);
  }

  // The move uses Frame2 before it is counted up, so a step of Time frames places the object for t
  // = 0 to Time - 1.
  yEvObjMove(obj);
  if (GetActStopFlag(sfx)) obj->MotLoop += 1;
  obj->Frame += 1;
  obj->Frame2 += 1;

  bool end = false;
  switch (b.Type) {
    case yEV_MOVE:
      end = obj->Frame2 == obj->Time;
      break;
    case yEV_MOTION:
      end = obj->MotLoop >= b.MotLoop;
      if (!end) key_on_motion_start(obj, b);
      break;
    case yEV_STAY:
      end = obj->Frame2 == obj->Time && obj->Infinity == 0;
      if (!end) key_on_motion_start(obj, b);
      break;
    default:
      break;
  }
  if (end) {
    obj->TblIdx += 1;
    if (obj->TblIdx >= hd.TblNum) {
      obj->Loop += 1;
      if (hd.Loop != 0 && obj->Loop >= hd.Loop) {
        yEvObjDel(i);
        return false;
      }
      // Passes after the first start at step 0, whatever Index the object was made with. Frame at
      // 0 makes the heading snap to its target instead of turning, and Wait = -1 has yEvObjDraw
      // show this frame once more before it loads the hidden frames.
      obj->TblIdx = 0;
      obj->Wait = -1;
      obj->Frame = 0;
    }
    obj->Frame2 = 0;
  }

  for (int d = 0; d < points(hd.DelNum); ++d) {
    // The -1 test matters when there is no hero: PirRt and RtBak are then -1 too and could match
    // an unused point.
    if (hd.DelRt[d] != -1 && crossed(hd.DelRt[d], hd.DelCnt[d])) {
      yEvObjDel(i);
      return false;
    }
  }
  return true;
}

// The model lit by the object's light set, or by the blend into it.
void light(yEvOBJECT* obj) {
  // Indexed by slot, as the list position of an object changes when yEvObjDel fills a gap.
  FMATRIX& nl = EvNormalLight[obj->Idx];
  FMATRIX& lc = EvLightColor[obj->Idx];
  if (rvDG.flag & kDGNoLight) {
    rvSetLightNo(nl, lc, 0, nullptr);
  } else {
    LgtWorkF w{};
    if (obj->LightBak != -1) {
      LgtWorkF from{}, to{};
      rvGetLgtWorkF(&from, obj->LightBak);
      rvGetLgtWorkF(&to, obj->Light);
      rvLightIp(&w, &from, &to, obj->LightCnt / static_cast<float>(kTurnFrames));
    } else {
      rvGetLgtWorkF(&w, obj->Light);
    }
    rvCalcMatLgtWork(nl, lc, &w, nullptr);
  }
  SetObjNormalLight(obj->pSfx, &nl);
  SetObjLightColor(obj->pSfx, &lc);
}

void draw(yEvOBJECT* obj) {
  SetObjPause(obj->pSfx, static_cast<u_int>(GameGbl.pause_flag));
  ModelDraw(obj->pSfx);
  if (head_of(obj).Shadow) cvSetShadow(model_pos(obj), obj->pSfx);
}

}  // namespace

void yEvStageInit() {
  std::printf("yEvStageInit ...\n");
  NoStageData = 0;
  EvFlag = 0;
  // The last stage's objects went with its memory; its tables are forgotten.
  ObjNum = 0;
  std::memset(tblMax, 0, sizeof tblMax);
  u32 size = 0;
  EvData = yGetDataEntry(DATA_YELNIK, &size);
  EvDataSize = size;
  if (EvData == nullptr) {
    std::printf("NO STAGE EVENT DATA !\n");
    NoStageData = 1;
    areaMax = 0;
    return;
  }
  u32 n = EvData[0];
  if (n > static_cast<u32>(yEV_AREA_MAX)) {
    std::printf("yEvStageInit: %u areas, only %d kept\n", n, yEV_AREA_MAX);
    n = yEV_AREA_MAX;
  }
  areaMax = static_cast<s32>(n);
  for (int a = 0; a < areaMax; ++a) {
    u32 asize = 0;
    u32* entry = GetFHMEntry(EvData, EvDataSize, a, &asize);
    if (entry && asize >= 4 && GetFHMNum(entry) == 2) yEvTblInit(a, entry, asize);
  }
}

void yEvAreaInit() {
  std::printf("yEvAreaInit ... %04x\n", static_cast<unsigned>(GameGbl.vision));
  NoEvent = 0;
  drop_objects();
  if (NoStageData) {
    std::printf("NO STAGE EVENT DATA !\n");
    NoEvent = 1;
    return;
  }
  const int area = area_no();
  u32 asize = 0;
  u32* entry = area < areaMax ? GetFHMEntry(EvData, EvDataSize, area, &asize) : nullptr;
  if (entry == nullptr || asize < 4 || GetFHMNum(entry) != 2) {
    std::printf("EVENT DATA=NULL\n");
    NoEvent = 1;
    return;
  }
  u32 rsize = 0;
  u32* routes = GetFHMEntry(entry, asize, 0, &rsize);
  if (rvRouteTableFits(routes, rsize)) {
    EvRtNum = rvInitEvRt(routes);
  } else {
    std::printf("yEvAreaInit: the event routes do not fit their entry\n");
    EvRtNum = rvInitEvRt(NoEvRoutes);
  }
  TblNum = tblMax[area];
  // Count is left alone, so a Boot limit holds across visits to the area, while the start
  // appearance is open again on each one.
  for (int t = 0; t < TblNum; ++t) EvTbl[area][t].StartApp = 0;
  ObjNum = 0;
  // There is no position to compare with yet, so yEvObjAppear makes nothing in the area's first
  // frame, start appearances included.
  RtBak = CntBak = -1;
  yMngInit(EvMng, yEV_OBJ_MAX, yEV_MNG);
  for (int i = 0; i < yEV_OBJ_MAX; ++i) EvObj[i].Idx = i;
  std::printf("yEvAreaInit ... done\n");
}

void yEvInitFrame() {
  Vu0ProgTrans();
  OutLineEnvInit(GameGbl.fr, static_cast<u_int>(GameGbl.inter));
}

void yEvObjMain() {
  if (NoEvent) return;
  _objwork* hero = GameGbl.pirwen;
  PirRt = hero ? GetMichiNo(hero->rtw.rtp) : -1;
  // Whole units of the 20.12 position, the scale of AppCnt and DelCnt: 0x5800 gives 5.
  PirCnt = hero ? hero->rtw.mcn >> 12 : 0;
  // Appearing comes before the stepping so that, outside a pause, an object with no Wait runs its
  // first step in the frame it is made. The saved position is replaced last, as both calls compare
  // with it.
  yEvObjAppear();
  yEvObjCtrl();
  yEvObjDraw();
  RtBak = PirRt;
  CntBak = PirCnt;
}

void yEvObjAllDel() {
  while (ObjNum > 0) yEvObjDel(ObjNum - 1);
}

u32 yEvGetFlag() { return EvFlag; }

void yEvPushRestart() {
  if (NoStageData || areaMax < 1) return;
  // Count alone is kept: it drives the Boot limit, while ActObj and StartApp belong to the current
  // visit.
  for (int a = 0; a < areaMax; ++a) {
    for (int t = 0; t < tblMax[a]; ++t) EvRestart[a][t] = EvTbl[a][t].Count;
  }
}

void yEvPopRestart() {
  if (NoStageData || areaMax < 1) return;
  for (int a = 0; a < areaMax; ++a) {
    for (int t = 0; t < tblMax[a]; ++t) EvTbl[a][t].Count = EvRestart[a][t];
  }
}

void yEvObjAppear() {
  if (RtBak == -1 || TblNum < 1) return;
  const int area = area_no();
  if (area >= yEV_AREA_MAX) return;
  for (int t = 0; t < TblNum; ++t) {
    yEvTABLE& tb = EvTbl[area][t];
    const yEvTHEAD* hd = tb.pHd;
    if (hd == nullptr) continue;
    // ActObj is tested again for each point, so a table has at most one live object even when two
    // points are crossed in one frame.
    for (int i = 0; i < points(hd->AppNum) && tb.ActObj < 1; ++i) {
      bool fire;
      if (hd->AppRt[i] == -1) {
        fire = hd->AppCnt[i] == -1 && tb.StartApp == 0;
        if (fire) tb.StartApp = 1;
      } else {
        fire = crossed(hd->AppRt[i], hd->AppCnt[i]);
      }
      if (!fire || (hd->Boot != 0 && tb.Count >= hd->Boot) || ObjNum >= yEV_OBJ_MAX) continue;
      yEvObjMake(&tb);
    }
  }
}

void yEvObjMake(yEvTABLE* tbl) {
  const yEvTHEAD& hd = *tbl->pHd;
  if (hd.Index < 0 || hd.Index >= hd.TblNum) {
    std::printf("yEvObjMake: first step %d of %d steps, no object\n", hd.Index, hd.TblNum);
    return;
  }
  ROUTE* route = hd.Route >= 0 && hd.Route < EvRtNum ? GetEvRtAdrs(hd.Route) : nullptr;
  if (route == nullptr) {
    std::printf("yEvObjMake: no event route %d, no object\n", hd.Route);
    return;
  }
  const int slot = yWorkGet(yEV_MNG);
  if (slot < 0) return;
  SFXOBJ* sfx = GetSfxObjectData(hd.Object);
  if (sfx == nullptr) {
    std::printf("yEvObjMake: no model %d, no object\n", hd.Object);
    // Without this the slot would stay busy with no object to free it.
    yWorkDel(yEV_MNG, slot);
    return;
  }
  yEvOBJECT& obj = EvObj[slot];
  pEvObj[ObjNum] = &obj;
  const float s = static_cast<float>(hd.Scale) / 100.0f;
  obj.Scale[0] = obj.Scale[1] = obj.Scale[2] = s;
  obj.Scale[3] = 0.0f;
  obj.Loop = 0;
  obj.Wait = hd.Wait;
  obj.Frame = obj.Frame2 = 0;
  obj.TblIdx = hd.Index;
  obj.Mcn = 0;
  obj.pTbl = tbl;
  obj.RtWrk = RT_WRK{};
  obj.RtWrk.rtp = route;
  obj.RtWrk.rtn = static_cast<s16>(hd.Route);
  obj.pSfx = sfx;
  SetObjScale(sfx, &obj.Scale);
  if (hd.OutLine == 0) SetObjOutlineOff(sfx);
  tbl->ActObj += 1;
  tbl->Count += 1;
  ObjNum += 1;
}

void yEvObjCtrl() {
  if (GameGbl.pause_flag) return;
  EvFlag = 0;
  for (int i = 0; i < ObjNum;) {
    if (control(i)) ++i;
  }
}

void yEvObjDel(int i) {
  if (i < 0 || i >= ObjNum) return;
  // Fetched before the last entry overwrites place i; the slot goes back last, once the table and
  // model are done with.
  yEvOBJECT* obj = pEvObj[i];
  ObjNum -= 1;
  pEvObj[i] = pEvObj[ObjNum];
  obj->pTbl->ActObj -= 1;
  EraseSfxObject(obj->pSfx);
  obj->pSfx = nullptr;
  yWorkDel(yEV_MNG, obj->Idx);
}

void yEvObjMoveInit(yEvOBJECT* obj) {
  const yEvTBODY& b = step_of(obj);
  obj->Dist = static_cast<s32>(static_cast<s64>(b.Point[1]) - b.Point[0]);
  yEvObjMukiChange(obj);
  obj->Infinity = 0;
  switch (b.Type) {
    case yEV_MOTION:
      // The bank rate uses this Time; the step itself ends by its loop count. 3 loops of a motion
      // with an end count of 40 give 120.
      obj->Time = static_cast<s32>(static_cast<s64>(b.MotLoop) * static_cast<s64>(GetActEndCnt(obj->pSfx)));
      break;
    case yEV_STAY:
      obj->Time = b.Stay;
      if (b.Stay == 0) {
        // One frame rather than 0, since yEvObjBankChange divides by Time; Infinity keeps control
        // from ending the step at it.
        obj->Time = 1;
        obj->Infinity = 1;
      }
      break;
    case yEV_MOVE: {
      if (obj->Dist == 0) return;
      // The time is the distance over the mean speed. From 0 to 40960 (10 units) with speeds 0 and
      // 8192 it is 2 * 40960 / 8192 = 10 frames, and Accel is 8192 squared, 67108864.
      const s64 sum = static_cast<s64>(b.Speed[0]) + b.Speed[1];
      // A move that would take no frames (its speeds add up to nothing or
      // outrun its distance) lasts one.
      const s64 time = sum != 0 ? 2 * static_cast<s64>(obj->Dist) / sum : 1;
      obj->Time = time < 1 ? 1 : time > 0x7fffffff ? 0x7fffffff : static_cast<s32>(time);
      obj->Accel = static_cast<s64>(b.Speed[1]) * b.Speed[1] - static_cast<s64>(b.Speed[0]) * b.Speed[0];
      break;
    }
    default:
      return;
  }
  yEvObjBankChange(obj);
}

void yEvObjMove(yEvOBJECT* obj) {
  const yEvTBODY& b = step_of(obj);
  yEvObjMuki(obj);
  s32 x = b.Point[1];
  if (obj->Dist != 0) {
    const s64 t = obj->Frame2;
    // Constant acceleration from Speed[0] to Speed[1] over Dist, where Accel / (2 * Dist) is the
    // change per frame. With speeds 0 and 8192 over 40960 and t = 5 the term is 67108864 * 25 /
    // 40960 / 4 = 10240, a quarter of the way at half time. The product soon outgrows 32 bits.
    x = static_cast<s32>(b.Point[0] + b.Speed[0] * t + (obj->Accel * t * t / obj->Dist) / 4);
  }
  // The route takes a relative move, so the last position is subtracted; unsigned arithmetic lets
  // it wrap without signed overflow.
  MichiMove(&obj->RtWrk, static_cast<s32>(static_cast<u32>(x) - static_cast<u32>(obj->Mcn)));
  obj->Mcn = x;
  FVECTOR pos = {0.0f, 0.0f, 0.0f, 1.0f};
  MichiPosi(&obj->RtWrk, pos);
  if (COORD* c = base_coord(obj)) SetBaseMatrix(obj->pSfx, &c->Rot, &pos, 0);
}

void yEvObjMukiChange(yEvOBJECT* obj) {
  const yEvTHEAD& hd = head_of(obj);
  const yEvTBODY& b = step_of(obj);
  obj->Plc = obj->RtWrk.plc;
  obj->RotCnt = 0;
  float vec[4] = {0.0f, 0.0f, 0.0f, 0.0f};
  float rot[2] = {0.0f, 0.0f};
  GetMichiVec(&obj->RtWrk, vec);
  GetMichiRotXY(vec, rot);
  if (obj->Dist < 0) rot[1] += kPi;
  if (hd.RotPrm[0] == 0) rot[0] = 0.0f;
  if (hd.RotPrm[1] == 0) rot[1] = 0.0f;
  float* m = model_rot(obj);
  for (int k = 0; k < 2; ++k) {
    const float target = rot[k] + radians(hd.DefRot[k] + b.Rot[k]);
    // At the start of a pass the angle is set at once, which leaves dRot at 0.
    if (obj->Frame == 0) m[k] = target;
    // The shorter way round, spread over 32 frames: from 170 to -170 degrees the difference of
    // -340 wraps to 20, so 0.625 a frame.
    obj->dRot[k] = wrap(target - m[k]) / static_cast<float>(kTurnFrames);
  }
}

void yEvObjMuki(yEvOBJECT* obj) {
  // A new route segment has a new direction, so the turn starts afresh from the present angle.
  if (obj->RtWrk.plc != obj->Plc) yEvObjMukiChange(obj);
  float* m = model_rot(obj);
  if (obj->RotCnt < kTurnFrames) {
    m[0] += obj->dRot[0];
    m[1] += obj->dRot[1];
    obj->RotCnt += 1;
  }
  m[2] += obj->dRot[2];
  yAngleClip(m);
}

void yEvObjBankChange(yEvOBJECT* obj) {
  const yEvTHEAD& hd = head_of(obj);
  const yEvTBODY& b = step_of(obj);
  float* m = model_rot(obj);
  m[2] = wrap(radians(hd.DefRot[2] + b.Bank[0]));
  // From 0 to 60 degrees in 30 frames this is 2 degrees a frame, which yEvObjMuki adds.
  obj->dRot[2] = wrap(ee_fdiv(radians(b.Bank[1] - b.Bank[0]), static_cast<float>(obj->Time)));
}

void yAngleClip(float* rot) {
  for (int k = 0; k < 3; ++k) {
    float& a = rot[k];
    if (!std::isfinite(a)) {
      a = 0.0f;
      continue;
    }
    // The limit is needed because subtracting a turn from a huge float changes nothing: near 1e9
    // neighbouring floats are 64 apart, and an open loop would not end.
    for (int n = 0; n < kClipWraps && a < -kPi; ++n) a += k2Pi;
    for (int n = 0; n < kClipWraps && a > kPi; ++n) a -= k2Pi;
    // Far out of range: reduced at once rather than turn by turn.
    if (a < -kPi || a > kPi) a = wrap(std::fmod(a, k2Pi));
  }
}

void yEvObjDraw() {
  for (int i = 0; i < ObjNum; ++i) {
    yEvOBJECT* obj = pEvObj[i];
    light(obj);
    if (GameGbl.pause_flag) {
      if (obj->Wait <= 0) draw(obj);
      continue;
    }
    if (obj->LightBak != -1) {
      obj->LightCnt += 1.0f;
      if (obj->LightCnt >= static_cast<float>(kTurnFrames)) obj->LightBak = -1;
    }
    if (obj->Wait > 0) {
      // A Wait of 3 hides the object for three frames; control takes up its step in the fourth.
      obj->Wait -= 1;
      continue;
    }
    if (obj->Wait < 0) obj->Wait = head_of(obj).Wait;
    draw(obj);
  }
}
