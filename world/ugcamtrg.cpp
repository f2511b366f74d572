// The camera trigger objects: placed objects of family 3 that hand their
// parameter record to the scripted camera when their partner asks.
#include <cmath>
#include <type_traits>

#include "stage/ugdata.h"
#include "stage/ugout.h"
#include "stage/ugsub.h"
#include "stage/ugzako.h"
#include "system/gamework.h"
#include "world/camera.h"
#include "world/ugcam.h"
#include "world/ugcamdata.h"

namespace {

constexpr float kPi = 3.141592f;
constexpr float k2Pi = 6.283184f;
constexpr s16 kTriggerFamily = 3;

// The order matters: trigger_frame tests for states from kRun up. A cycle goes wait, start, run,
// end, then back through kInit, which rearms the trigger.
enum TrigState { kInit = 0, kWait = 1, kStart = 2, kRun = 3, kEnd = 4 };
enum Kind { kSingle, kTwo, kThree };

// Takes off one turn at most, so the input must lie within three half turns of zero. For example
// 4.0 becomes -2.283184.
float wrap(float a) {
  if (a < -kPi) return a + k2Pi;
  if (a > kPi) return a - k2Pi;
  return a;
}

// A time of the data used as a divisor: 0 counts as 1.
float time_div(s32 t) { return t == 0 ? 1.0f : static_cast<float>(t); }
// Keeps the hand-back time from being zero: a record's 0 becomes 16.
float hand_back(float retdiv) { return retdiv == 0.0f ? 16.0f : retdiv; }

void copy4(float* to, const float* from) {
  for (int i = 0; i < 4; ++i) to[i] = from[i];
}
// Unlike a skipped copy4, a clear bit here wipes the vector, so direction offsets of an earlier
// camera cannot linger.
void copy_or_zero(float* to, const float* from, bool copy) {
  for (int i = 0; i < 4; ++i) to[i] = copy ? from[i] : 0.0f;
}

// Ownership is the address of reg5, not its value: it holds after the word returns to 0 and ends
// when another trigger's take_camera replaces the pointer.
bool holds_camera(OBJWORK* objw) { return ugCwork.trgptr.get() == &objw->reg5; }

// The request block now answers to this trigger.
void take_camera(OBJWORK* objw) {
  objw->reg5 = UGCAM_REQ_START;
  ugCwork.trgptr = &objw->reg5;
  objw->bun0 = kRun;
}

// The job of a record's mode; other values keep the job in force.
void job_from(s32 mode, bool tracking) {
  // A reference, so a mode that matches no case leaves the previous trigger's job standing.
  s32& job = ugCwork.camJobMode;
  switch (mode) {
    case 5:
      job = UGCAM_JOB_TRACK;
      break;
    case 2:
      job = UGCAM_JOB_LOOK;
      break;
    case 6:
      job = UGCAM_JOB_STAY;
      break;
    default:
      // The tracking modes share their numbers with the jobs, so the mode is stored as it is.
      if (tracking) job = mode;
      break;
  }
}

// ---- Start frames.

void start_single(OBJWORK* objw, const MISC_CAM00& r) {
  UgCWork& w = ugCwork;
  if (r.set & MCAM0_FPOS) copy4(w.fpos, r.pos);
  if (r.set & MCAM0_FANG) copy4(w.fang, r.ang);
  // Bit 4 keeps the position divisors and bit 8 the angle divisors, as the
  // driver reads them.
  if (r.set & MCAM0_POSDIV) copy4(w.posdiv, r.posdiv);
  if (r.set & MCAM0_ANGDIV) copy4(w.angdiv, r.angdiv);
  if (r.set & MCAM0_OFS) copy4(w.ofs, r.ofs);
  w.retdiv = hand_back(r.retdiv0);
  w.pcodiv = r.pcodiv;
  job_from(r.mode, false);
  w.camSetFlag = r.set;
  take_camera(objw);
}

// What the two- and three-stage records share, up to their direction
// offsets.
template <class R>
void copy_stages(const R& r) {
  UgCWork& w = ugCwork;
  // Must come before the callers add their own bits to camSetFlag; assigning it later would lose
  // them.
  w.camSetFlag = r.set;
  w.retdiv = hand_back(r.retdiv);
  if (r.set & MCAM_FPOS) copy4(w.fpos, r.fpos);
  if (r.set & MCAM_FANG) copy4(w.fang, r.fang);
  if (r.set & MCAM_FOFS) copy4(w.fofs, r.fofs);
  if (r.set & MCAM_TPOS) copy4(w.tpos, r.tpos);
  if (r.set & MCAM_TANG) copy4(w.tang, r.tang);
  if (r.set & MCAM_TOFS) copy4(w.tofs, r.tofs);
  if (r.set & MCAM_PDIV) copy4(w.posdiv, r.pdiv);
  if (r.set & MCAM_ADIV) copy4(w.angdiv, r.adiv);
  copy_or_zero(w.fdir, r.fdir, (r.set & MCAM_FDIR) != 0);
  copy_or_zero(w.tdir, r.tdir, (r.set & MCAM_TDIR) != 0);
}

void wrap_fang() {
  UgCWork& w = ugCwork;
  for (int i = 0; i < 3; ++i) w.fang[i] = wrap(w.fang[i]);
}

// An offset or direction in the record means the first camera is worked out from the partner's
// pose instead of taken as given.
bool frames_partner(s32 set) { return (set & (MCAM_FOFS | MCAM_FDIR)) != 0; }

void start_two(OBJWORK* objw, const MISC_CAM01& r, OBJWORK* p) {
  UgCWork& w = ugCwork;
  const CAM_WORK& cam = GameGbl.cam;
  UgDebPrintf("cam_set\n");
  w.time0 = r.time0;
  w.time1 = r.time1;
  w.time2 = r.time2;
  w.time3 = r.time3;
  copy_stages(r);
  w.ftz = w.fofs[2];
  UgDebPrintf("fdir %f %f\n", static_cast<double>(w.fdir[0]), static_cast<double>(w.fdir[1]));
  // Replaces any fpos and fang just copied from the record. getpos and getang are shared results,
  // so each is copied out right after its call.
  if (r.mode == UGCAM_JOB_TRACK2 && frames_partner(r.set)) {
    CamCCDCorePos(p->spd, p->posi, w.fdir, w.fofs);
    copy4(w.fpos, w.getpos);
    CamCCDCoreAng(p->spd, w.fdir);
    copy4(w.fang, w.getang);
    // The speeds below test camSetFlag, so the computed pose must be marked even where the
    // record's own bits are clear.
    w.camSetFlag |= MCAM_FPOS | MCAM_FANG;
  }
  wrap_fang();
  const float t1 = time_div(w.time1);
  // Per-frame speed from the present camera to the first one: 100 units away with time1 at 20
  // gives 5 a frame. Without the bit the old speed stays.
  if (w.camSetFlag & MCAM_FPOS)
    for (int i = 0; i < 3; ++i) w.fpspd[i] = (w.fpos[i] - cam.posi[i]) / t1;
  if (w.camSetFlag & MCAM_FANG)
    for (int i = 0; i < 3; ++i) w.faspd[i] = (w.fang[i] - cam.ang[i]) / t1;
  w.time = w.time0;
  job_from(r.mode, r.mode == UGCAM_JOB_TRACK2 || r.mode == UGCAM_JOB_GLIDE);
  take_camera(objw);
}

void start_three(OBJWORK* objw, const MISC_CAM02& r, OBJWORK* p) {
  UgCWork& w = ugCwork;
  const CAM_WORK& cam = GameGbl.cam;
  w.time0 = r.time0;
  w.time1 = r.time1;
  w.time2 = r.time2;
  w.time3 = r.time3;
  w.time4 = r.time4;
  w.time5 = r.time5;
  copy_stages(r);
  if (r.set & MCAM_CPOS) copy4(w.cpos, r.cpos);
  if (r.set & MCAM_CANG) copy4(w.cang, r.cang);
  if (r.set & MCAM_COFS) copy4(w.cofs, r.cofs);
  copy_or_zero(w.cdir, r.cdir, (r.set & MCAM_CDIR) != 0);
  w.ftz = w.fofs[2];
  // Only the staged jobs derive the first camera from the partner; job 24 uses the Pos1 and Ang1
  // variants for it.
  if (frames_partner(r.set) && (r.mode == UGCAM_JOB_STAGED || r.mode == UGCAM_JOB_STAGED4)) {
    if (r.mode == UGCAM_JOB_STAGED) {
      CamCCDCorePos(p->spd, p->posi, w.fdir, w.fofs);
      copy4(w.fpos, w.getpos);
      CamCCDCoreAng(p->spd, w.fdir);
    } else {
      CamCCDCorePos1(p->spd, p->posi, w.fdir, w.fofs);
      copy4(w.fpos, w.getpos);
      CamCCDCoreAng1(p->spd, w.fdir);
    }
    copy4(w.fang, w.getang);
    w.camSetFlag |= MCAM_FPOS | MCAM_FANG;
  }
  wrap_fang();
  const float t1 = time_div(w.time1);
  // Not tied to the copy bits, unlike the two-stage start: without them the move heads for
  // whatever fpos and fang already hold.
  for (int i = 0; i < 3; ++i) {
    w.fpspd[i] = (w.fpos[i] - cam.posi[i]) / t1;
    w.faspd[i] = UgAngDef(cam.ang[i], w.fang[i]) / t1;
  }
  w.time = w.time0;
  const bool tracking = r.mode == UGCAM_JOB_TRACK2 || r.mode == UGCAM_JOB_GLIDE || r.mode == UGCAM_JOB_STAGED ||
                        r.mode == UGCAM_JOB_STAGED4;
  job_from(r.mode, tracking);
  take_camera(objw);
}

// ---- Running: the drifts of the later stages, on the trigger's clock.

void drift_toward(const float* ofs, const float* dir, s32 frames) {
  UgCWork& w = ugCwork;
  const float t = time_div(frames);
  // Speeds start from the current fofs and fdir, not from the record. An offset going from 10 to
  // 40 in 30 frames drifts by 1 a frame.
  for (int i = 0; i < 3; ++i) {
    w.ospd[i] = (ofs[i] - w.fofs[i]) / t;
    w.dspd[i] = (dir[i] - w.fdir[i]) / t;
  }
}

void run_two(OBJWORK* objw, const MISC_CAM01& r) {
  UgCWork& w = ugCwork;
  // Equality makes the drift set up on one frame of the clock; running it again would add time2 to
  // the wait once more.
  if (objw->reg6 != r.time2) return;
  const float t = time_div(r.time3);
  w.ospd[0] = (w.tofs[0] - w.fofs[0]) / t;
  w.ospd[1] = (w.tofs[1] - w.fofs[1]) / t;
  // The target's z offset counts by size only: -30 from a present 10 over 20 frames gives 1 a
  // frame.
  w.ospd[2] = (std::fabs(w.tofs[2]) - w.fofs[2]) / t;
  for (int i = 0; i < 3; ++i) w.dspd[i] = (w.tdir[i] - w.fdir[i]) / t;
  // Extends the wait by the drift's start frame: time0 of 60 and time2 of 30 give 90.
  w.time += r.time2;
}

void run_three(OBJWORK* objw, const MISC_CAM02& r) {
  const UgCWork& w = ugCwork;
  if (objw->reg6 == r.time2) drift_toward(w.tofs, w.tdir, r.time3);
  // Tested second, so if both stages fall on the same frame the third stage's speeds win.
  if (objw->reg6 == r.time4) drift_toward(w.cofs, w.cdir, r.time5);
}

// ---- The frame of a trigger.

// The kind's table of parameter records.
template <class R>
R* table_of() {
  // Each record type needs its own branch; a new one without it would reach the end with no return
  // value.
  if constexpr (std::is_same_v<R, MISC_CAM00>) return tekidata.misc_cam00;
  if constexpr (std::is_same_v<R, MISC_CAM01>) return tekidata.misc_cam01;
  if constexpr (std::is_same_v<R, MISC_CAM02>) return tekidata.misc_cam02;
}

// The hero out of the two-stage trigger's distances removes it.
void retire_two(OBJWORK* objw) {
  // Without a work block both distances count as 0.
  const auto* zw = static_cast<const ZAKO_WORK*>(objw->Work.get());
  const int xzdis = zw ? zw->xzdis : 0;
  const int ydis = zw ? zw->ydis : 0;
  if (UgDistOutCheckXZ(objw, xzdis) == -1) return;
  UgDistOutCheckY(objw, ydis);
}

template <class R>
void trigger_frame(OBJWORK* objw) {
  constexpr Kind kind = std::is_same_v<R, MISC_CAM00> ? kSingle : std::is_same_v<R, MISC_CAM01> ? kTwo : kThree;
  R* const table = table_of<R>();
  // A negative record index would read before the table.
  if (table == nullptr || objw->option < 0) return;
  const R* r = &table[objw->option];
  UgCWork& w = ugCwork;

  int next;
  // The partner is looked up afresh each frame, so a partner that has gone is noticed before its
  // request word is read.
  OBJWORK* const p = UgGetOBJWORKIDS(kTriggerFamily, static_cast<u16>(r->index & 0xffff), 0, &next);
  objw->reg4 = static_cast<s32>(p ? ee_addr(p) : 0);
  bool orphan = false;
  if (p == nullptr) {
    if (kind == kSingle) return;
    if (kind == kTwo) {
      retire_two(objw);
      return;
    }
    if (UgDisappearChk(objw) == -1) {
      UgKillObj(objw, nullptr);
      return;
    }
    orphan = true;
  }

  // Cleared before the states run, so a start or end request stays up only until this trigger's
  // next frame with a partner.
  objw->reg5 = 0;
  objw->reg2 = UgMiscPoseCheck(r->zgene.bake, r->zgene.nbake, objw);
  if (objw->reg2 != -1) {
    if (kind != kThree) {
      const OBJWORK* hero = GameGbl.pirwen;
      if (hero)
        UgDebPrintf("pir pos %x %x %x\n", static_cast<int>(hero->posi[0]), static_cast<int>(hero->posi[1]),
                    static_cast<int>(hero->posi[2]));
    }
    UgPoseMisc(objw, static_cast<s16>(objw->reg2));
    // The new pose counts its time from zero, and r must be fetched again because the pose may
    // have changed option.
    objw->reg6 = 0;
    if (objw->option < 0) return;
    r = &table[objw->option];
  }
  if (orphan) {
    UgDebPrintf("oya nashi!\n");
    UgFreeOBJWORK(objw);
    return;
  }

  // The partner's request overrides the state a pose has just set.
  if (p->reg5 == UGCAM_REQ_END)
    objw->bun0 = kEnd;
  else if (p->reg5 == UGCAM_REQ_START)
    objw->bun0 = kStart;
  // Another trigger has taken the camera, so this one ends. kStart lies below kRun, so a trigger
  // about to take the camera is not cut off.
  if (kind != kTwo && objw->bun0 >= kRun && !holds_camera(objw)) objw->bun0 = kEnd;

  switch (objw->bun0) {
    case kInit:
      objw->bun0 = kWait;
      objw->reg2 = 0;
      objw->reg6 = 0;
      if (kind != kSingle) w.preflag = 0;
      break;
    case kWait:
      objw->reg6 = 0;
      break;
    case kStart:
      if constexpr (kind == kSingle) {
        start_single(objw, *r);
      } else if constexpr (kind == kTwo) {
        start_two(objw, *r, p);
        // Run on the start frame too, after the copies it reads; otherwise a time2 of 0 would be
        // missed, as the clock has moved on by the next frame.
        run_two(objw, *r);
      } else {
        start_three(objw, *r, p);
        run_three(objw, *r);
      }
      break;
    case kRun:
      if constexpr (kind == kTwo) run_two(objw, *r);
      if constexpr (kind == kThree) run_three(objw, *r);
      break;
    case kEnd:
      objw->reg5 = UGCAM_REQ_END;
      objw->bun0 = kInit;
      break;
    default:
      break;
  }
  // take_camera has already set kRun, so the start frame counts: a clock at 0 there reads 1 on the
  // first running frame.
  if (objw->bun0 == kRun) objw->reg6 += 1;
}

}  // namespace

void M_Cam00(OBJWORK* objw) { trigger_frame<MISC_CAM00>(objw); }
void M_Cam01(OBJWORK* objw) { trigger_frame<MISC_CAM01>(objw); }
void M_Cam02(OBJWORK* objw) { trigger_frame<MISC_CAM02>(objw); }

s16 UgMiscPoseCheck(s8 bake, s8 nbake, OBJWORK* objw) {
  if (bake < 0 || nbake <= 0 || !tekidata.bake) return -1;
  s16 found = -1;
  // The highest index wins, not the first match. With bake 4, times 0, 30 and 60 and the clock at
  // 45, the result is 5.
  for (int i = bake; i < bake + nbake; ++i)
    if (tekidata.bake[i].ba_heroot <= objw->reg6) found = static_cast<s16>(i);
  return found;
}

void UgPoseMisc(OBJWORK* objw, s16 i) {
  if (i < 0 || objw->stat0 != kTriggerFamily || !tekidata.bake) return;
  const BAKE_PARA& b = tekidata.bake[i];
  objw->stat1 = b.ba_stat;
  objw->option = b.ba_option;
  // 1 starts the camera in this same frame unless the partner's request says otherwise, 2 sends
  // the trigger back to waiting, and other values leave the state alone.
  if (b.ba_myroot == 1) objw->bun0 = kStart;
  if (b.ba_myroot == 2) objw->bun0 = kWait;
}
