/*
 * Runs a thrown top as a state machine over one object record. dvAttackTopSet claims a free slot
 * and fills it; dvAttackTop then picks the handler for bun0 from ObjAttackTopTbl, which sets up
 * the arc, flies, pauses, runs along the route, and finally erases the model and gives up the
 * slot. A handler changes state by writing bun0, so the new state acts on the next call. Route
 * lengths, positions and speeds are fixed point with 4096 to the unit, and the boss, partner and
 * model are kept as addresses in the record.
 */
#include "bosses/dvtop.h"

#include <cstdlib>

#include "bosses/dvboss01.h"
#include "bosses/dvgbl.h"
#include "bosses/dvgeom.h"
#include "render/sfxmot.h"
#include "render/sfxobj.h"
#include "system/gamework.h"
#include "world/objfunc.h"
#include "world/route.h"

namespace {

constexpr int kModelTop = 911;
constexpr int kFlightFrames = 90;
constexpr int kLandingFrames = 10;
constexpr int kStartSpeed = 12288;  // 3 units a frame
constexpr int kMeeting = 65535;     // 16 units
constexpr float kAboveRoute = 40.0f;
// Top motions.
constexpr int kSpinSlow = 2;
constexpr int kSpinFast = 3;

SFXOBJ* model(const OBJWORK* objw) { return ee_ptr<SFXOBJ>(static_cast<u32>(objw->reg6)); }

// The partner slot when it still holds a live top in one of the states
// first to last; null otherwise (none, ended, or another object since).
OBJWORK* partner(const OBJWORK* objw, int first, int last) {
  OBJWORK* p = ee_ptr<OBJWORK>(static_cast<u32>(objw->reg1));
  if (p == nullptr || p->stat0 != DV_FAMILY || p->stat1 != dvBOSS_01_ATK_TOP) return nullptr;
  return p->bun0 >= first && p->bun0 <= last ? p : nullptr;
}

// posi on the top's route point, 40 above it.
void on_route(OBJWORK* objw) {
  objw->posi[3] = 1.0f;
  MichiPosi(&objw->rtw, objw->posi);
  objw->posi[1] -= kAboveRoute;
}

void dvAttackTopNull(OBJWORK*) {}

void dvAttackTopInit(OBJWORK* objw) {
  objw->Draw = dvDrawAttackTop;
  const OBJWORK* boss = ee_ptr<OBJWORK>(static_cast<u32>(objw->reg7));
  const float* head = dvBoss01Work(const_cast<OBJWORK*>(boss))->meta[0].pos;
  for (int c = 0; c < 3; ++c) objw->posi[c] = head[c];
  objw->posi[3] = 1.0f;
  FVECTOR p;
  // Also leaves rtw at the landing point, where on_route finds it when the flight ends.
  dvGetPirwenReversePoint(objw, p, objw->reg5);
  p[1] -= kAboveRoute;
  objw->reg0 = kFlightFrames;
  const auto n = static_cast<float>(kFlightFrames);
  objw->spd[0] = (p[0] - objw->posi[0]) / n;
  objw->spd[2] = (p[2] - objw->posi[2]) / n;
  // The starting speed offsets gravity's pull over the flight: with no difference in height,
  // spd[1] starts at -0.4 * 0.5 * 90 = -18.
  objw->spd[1] = (p[1] - objw->posi[1]) / n - objw->freg7 * 0.5f * n;
  objw->bun0 = dvTOP_JUMP;
}

void dvAttackTopJump(OBJWORK* objw) {
  // Moves on 90 calls, while reg0 counts from 90 to 1, and lands on the next. Speed is applied
  // before gravity is added, so the steps end 18 units above the point and on_route closes that.
  if (objw->reg0-- != 0) {
    objw->posi[1] += objw->spd[1];
    objw->spd[1] += objw->freg7;
    objw->posi[0] += objw->spd[0];
    objw->posi[2] += objw->spd[2];
    return;
  }
  on_route(objw);
  objw->reg0 = kLandingFrames;
  SetActIp(model(objw), kSpinSlow);
  objw->bun0 = dvTOP_STOP;
}

void dvAttackTopStop(OBJWORK* objw) {
  if (objw->reg0-- != 0) return;
  // The second of a pair runs against the first, still in flight or
  // already running; a top alone runs toward the hero.
  if (const OBJWORK* p = partner(objw, dvTOP_INIT, dvTOP_RTMOVE)) {
    objw->reg4 = -p->reg4;
  } else {
    objw->reg4 = dvSearchPirwen(objw, objw->reg4, objw->reg5) * objw->reg2;
  }
  SetActIp(model(objw), kSpinFast);
  objw->bun0 = dvTOP_RTMOVE;
}

void dvAttackTopRtMove(OBJWORK* objw) {
  MichiMove(&objw->rtw, objw->reg4);
  on_route(objw);
  objw->reg3 += std::abs(objw->reg4);
  const int len = objw->reg5;
  // Both tops start opposite the hero, close together, so without the quarter lap first they could
  // count as meeting at once.
  if (OBJWORK* p = partner(objw, dvTOP_RTMOVE, dvTOP_RTMOVE); p != nullptr && objw->reg3 > len / 4) {
    // Apart along the loop, either way round.
    int d = std::abs(GetMichinori(&objw->rtw) - GetMichinori(&p->rtw));
    // On a loop of 400 units, positions 5 and 395 give 390, then 10, which is within the 16.
    if (len - d < d) d = len - d;
    if (d <= kMeeting) {
      // Only the top that has the other in reg1 sees the meeting, so it ends both.
      objw->bun0 = dvTOP_DESTROY;
      p->bun0 = dvTOP_DESTROY;
    }
  }
  if (objw->reg3 > len) objw->bun0 = dvTOP_DESTROY;
  dvHitCheckPirwenMe(objw->posi, 30.0f);
  dvCheckNearZaz(objw, 50.0f);
  if (dvHitCheckBalloonCmn2(objw->posi, 50.0f)) objw->bun0 = dvTOP_DESTROY;
}

void dvAttackTopDestroy(OBJWORK* objw) { objw->bun0 = dvTOP_END; }

void dvAttackTopEnd(OBJWORK* objw) {
  EraseSfxObject(model(objw));
  InitObjWork(objw);
}

}  // namespace

void (*const ObjAttackTopTbl[DV_TOP_STATES])(OBJWORK*) = {
    dvAttackTopNull,   dvAttackTopInit,    dvAttackTopJump, dvAttackTopStop,
    dvAttackTopRtMove, dvAttackTopDestroy, dvAttackTopEnd,
};

OBJWORK* dvAttackTopSet(OBJWORK* boss, int muki, OBJWORK* other_top) {
  OBJWORK* objw = SearchOBJWORK(SysGbl.objwork, SysGbl.n_objw);
  if (objw == nullptr) return nullptr;
  InitObjWork(objw);
  SFXOBJ* top = GetSfxObjectData(kModelTop);
  objw->reg6 = static_cast<s32>(ee_addr(top));
  SetObjClipFlag(top, 0);
  SetActIp(top, 1);
  objw->stat0 = DV_FAMILY;
  objw->stat1 = dvBOSS_01_ATK_TOP;
  objw->bun0 = dvTOP_INIT;
  SetRouteNo(&objw->rtw, 0);
  SetMichinori(&objw->rtw, 0);
  ROUTE* loop = GetMichiAdrs(0);
  objw->reg5 = loop ? GetRouteLength(loop) * 4096 : 0;
  objw->reg2 = muki;
  objw->reg3 = 0;
  objw->reg4 = kStartSpeed;
  objw->reg7 = static_cast<s32>(ee_addr(boss));
  objw->freg7 = 0.4f;
  objw->reg1 = static_cast<s32>(ee_addr(other_top));
  return objw;
}

void dvAttackTop(OBJWORK* objw) {
  if (objw->bun0 >= 0 && objw->bun0 < DV_TOP_STATES) ObjAttackTopTbl[objw->bun0](objw);
}

int dvGetPirwenReversePoint(OBJWORK* objw, FVECTOR out, int len) {
  const OBJWORK* h = GameGbl.pirwen;
  // Half a lap on from the hero, wrapped at len: with len 400 and the hero at 300, 500 becomes
  // 100. With no hero the count starts from 0.
  int m = (h ? GetMichinori(const_cast<RT_WRK*>(&h->rtw)) : 0) + len / 2;
  if (m > len) m -= len;
  SetMichinori(&objw->rtw, m);
  out[3] = 1.0f;
  MichiPosi(&objw->rtw, out);
  return 1;
}

void dvDrawAttackTop(OBJWORK* objw) {
  if (SFXOBJ* top = model(objw)) dvDrawModel(objw, top, objw->posi, objw->rot, 1.5f);
}
