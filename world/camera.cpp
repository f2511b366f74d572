/*
 * Moves and aims the game camera and builds the view matrices from it. CamControl dispatches on
 * GameGbl.cam.mode: the table modes pick a record and ease its values into ViCon, then CamFollow
 * turns ViCon into a position and angles. ViCon keeps its state from one call to the next, so each
 * step starts from the last result. For soft changes the follow camera is computed into camThr and
 * the real camera closes in on it. CamCalMatrix reads the finished camera, and CamScrLim uses the
 * vsm it last built.
 */
#include "world/camera.h"

#include <cstdio>

#include "events/tspcam.h"
#include "platform/ee/arith.h"
#include "system/debugtext.h"
#include "system/gamework.h"
#include "system/pad.h"
#include "world/gim_route.h"
#include "world/k_math.h"
#include "world/objpir0.h"
#include "world/route.h"

VWork ViCon;
// The goal of a blend: CamFollow writes it and CamDivTime pulls the visible camera toward it.
CAM_WORK camThr;

namespace {

constexpr float kPi = 3.141592f;
constexpr float k2Pi = 6.283184f;
constexpr float kHalfPi = 1.570796f;
constexpr float k3HalfPi = 4.71239f;
constexpr float kDegree = kPi / 180.0f;
constexpr float kEase = 48.0f;  // the normal record's easing divisor

// One correction into -PI..PI.
float wrap(float a) {
  // One turn is added or taken off, so 4.0 becomes -2.283184, but an input beyond 3 PI in size
  // would still lie outside the range.
  if (a < -kPi) return a + k2Pi;
  if (a > kPi) return a - k2Pi;
  return a;
}
// The debug and pipe cameras also move -PI itself up.
float wrap_up(float a) {
  if (a <= -kPi) return a + k2Pi;
  if (a > kPi) return a - k2Pi;
  return a;
}

float radians(s32 degrees) { return static_cast<float>(degrees) * 2.0f * kPi / 360.0f; }
int degrees(float a) { return ee_ftoi(a * 360.0f / k2Pi); }

// An easing divisor set from outside; 0 would stop the angle for good.
float divisor(float d) { return d == 0.0f ? 1.0f : d; }

// The hero's record, or a blank one while the object has none.
const HERO_WORK& hero_of(const _objwork* objw) {
  static const HERO_WORK blank{};
  const auto* h = static_cast<const HERO_WORK*>(objw->Work.get());
  return h != nullptr ? *h : blank;
}

// d added when it stays within step, else a step of `step` toward d.
float step_toward(float v, float d, float step) {
  // d is a distance, not a goal: with v = 10 and a step of 4, d = 3 gives 13 and d = 9 gives 14.
  if (d < 0.0f) return d > -step ? v + d : v - step;
  if (d > 0.0f) return d < step ? v + d : v + step;
  return v;
}
// Moves by step toward t, landing on it once within step.
float approach(float v, float t, float step) {
  // t is the goal itself: from 0 toward 5 by 2 the values are 2, 4, 5.
  const float d = t - v;
  if (d > step) return v + step;
  if (d < -step) return v - step;
  return t;
}
// Moves by 2 toward 0, with no landing.
float drift_to_zero(float v) {
  if (v < 0.0f) return v + 2.0f;
  if (v > 0.0f) return v - 2.0f;
  return v;
}

template <class... A>
void print1(int x, int y, const char* fmt, A... args) {
  UgPrint(1, static_cast<short>(x), static_cast<short>(y), scr_p[1], const_cast<char*>(fmt), args...);
}

// The normal record in force; the built-in one before any CamInit.
rvCamNOR* in_force() {
  // The fallback is stored as well, so ViCon.nml is set for later readers and callers need no null
  // test.
  if (!ViCon.nml) ViCon.nml = &cmnor0701[0];
  return ViCon.nml;
}

int route_no(const RT_WRK* rtw) { return GetMichiNo(rtw->rtp); }

// The follow camera's placement: the offset turned by pitch and yaw and
// moved to the target.
void place(CAM_WORK* cam, float ox, float oy) {
  FMATRIX m;
  sceVu0UnitMatrix(m);
  sceVu0RotMatrixX(m, m, ViCon.wangx);
  sceVu0RotMatrixY(m, m, ViCon.wangy);
  sceVu0TransMatrix(m, m, ViCon.tposi);
  // The camera starts zoom units behind the target on z, and w = 1 makes the matrix add the
  // target's position after the turns.
  FVECTOR off = {ox, oy, -ViCon.zoom, 1.0f};
  sceVu0ApplyMatrix(cam->posi, m, off);
}

// The route's direction seen from above, plus three quarters of a turn, plus the record's own yaw
// offset.
float yaw_goal(const float* v) { return wrap(_atan2(v[0], v[2]) + k3HalfPi + ViCon.angy); }

// Position and angles a 1/n of the way to the target camera.
void move_toward(CAM_WORK* cam, const CAM_WORK* t, float n) {
  // n must not be 0. With n = 1 the position lands exactly on the target.
  for (int i = 0; i < 3; ++i) cam->posi[i] += (t->posi[i] - cam->posi[i]) / n;
  for (int i = 0; i < 3; ++i) {
    // Wrapping the difference makes the turn take the short way: from 3.0 to -3.0 it is about
    // 0.283, not -6.
    const float d = wrap(t->ang[i] - cam->ang[i]);
    cam->ang[i] = wrap(cam->ang[i] + d / n);
  }
}

// Sets position and angles alone; the record's proj is left to the caller, which eases scr_z
// separately.
void fixed_camera(const rvCamFIX* f, CAM_WORK* cam) {
  cam->posi[0] = static_cast<float>(f->posix);
  cam->posi[1] = static_cast<float>(f->posiy);
  cam->posi[2] = static_cast<float>(f->posiz);
  cam->posi[3] = 1.0f;
  cam->ang[0] = radians(f->angx);
  cam->ang[1] = radians(f->angy);
  cam->ang[2] = radians(f->angz);
  cam->ang[3] = 1.0f;
}

// Mode 1's and mode 10's follow: blended through camThr while frtime runs.
void follow_or_blend(_objwork* hero, CAM_WORK* cam) {
  if (ViCon.frtime > 0.0f) {
    // ViCon advances at its usual rate while only the visible camera lags behind, so there is no
    // jump when frtime runs out.
    CamFollow(hero, &camThr);
    CamDivTime(cam, &camThr, &ViCon.frtime);
  } else {
    CamFollow(hero, cam);
  }
}

}  // namespace

void CamInit(CAM_WORK* cam) {
  cam->mode = CAM_MODE_HERO;
  cam->posi[0] = 0.0f;
  cam->posi[1] = 0.0f;
  cam->posi[2] = -4000.0f;
  cam->posi[3] = 1.0f;
  cam->ang[0] = cam->ang[1] = cam->ang[2] = 0.0f;
  cam->ang[3] = 1.0f;
  cam->scr_z = 582.0f;

  VWork& v = ViCon;
  v.zoom = 400.0f;
  v.angx = 0.1963495f;
  v.angy = v.angz = v.wangx = v.wangy = 0.0f;
  v.posix = v.posiy = v.offx = v.offy = 0.0f;
  v.adiv[0] = v.adiv[1] = v.adiv[2] = kEase;
  v.dtime = v.dcnt = v.frtime = v.fwtime = 0.0f;
  v.mode = 0;
  v.tblcnt = 0;
  v.flg = v.flg2 = 0;
  // A route length with 12 fraction bits: 0x200000 is 512 units. CamPipe eases it from here.
  v.rtlen = 0x200000;
  v.tposi[0] = v.tposi[1] = v.tposi[2] = 0.0f;
  v.tposi[3] = 1.0f;
  v.nml = &cmnor0701[0];
}

// Starts a blend of 30 frames, which follow_or_blend counts down.
void CamReverseInit() { ViCon.frtime = 30.0f; }

// Takes over the record at once instead of easing toward it. With a null cam just the view work is
// set, and the visible camera can still blend toward the new view.
void CamInitNml(rvCamNOR* nml, _objwork* objw, CAM_WORK* cam) {
  VWork& v = ViCon;
  v.zoom = static_cast<float>(nml->zoom);
  v.angx = radians(nml->angx);
  v.angy = radians(nml->angy);
  v.posix = static_cast<float>(nml->trnsx);
  v.posiy = static_cast<float>(nml->trnsy);
  v.offy = 0.0f;
  sceVu0CopyVector(v.tposi, objw->posi);
  if (nml->flg & CAMNOR_ROUTE_HEIGHT) v.tposi[1] = MichiPosiY(&objw->rtw);
  FVECTOR dir = {0.0f, 0.0f, 0.0f, 0.0f};
  GetMichiVec(&objw->rtw, dir);
  v.wangy = yaw_goal(dir);
  // The working pitch has the opposite sign of the record's, and the camera angles below are
  // negated again.
  v.wangx = wrap(-v.angx);
  if (cam == nullptr) return;
  place(cam, v.posix + v.offx, v.posiy);
  cam->ang[0] = wrap(-v.wangx);
  cam->ang[1] = wrap(-v.wangy);
  cam->ang[2] = wrap(v.angz);
}

void CamVWorkInit(_objwork* objw, CAM_WORK* cam) {
  if (objw == nullptr) return;
  VWork& v = ViCon;
  const rvCamMNG* s = CamGetMNG(objw);
  v.old_rtn = route_no(&objw->rtw);
  v.release = 0;
  // The mode is the game camera's even when cam is a blend target.
  int& mode = GameGbl.cam.mode;
  if (s == nullptr) {
    CamInitNml(in_force(), objw, cam);
  } else if (s->type == CAMMNG_NORMAL) {
    // The object and handy modes stay in force; the table supplies their values without taking the
    // camera back.
    if (mode != CAM_MODE_OBJ && mode != CAM_MODE_HANDY)
      mode = objw->bun1 == 3 || objw->bun1 == 4 ? CAM_MODE_BEHIND : CAM_MODE_ROUTE;
    v.nml = camNor + s->idx;
    CamInitNml(v.nml, objw, cam);
  } else if (s->type == CAMMNG_FIXED) {
    const rvCamFIX* f = camFix + s->idx;
    fixed_camera(f, cam);
    v.frtime = v.dtime = static_cast<float>(f->time);
    // The camera already stands at the fixed position, so CamFix has no move left to make.
    v.dcnt = 0.0f;
    sceVu0CopyVector(v.tposi, objw->posi);
    mode = CAM_MODE_FIX;
  }
}

void CamNmlDiv(VWork* vwrk, rvCamNOR* nml) {
  // Zoom and projection cover 1/48 of the remaining distance per call: from 400 toward 448 the
  // first step gives 401.
  vwrk->zoom += (static_cast<float>(nml->zoom) - vwrk->zoom) / kEase;
  vwrk->posix = approach(vwrk->posix, static_cast<float>(nml->trnsx), 2.0f);
  vwrk->posiy = approach(vwrk->posiy, static_cast<float>(nml->trnsy), 2.0f);
  GameGbl.cam.scr_z += (static_cast<float>(nml->proj) - GameGbl.cam.scr_z) / kEase;
  vwrk->adiv[0] = vwrk->adiv[1] = vwrk->adiv[2] = kEase;
  // The angles may jump, because CamFollow eases wangx and wangy toward them through adiv.
  vwrk->angx = radians(nml->angx);
  vwrk->angy = radians(nml->angy);
  vwrk->flg = static_cast<u32>(nml->flg);
}

void CamFix(CAM_WORK* cam, CAM_WORK* tcam) {
  if (ViCon.dcnt <= 0.0f) return;
  // Dividing by the frames left gives equal steps and an exact landing: from 0 to 90 with dcnt 3
  // the camera passes 30, 60 and 90.
  move_toward(cam, tcam, ViCon.dcnt);
  ViCon.dcnt -= 1.0f;
}

void CamDivTime(CAM_WORK* cam, CAM_WORK* tcam, float* divtime) {
  if (*divtime <= 0.0f) return;
  // The divisor shrinks more slowly than the time, so the move starts quickly and softens: 30
  // frames left give 9.7, 11 give 4, and the last one gives 1, which lands on the target.
  move_toward(cam, tcam, (*divtime - 1.0f) * 0.3f + 1.0f);
  *divtime -= 1.0f;
}

void CamCtrlTbl(_objwork* objw) {
  if (objw == nullptr) return;
  VWork& v = ViCon;
  // This also sets v.tblcnt, which is compared below with tblc_b from the previous call to notice
  // a new selector.
  const rvCamMNG* s = CamGetMNG(objw);
  if (s == nullptr) {
    print1(2, 8, "Camera DATA nothing!");
    CamNmlDiv(&v, in_force());
    return;
  }
  // The same route work that CamGetMNG used, so route and selector agree while riding a gimmick.
  const int rtn = route_no(CamRouteWork(objw));
  CAM_WORK& cam = GameGbl.cam;
  if (s->type == CAMMNG_NORMAL) {
    if (v.tblcnt != v.tblc_b) v.fwtime = 48.0f;
    if (cam.mode != CAM_MODE_OBJ && cam.mode != CAM_MODE_HANDY) cam.mode = CAM_MODE_ROUTE;
    v.nml = camNor + s->idx;
    // Coming from a fixed camera, the follow values are stale and are set afresh. No camera is
    // passed, so the picture does not cut.
    if (v.old_type == CAMMNG_FIXED) CamInitNml(v.nml, objw, nullptr);
    CamNmlDiv(&v, v.nml);
  } else if (s->type == CAMMNG_FIXED) {
    const rvCamFIX* f = camFix + s->idx;
    // Mode and scr_z of t stay unset; CamFix reads nothing but its position and angles.
    CAM_WORK t;
    fixed_camera(f, &t);
    cam.scr_z += (static_cast<float>(f->proj) - cam.scr_z) / kEase;
    // tblcnt is an index within one route's list, so a change of route must be tested too: both
    // routes may use the same index.
    if (v.tblcnt != v.tblc_b || rtn != v.old_rtn) {
      cam.mode = CAM_MODE_FIX;
      // dcnt times the move into this camera. frtime does not run in the fixed mode; it waits
      // there for the blend back once a normal selector returns the mode to CAM_MODE_ROUTE.
      v.dtime = v.dcnt = v.frtime = static_cast<float>(f->time);
      sceVu0CopyVector(v.tposi, objw->posi);
    }
    CamFix(&cam, &t);
  }
  // Saved last, since the tests above need the values of the previous call.
  v.tblc_b = v.tblcnt;
  v.old_type = s->type;
  v.old_idx = s->idx;
  v.old_rtn = rtn;
}

// Moves the target's height toward the route or the hero, shifts the view sideways, and takes x
// and z from the route.
void CamScrLim(_objwork* objw, float* posi, float* tposi) {
  VWork& v = ViCon;
  const HERO_WORK& h = hero_of(objw);
  if (v.flg & CAMNOR_ROUTE_HEIGHT) {
    const float g = MichiPosiY(&objw->rtw);
    // Marks that the target has left the hero's height, so the window further down may start far
    // too wide and must not snap shut.
    v.flg2 |= CAM_FLG2_CATCHUP;
    tposi[1] = step_toward(tposi[1], g - tposi[1], 4.0f);
  } else {
    const float vsm11 = GameGbl.vsm[1][1];
    // The height difference as it appears on the screen at the current zoom; the window limits
    // below are in the same units.
    const float s = ee_fdiv((posi[1] - tposi[1]) * vsm11, v.zoom);
    if (h.yuka_hit != 0) {
      tposi[1] = step_toward(tposi[1], s, 4.0f);
    } else {
      // The hero stays within -80..50 screen units of the target; after a
      // route-height stretch the window closes in frame by frame.
      float lower = 80.0f;
      if ((v.flg2 & CAM_FLG2_CATCHUP) && s < -88.0f) {
        // The gap shrinks by 8 units per call: s = -200 gives 192, and the target is placed so
        // that the next s is -192 at the same zoom. Once t falls below 88 the normal limit of 80
        // returns and the flag is cleared.
        const float t = -(s + 8.0f);
        if (t < 88.0f) {
          lower = 80.0f;
          v.flg2 &= ~CAM_FLG2_CATCHUP;
        } else {
          lower = t;
        }
      }
      if (s < -80.0f) tposi[1] = posi[1] + ee_fdiv(lower * v.zoom, vsm11);
      const float jump = h.jumpspd_limit;
      float upper = -50.0f;
      if ((v.flg2 & CAM_FLG2_CATCHUP) && s > jump + 50.0f) {
        // The other side closes in by jumpspd_limit: at -8, s = 100 gives t = -92, which leaves a
        // distance of 92.
        const float t = -(s + jump);
        if (t > -(jump + 50.0f)) {
          upper = -50.0f;
          v.flg2 &= ~CAM_FLG2_CATCHUP;
        } else {
          upper = t;
        }
      }
      if (s > 50.0f) tposi[1] = posi[1] + ee_fdiv(upper * v.zoom, vsm11);
    }
  }
  if (v.flg & CAMNOR_RECENTRE) {
    v.offx = drift_to_zero(v.offx);
  } else if (objw->bun0 == 1) {
    // The view slides 2 units per call up to 40 to the side chosen by buki_muki, so a full slide
    // from the middle takes 20 calls.
    if (h.buki_muki == 0 && v.offx < 40.0f) v.offx += 2.0f;
    if (h.buki_muki == 1 && v.offx > -40.0f) v.offx -= 2.0f;
  }
  MichiPosiXZ(&objw->rtw, tposi);
}

void CamPipe(_objwork* objw, CAM_WORK* cam) {
  VWork& v = ViCon;
  const rvCamMNG* s = CamGetMNG(objw);
  // Works on a copy, because MichiMove below steps back along the route and must not move the
  // object itself.
  RT_WRK w = objw->rtw;
  v.old_rtn = route_no(&w);
  v.release = 0;
  // The selector's type is not looked at here, so its index is checked against the number of
  // normal records before use.
  if (s != nullptr && s->idx >= 0 && s->idx < camNorNum) {
    v.nml = camNor + s->idx;
    const rvCamNOR& n = *v.nml;
    print1(2, 22, "vwrk->nml->zoom = 0x%x", n.zoom);
    // The record's zoom serves as the distance along the route, brought to the 12 fraction bits of
    // rtlen. The unsigned steps avoid signed overflow.
    const s32 goal = static_cast<s32>(static_cast<u32>(n.zoom) << 12);
    v.rtlen += ee_div(static_cast<s32>(static_cast<u32>(goal) - static_cast<u32>(v.rtlen)), 48);
    v.offx += (static_cast<float>(n.trnsx) - v.offx) / kEase;
    v.offy += (static_cast<float>(n.trnsy) - v.offy) / kEase;
  }
  FVECTOR p1 = {0.0f, 0.0f, 0.0f, 1.0f}, p2 = {0.0f, 0.0f, 0.0f, 1.0f};
  MichiPosi(&w, p1);
  // p1 is the route point at the object, p2 the one rtlen behind it, where the camera goes.
  MichiMove(&w, -v.rtlen);
  MichiPosi(&w, p2);
  FVECTOR u;
  sceVu0SubVector(u, objw->posi, p1);
  sceVu0Normalize(u, u);
  // u points from the route to the object. Here offx shifts the camera along it and offy shifts
  // the target, unlike in CamFollow, where both move the camera.
  for (int i = 0; i < 3; ++i) {
    cam->posi[i] = p2[i] + u[i] * v.offx;
    v.tposi[i] = p1[i] + u[i] * v.offy;
  }
  ts_pcam_pi2rot(&cam->posi, &v.tposi, &cam->ang);
  cam->ang[0] = wrap_up(cam->ang[0]);
  cam->ang[1] = wrap_up(cam->ang[1]);
  // The roll takes an eighth of the remaining turn toward the object's own, by the short way.
  cam->ang[2] = wrap_up(cam->ang[2] + wrap_up(objw->rot[2] - cam->ang[2]) / 8.0f);
}

void CamFollow(_objwork* objw, CAM_WORK* cam) {
  if (objw == nullptr) return;
  VWork& v = ViCon;
  FVECTOR dir = {0.0f, 0.0f, 0.0f, 0.0f};
  GetMichiVec(&objw->rtw, dir);
  if (objw->bun1 == 4) {
    CamPipe(objw, cam);
    return;
  }
  const HERO_WORK& h = hero_of(objw);
  if (objw->bun1 == 3) {
    // In this state the target sits right on the object; the window and side shift of CamScrLim
    // are not used.
    sceVu0CopyVector(v.tposi, objw->posi);
    v.offx = 0.0f;
  } else if (objw->reg0 & CAM_RIDES_GIMMICK) {
    sceVu0CopyVector(v.tposi, objw->posi);
    GimGetMichiVec(&objw->rtw, dir, h.okuyuka);
  } else {
    CamScrLim(objw, objw->posi, v.tposi);
  }

  const float yaw = yaw_goal(dir);
  const float dx = wrap(-v.angx - v.wangx);
  // With a countdown running in the object mode, pitch is divided by the frames left and arrives
  // on time; yaw keeps its usual divisor.
  if (GameGbl.cam.mode == CAM_MODE_OBJ && v.dcnt > 0.0f)
    v.wangx += dx / v.dcnt;
  else
    v.wangx += dx / divisor(v.adiv[0]);
  v.wangx = wrap(v.wangx);
  v.wangy = wrap(v.wangy + wrap(yaw - v.wangy) / divisor(v.adiv[1]));

  place(cam, v.posix + v.offx, v.posiy + v.offy);
  // The working angles turn the camera's offset around the target, while the camera's own angles
  // turn the world in CamCalMatrix, hence the opposite sign.
  cam->ang[0] = -v.wangx;
  cam->ang[1] = -v.wangy;
  cam->ang[2] = v.angz;

  // The roll for the next frame: upside down, or half way through a flip.
  const bool reversed = (h.gimm_flag & PIR_GIMM_REVERSE) != 0;
  v.angz = reversed ? kPi : 0.0f;
  if (GameGbl.reverse_cnt > 0.0f) {
    // At a count of 30 the roll is PI/2 when reversed; otherwise it is 3 PI/2, which the last step
    // brings to -PI/2.
    v.angz = GameGbl.reverse_cnt * kPi / 60.0f;
    if (!reversed) v.angz += kPi;
    if (v.angz > kPi) v.angz -= k2Pi;
  }
  // Runs down the countdown set by CamRelease, after the pitch above has used it.
  if (v.dcnt > 0.0f) v.dcnt -= 1.0f;
}

void CamRelease(float div) {
  // Prepares camThr as the starting point of the blend and must come before the lines below, since
  // CamVWorkInit clears release and may clear dcnt.
  if (GameGbl.cam.mode == CAM_MODE_HANDY) CamVWorkInit(GameGbl.pirwen, &camThr);
  ViCon.release = 1;
  ViCon.dcnt = div;
  std::printf("Release = %f\n", static_cast<double>(div));
}

// Hands the view work to an outside controller: posi holds the two offsets and then zoom, ang is
// in radians, and div must have four elements. Clearing release cancels a running hand-back.
void CamExtCtrl(float* posi, float* ang, float* div) {
  VWork& v = ViCon;
  v.posix = posi[0];
  v.posiy = posi[1];
  v.zoom = posi[2];
  v.angx = ang[0];
  v.angy = ang[1];
  v.angz = ang[2];
  for (int i = 0; i < 4; ++i) v.adiv[i] = div[i];
  v.release = 0;
}

void CamGetPrm(float* posi, float* ang, float* div) {
  const VWork& v = ViCon;
  posi[0] = v.posix;
  posi[1] = v.posiy;
  posi[2] = v.zoom;
  ang[0] = v.angx;
  ang[1] = v.angy;
  ang[2] = v.angz;
  for (int i = 0; i < 4; ++i) div[i] = v.adiv[i];
}

void CamSetFlwFlag(u32 flg) { ViCon.flg = flg; }

// CamBossTbl uses this as an index into the normal records. A negative number becomes a huge
// unsigned one and fails its range test.
void SetBossCamTbl(int tbln) { ViCon.tblcnt = static_cast<u32>(tbln); }

// Without camera data, or with an index past its records, the record in
// force stays.
void CamBossTbl(_objwork* objw) {
  if (camNor != nullptr && ViCon.tblcnt < static_cast<u32>(camNorNum)) ViCon.nml = camNor + ViCon.tblcnt;
  CamNmlDiv(&ViCon, in_force());
}

// Lasts until something writes angy again, as CamNmlDiv does from the record in force.
void _CamChangeOku() { ViCon.angy = kHalfPi; }
void _CamChangeTemae() { ViCon.angy = -kHalfPi; }

void CamInitThr(_objwork*) {}

void CamPadCtrl(_objwork* objw, CAM_WORK* cam) {
  VWork& v = ViCon;
  // In the pipe state the pad is ignored; the angles are still wrapped below.
  if (objw == nullptr || objw->bun1 != 4) {
    const u32 lvl = GameGbl.kpd[1].lvl;
    if ((lvl & PAD_R1) && v.zoom > 60.0f) v.zoom -= 4.0f;
    if ((lvl & PAD_R2) && v.zoom < 9999.0f) v.zoom += 4.0f;
    if (lvl & PAD_CROSS) v.angx -= kDegree;
    if (lvl & PAD_TRIANGLE) v.angx += kDegree;
    if (lvl & PAD_CIRCLE) v.angy -= kDegree;
    if (lvl & PAD_SQUARE) v.angy += kDegree;
    if (lvl & PAD_DOWN) v.posiy += 4.0f;
    if (lvl & PAD_UP) v.posiy -= 4.0f;
    if (lvl & PAD_RIGHT) v.posix += 4.0f;
    if (lvl & PAD_LEFT) v.posix -= 4.0f;
  }
  v.angx = wrap(v.angx);
  v.angy = wrap(v.angy);
}

void CamDebug(CAM_WORK* cam) {
  const u32 lvl = GameGbl.kpd[1].lvl;
  if (lvl & PAD_CIRCLE) cam->ang[1] -= kDegree;
  if (lvl & PAD_SQUARE) cam->ang[1] += kDegree;
  if (lvl & PAD_CROSS) cam->ang[0] += kDegree;
  if (lvl & PAD_TRIANGLE) cam->ang[0] -= kDegree;
  const float a = cam->ang[1];
  // Movement follows the current yaw, 8 units per call: at yaw 0, up moves along +z and right
  // along +x.
  const float s = 8.0f * _sin(a), c = 8.0f * _cos(a);
  if (lvl & PAD_UP) {
    cam->posi[0] -= s;
    cam->posi[2] += c;
  }
  if (lvl & PAD_DOWN) {
    cam->posi[0] += s;
    cam->posi[2] -= c;
  }
  if (lvl & PAD_RIGHT) {
    cam->posi[0] += c;
    cam->posi[2] += s;
  }
  if (lvl & PAD_LEFT) {
    cam->posi[0] -= c;
    cam->posi[2] -= s;
  }
  if (lvl & PAD_R2) cam->posi[1] += 5.0f;
  if (lvl & PAD_R1) cam->posi[1] -= 5.0f;
  cam->ang[1] = wrap_up(cam->ang[1]);
  cam->ang[0] = wrap_up(cam->ang[0]);
  if (lvl & PAD_L1) cam->scr_z += 10.0f;
  // Stepping down only from above 20 keeps this from bringing the projection distance to 0.
  if ((lvl & PAD_L2) && cam->scr_z > 20.0f) cam->scr_z -= 10.0f;
}

void CamMonOut(_objwork*, CAM_WORK* cam) {
  constexpr int x = 39, y = 29;
  // In these modes the camera's own position and angles are shown; the others show the view work
  // from which the camera is derived.
  if (cam->mode == CAM_MODE_DEBUG || cam->mode == CAM_MODE_HANDY || cam->mode == CAM_MODE_FIX) {
    print1(x, y + 0, "posix = %d", ee_ftoi(cam->posi[0]));
    print1(x, y + 1, "posiy = %d", ee_ftoi(cam->posi[1]));
    print1(x, y + 2, "posiz = %d", ee_ftoi(cam->posi[2]));
    print1(x, y + 3, "angx  = %d", degrees(cam->ang[0]));
    print1(x, y + 4, "angy  = %d", degrees(cam->ang[1]));
    print1(x, y + 5, "angz  = %d", degrees(cam->ang[2]));
    print1(x, y + 6, "Proj  = %d", ee_ftoi(cam->scr_z));
  } else {
    const VWork& v = ViCon;
    print1(x, y + 0, "Zoom = %d", ee_ftoi(v.zoom));
    print1(x, y + 1, "AngX = %d", degrees(v.angx));
    print1(x, y + 2, "AngY = %d", degrees(v.angy));
    print1(x, y + 3, "AngZ = %d", degrees(v.angz));
    print1(x, y + 4, "PosiX= %d", ee_ftoi(v.posix));
    print1(x, y + 5, "PosiY= %d", ee_ftoi(v.posiy));
    print1(x, y + 6, "Proj = %d", ee_ftoi(cam->scr_z));
  }
}

void CamControl() {
  CAM_WORK* const cam = &GameGbl.cam;
  _objwork* const hero = GameGbl.pirwen;
  VWork& v = ViCon;
  switch (cam->mode) {
    case CAM_MODE_ROUTE:
      print1(2, 1, "Game Tbl Camera");
      CamCtrlTbl(hero);
      // CamCtrlTbl may just have switched to a fixed camera; following as well would overwrite the
      // mode's first move.
      if (cam->mode == CAM_MODE_ROUTE) follow_or_blend(hero, cam);
      break;
    case CAM_MODE_HERO:
      print1(2, 1, "Pir TGT Camera");
      if (fontDispID != 1) CamFollow(hero, cam);
      break;
    case CAM_MODE_DEBUG:
      print1(2, 1, "Debug Camera");
      if (fontDispID != 1) CamDebug(cam);
      break;
    case CAM_MODE_EDIT:
      print1(2, 1, "Camera Edit ver0.00");
      break;
    case CAM_MODE_OBJ:
      print1(2, 1, "Obj Camera");
      if (v.release == 1) {
        // While the countdown runs, the table supplies the goals and CamFollow eases toward them
        // and counts down; after that the route mode takes over.
        if (v.dcnt > 1.0f) {
          CamCtrlTbl(hero);
        } else {
          cam->mode = CAM_MODE_ROUTE;
          v.release = 0;
        }
      } else {
        v.offx = drift_to_zero(v.offx);
      }
      CamFollow(hero, cam);
      break;
    case CAM_MODE_HANDY:
      print1(2, 14, "rvCmTHR");
      // Until it is released, the handy camera is not touched here.
      if (v.release != 1) break;
      print1(2, 22, "Release! = %f", static_cast<double>(v.dcnt));
      if (v.dcnt > 0.0f) {
        CamCtrlTbl(hero);
        // The follow view goes to camThr and the handy camera approaches it, so the hand-over is a
        // glide and not a cut.
        CamFollow(hero, &camThr);
        CamDivTime(cam, &camThr, &v.dcnt);
      } else {
        cam->mode = CAM_MODE_ROUTE;
        v.release = 0;
        CamFollow(hero, cam);
      }
      break;
    case CAM_MODE_BEHIND:
      print1(2, 1, "Suberi Oku Camera");
      // Without this flag the mode lasts for one call, though the follow below still runs in it.
      if (!(rvDG.flag & 0x8)) cam->mode = CAM_MODE_ROUTE;
      CamPadCtrl(hero, cam);
      CamFollow(hero, cam);
      break;
    case CAM_MODE_FIX:
      print1(2, 1, "Fix Camera");
      // This also ends the mode, once a normal selector applies.
      CamCtrlTbl(hero);
      break;
    case CAM_MODE_BOSS:
      print1(2, 1, "Boss Tbl Camera");
      CamBossTbl(hero);
      if (cam->mode == CAM_MODE_BOSS) follow_or_blend(hero, cam);
      break;
    default:
      break;
  }
}

void CamCalMatrix(CAM_WORK* cam) {
  GAME_WORK& g = GameGbl;
  // The previous matrices must be saved before the new ones overwrite them.
  sceVu0CopyMatrix(g.d_wsm, g.wsm);
  sceVu0CopyMatrix(g.d_wvm, g.wvm);
  sceVu0CopyMatrix(g.d_vsm, g.vsm);

  FMATRIX r;
  sceVu0UnitMatrix(r);
  // Yaw is applied first, then pitch, then roll, so roll turns about the viewing axis.
  sceVu0RotMatrixY(r, r, cam->ang[1]);
  sceVu0RotMatrixX(r, r, cam->ang[0]);
  sceVu0RotMatrixZ(r, r, cam->ang[2]);
  FVECTOR back = {-cam->posi[0], -cam->posi[1], -cam->posi[2], 0.0f}, t;
  // The negated position is turned as well, so that the view matrix carries the camera's own
  // position to the origin.
  sceVu0ApplyMatrix(t, r, back);
  sceVu0CopyMatrix(g.wvm, r);
  sceVu0TransMatrix(g.wvm, g.wvm, t);

  // The picture is centred on 2048, 2048, the middle of the GS coordinate range, and depth runs up
  // to 16777215, the largest 24-bit value.
  sceVu0ViewScreenMatrix(g.vsm, cam->scr_z, 1.0f, 0.47f, 2048.0f, 2048.0f, 1.0f, 16777215.0f, 0.1f, 65535.0f);
  // World to view first, then view to screen, so both factors must be new by now.
  sceVu0MulMatrix(g.wsm, g.vsm, g.wvm);
}
