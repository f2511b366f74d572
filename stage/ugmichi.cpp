/*
 * Turns a route number and a distance along it into a world position. The number's flag bits
 * choose between the enemy table, gimmick routes and stage routes. The calls depend on their
 * order: the route start is set in the walker first, then the distance, then any movement, and
 * only then is the position written. A gimmick route is placed through the object that carries it,
 * and a moving floor lends its own route instead. In the main conversions, -1 means no route was
 * given and -2 that it could not be resolved or placed.
 */
#include "stage/ugmichi.h"

#include "stage/ugentry.h"
#include "stage/uggim.h"
#include "stage/ugsub.h"
#include "stage/ugzako.h"
#include "world/gim_route.h"
#include "world/gimsys.h"

// Enemy routes, indexed by the route number with its UG_ROUTE_ENEMY bit removed.
ROUTE* pUGRoute[ROUTE_TABLE_SIZE];

namespace {

bool is_enemy_route(int rno) { return rno >= 0 && (rno & UG_ROUTE_ENEMY); }
// The sign is tested first because -1, meaning no route, has every flag bit set. If both flags are
// set, the route counts as an enemy one.
bool is_gimmick_route(int rno) { return rno >= 0 && !(rno & UG_ROUTE_ENEMY) && (rno & UG_ROUTE_GIMMICK); }

// A carrier that names an object.
bool is_object(const OBJWORK* o) { return o != nullptr && !ug_is_unresolved(o); }
bool is_floor(const OBJWORK* gmp) { return is_object(gmp) && gmp->stat1 == UG_TYPE_BASE10; }

// The world position of rtw on a route carried by objw's hit map matrix.
bool carried_position(RT_WRK* rtw, float* pos, OBJWORK* objw, int type) {
  GIMWORK* g = GimWorkOf(objw);
  if (g == nullptr || !rtw->rtp) return false;
  if (type != 1) {
    GimMichiPosiXZ(rtw, pos, objw);
    return true;
  }
  FVECTOR p;
  RouteSegmentPoint(rtw->rtp.get() + rtw->plc, rtw->cnt >> 12, p);
  // The fourth component must be 1 for the matrix to apply its translation as well as its
  // rotation.
  p[3] = 1.0f;
  sceVu0ApplyMatrix(p, g->hpo_mat, p);
  pos[0] = p[0];
  pos[1] = p[1];
  pos[2] = p[2];
  return true;
}

// rtw's position into pos by type, through the carrier of a gimmick route
// (gmp when it names one, else the carrier of rno). False when a gimmick
// route has no carrier.
bool write_position(RT_WRK* rtw, float* pos, int rno, int type, OBJWORK* gmp) {
  if (is_gimmick_route(rno)) {
    // A carrier named by the caller wins over the one looked up by route number.
    OBJWORK* carrier = is_object(gmp) ? gmp : UgGetGimOBJWORK(rno);
    return is_object(carrier) && carried_position(rtw, pos, carrier, type);
  }
  if (type == 1) {
    MichiPosi(rtw, pos);
  } else {
    MichiPosiXZ(rtw, pos);
  }
  return true;
}

// On the moving floor's route at mcn from the floor, its height added.
int on_floor(OBJWORK* gmp, RT_WRK* rtw, float* pos, int mcn, int spd) {
  rtw->rtp = gmp->rtw.rtp;
  rtw->rtn = gmp->rtw.rtn;
  // mcn is relative to the floor: 8192 (2 units) on a floor standing at 40960 gives 49152. The
  // caller's route number plays no part here.
  const int at = mcn + GetMichinori(&gmp->rtw);
  SetMichinori(rtw, at);
  if (spd != 0) {
    MichiMove(rtw, spd);
    // The move changes the walker's place, so the stored distance is worked out again from it.
    rtw->mcn = GetMichinori(rtw);
  }
  MichiPosiXZ(rtw, pos);
  pos[1] += gmp->posi[1];
  return rtw->mcn;
}

}  // namespace

int UgInitMichi(u32* top) {
  if (top == nullptr) {
    for (ROUTE*& r : pUGRoute) r = nullptr;
    return 0;
  }
  return InstallRouteTable(pUGRoute, top, "UgInitMichi");
}

ROUTE* UgGetMichiAdrs(int rno) {
  if (rno < 0) return nullptr;
  if (rno & UG_ROUTE_ENEMY) {
    const int i = rno & ~UG_ROUTE_ENEMY;
    return i < ROUTE_TABLE_SIZE ? pUGRoute[i] : nullptr;
  }
  if (rno & UG_ROUTE_GIMMICK) return UgGetGimRouteAdr(rno);
  return GetMichiAdrs(rno);
}

// A route that cannot be resolved leaves rtw without a route rather than
// with the marker as its start.
ROUTE* UgSetRouteNo(RT_WRK* rtw, int rtn) {
  ROUTE* start = UgGetMichiAdrs(rtn);
  rtw->rtn = static_cast<s16>(rtn);
  rtw->rtp = ug_is_unresolved(start) ? nullptr : start;
  // Hands back the raw result, marker included, so that callers can tell an unresolved route from
  // a missing one, although the walker holds null for both.
  return start;
}

int UgGetMichiNo(RT_WRK* rtw) {
  if (!is_enemy_route(rtw->rtn)) return GetMichiNo(rtw->rtp);
  const int i = FindRouteNo(pUGRoute, rtw->rtp);
  // Puts the enemy bit back, so the number can be passed to UgSetRouteNo again.
  return i < 0 ? -1 : i | UG_ROUTE_ENEMY;
}

int UgRoute2World2(OBJWORK* gmp, RT_WRK* rtw, float* pos, int rno, int mcn, int type) {
  // Tested before the floor, so an object without a route is not placed on a moving floor either.
  if (rno == -1) return -1;
  if (is_floor(gmp)) return on_floor(gmp, rtw, pos, mcn, 0);
  if (ug_is_unresolved(UgSetRouteNo(rtw, rno))) return -2;
  SetMichinori(rtw, mcn);
  if (!write_position(rtw, pos, rno, type, gmp)) return -2;
  return mcn;
}

int UgR2W(OBJWORK* gmp, RT_WRK* rtw, float* pos, int rno, int mcn, int type) {
  return UgRoute2World2(gmp, rtw, pos, rno, mcn, type);
}

int UgRouteMove2(OBJWORK* gmp, RT_WRK* rtw, float* pos, int rno, int mcn, int spd, int type) {
  if (rno == -1) return -1;
  if (is_floor(gmp)) return on_floor(gmp, rtw, pos, mcn, spd);
  if (ug_is_unresolved(UgSetRouteNo(rtw, rno))) return -2;
  SetMichinori(rtw, mcn);
  MichiMove(rtw, spd);
  rtw->mcn = GetMichinori(rtw);
  if (!write_position(rtw, pos, rno, type, gmp)) return -2;
  return rtw->mcn;
}

void UgMichiPosi2(RT_WRK* rtw, float* vf) {
  if (!rtw->rtp) return;
  float p[3];
  RouteSegmentPoint(rtw->rtp.get() + rtw->plc, static_cast<s16>(rtw->cnt >> 12), p);
  vf[0] = p[0];
  vf[2] = p[2];
}

float UgMichiPosiY(RT_WRK* rtw) {
  if (!rtw->rtp) return 0.0f;
  const ROUTE& s = rtw->rtp[rtw->plc];
  // Unsigned arithmetic makes an overflow wrap instead of being undefined. With a start of 100, a
  // slope of -2 and cnt at 20480 (5 units) the height is 90.
  const u32 y = static_cast<u32>(s.posi.vy) + static_cast<u32>(s.vec.vy) * static_cast<u32>(rtw->cnt >> 12);
  return static_cast<float>(static_cast<s32>(y));
}

int UgSetPosition(OBJWORK* objw) {
  if (objw->reg6 == -1) return -1;
  SetRouteNo(&objw->rtw, objw->reg6);
  SetMichinori(&objw->rtw, objw->reg7);
  MichiPosiXZ(&objw->rtw, objw->posi);
  return objw->reg7;
}

int UgSetPosition2(OBJWORK* objw) {
  if (objw->reg6 == -1) return -1;
  SetRouteNo(&objw->rtw, objw->reg6);
  SetMichinori(&objw->rtw, objw->reg7);
  MichiPosi(&objw->rtw, objw->posi);
  return objw->reg7;
}

int UgSetRoutePos(OBJWORK* objw, int type) {
  if (objw->reg6 == -1) return -1;
  UgSetRouteNo(&objw->rtw, objw->reg6);
  SetMichinori(&objw->rtw, objw->reg7);
  // The carrier comes from the object's work block; without one, a gimmick route's carrier is
  // looked up by number.
  const auto* w = static_cast<ZAKO_WORK*>(objw->Work.get());
  write_position(&objw->rtw, objw->posi, objw->reg6, type, w ? w->gmp.get() : nullptr);
  return objw->reg7;
}

// A route that is not there (a stage or enemy route missing from its table)
// cannot be resolved either: the record is not placed on nothing.
int UgGetOutPos(ZAKO_SHUTUGEN* zakot, float* pos) {
  if (zakot->myrootno == -1) {
    pos[0] = zakot->posi[0];
    pos[2] = zakot->posi[2];
  } else {
    RT_WRK rtw{};
    ROUTE* start = UgSetRouteNo(&rtw, zakot->myrootno);
    if (start == nullptr || ug_is_unresolved(start)) return -2;
    SetMichinori(&rtw, ug_fx12(zakot->myroot));
    if (!write_position(&rtw, pos, zakot->myrootno, 0, nullptr)) return -2;
  }
  // The height comes from the record even when a route supplied x and z.
  pos[1] = zakot->posi[1];
  pos[3] = 1.0f;
  return 1;
}

int UgGetOutPos2(ZAKO_SHUTUGEN* ztbl) {
  int target = -1;
  // Only these two types name a further route in their option's row, so a negative option is
  // refused before it is used as an index. Other types pass with 1.
  if (ztbl->stat == 0x803 || ztbl->stat == 0x804) {
    if (ztbl->option < 0) return -2;
    if (ztbl->stat == 0x803 && tekidata.zako_jalc00) target = tekidata.zako_jalc00[ztbl->option].pad0;
    if (ztbl->stat == 0x804 && tekidata.zako_falc00) target = tekidata.zako_falc00[ztbl->option].pad2;
  }
  if (target == -1) return 1;
  ROUTE* start = UgGetMichiAdrs(target);
  return start == nullptr || ug_is_unresolved(start) ? -2 : 1;
}
