/*
 * Runs the scripted camera, one step per call of UgHandyCamMan, on the state shared in ugCwork and
 * GameGbl.cam. While ugCwork.trgptr points to a request word, that word starts, runs or ends a
 * job, and the job chooses between cuts, steady moves, drift and framing of the hero. Without a
 * pointer, DirectCam selects a ride step, which edits the follow camera's view parameters instead.
 * The framing functions turn a direction of motion and an offset into a camera point and angles;
 * the CamCCDCore group stores these in getpos and getang and leaves the camera where it is. Angles
 * are in radians, but fdir and the dir arguments are in degrees.
 */
#include "world/ugcam.h"

#include <cmath>
#include <cstdio>

#include "effects/environment/cvenv.h"
#include "platform/ee/arith.h"
#include "render/gsenv.h"
#include "system/debugtext.h"
#include "system/gamework.h"
#include "world/camera.h"
#include "world/k_math.h"
#include "world/objpir0.h"
#include "world/raycrs.h"
#include "world/ugcamdata.h"

UgCWork ugCwork;

// The driver's state kept between frames for the ride sequences.
namespace handycam {
// Speeds, not positions: ang is added to the pitch and zoom to the distance on each call, and both
// change a little per call, so the motion accelerates. zoom2 is the shrinking step of ride step
// 13.
float ang, zoom, zoom2;
// Counts the calls of ride steps 2 and 15; steps 1 and 14 clear it.
s32 time;
float posofs;  // the last vertical offset of the balloon's descent
}  // namespace handycam

namespace {

constexpr float kPi = 3.141592f;
constexpr float k2Pi = 6.283184f;
constexpr float kScrZ = 480.0f;  // the projection distance the scripted camera eases to
constexpr float kScrZDiv = 16.0f;

// One correction into -PI..PI.
float wrap(float a) {
  // One turn is enough for the sum or difference of two wrapped angles, which stays within 2 PI:
  // 4.0 becomes -2.283184. An input beyond 3 PI would still be out of range afterwards.
  if (a < -kPi) return a + k2Pi;
  if (a > kPi) return a - k2Pi;
  return a;
}

float rad(float degrees) { return degrees * kPi / 180.0f; }

// The framing's arc tangents are taken in double precision.
float atan2d(float y, float x) {
  return static_cast<float>(std::atan2(static_cast<double>(y), static_cast<double>(x)));
}
float horizontal(const float* v) { return std::sqrt(v[0] * v[0] + v[2] * v[2]); }

// A divisor of the data that is 0 counts as 1.
float div1(float d) { return d == 0.0f ? 1.0f : d; }

void copy3(float* to, const float* from) {
  for (int i = 0; i < 3; ++i) to[i] = from[i];
}
void copy4(float* to, const float* from) {
  for (int i = 0; i < 4; ++i) to[i] = from[i];
}
void set4(float* v, float x, float y, float z, float w) {
  v[0] = x;
  v[1] = y;
  v[2] = z;
  v[3] = w;
}

// The unit direction of motion: flattened or turned round as asked.
void direction(const float* src, bool flatten, bool negate, float* d) {
  // Works on a copy, so the object's own velocity is not changed. Flattening comes before the
  // normalization, which gives the horizontal part unit length.
  FVECTOR v = {src[0], flatten ? 0.0f : src[1], src[2], 0.0f};
  if (negate)
    for (int i = 0; i < 3; ++i) v[i] = -v[i];
  sceVu0Normalize(v, v);
  copy4(d, v);
}

// Measured from +z toward +x: motion along +x gives PI/2.
float heading(const float* d) { return atan2d(d[0], d[2]); }
float motion_pitch(const float* d) { return atan2d(d[1], horizontal(d)); }

// The camera point: the offset turned by the frame's pitch, then yaw, and
// moved to base.
void frame_point(const float* base, float pitch, float yaw, const float* ofs, bool abs_z, float* out) {
  FMATRIX m;
  sceVu0UnitMatrix(m);
  // The translation must come last, or the base point would be rotated along with the offset.
  sceVu0RotMatrixX(m, m, pitch);
  sceVu0RotMatrixY(m, m, yaw);
  FVECTOR t = {base[0], base[1], base[2], 0.0f};
  sceVu0TransMatrix(m, m, t);
  // w is 1 so that the translation applies. abs_z drops the sign of z, which CamCCD has already
  // used to turn the direction round.
  FVECTOR o = {ofs[0], ofs[1], abs_z ? std::fabs(ofs[2]) : ofs[2], 1.0f};
  FVECTOR p;
  sceVu0ApplyMatrix(p, m, o);
  copy4(out, p);
}

// The tracking frame of a direction: pitch p, frame yaw Y, view yaw V.
struct Frame {
  float p, Y, V;
};
Frame track_frame(const float* d, float pitch, float dir_y) {
  // The added PI puts a positive z offset behind the motion: moving along +z with no pitch, q is
  // 0, Y is PI, and an offset of (0, 0, 300) lands at z -300 from the base. V is the negated
  // heading and is not wrapped here, so users of it wrap it themselves.
  const float q = heading(d);
  return {wrap(pitch), wrap(q + kPi + dir_y), -q - dir_y};
}

// Eases the camera toward the point P and the view (p, V).
void ease_camera(const float* P, float p, float V) {
  UgCWork& w = ugCwork;
  CAM_WORK& cam = GameGbl.cam;
  // Each call closes 1/posdiv of the gap: with 16, a gap of 160 shrinks by 10. A divisor of 1 (or
  // 0) jumps to the goal at once.
  for (int i = 0; i < 3; ++i) cam.posi[i] += (P[i] - cam.posi[i]) / div1(w.posdiv[i]);
  p = wrap(p);
  V = wrap(V);
  // Wrapping the difference turns the camera the short way: from 3.0 to -3.0 the raw gap is -6.0
  // but the wrapped one is 0.283, so the angle goes on up through PI.
  cam.ang[0] = wrap(cam.ang[0] + wrap(p - cam.ang[0]) / div1(w.angdiv[0]));
  cam.ang[1] = wrap(cam.ang[1] + wrap(V - cam.ang[1]) / div1(w.angdiv[1]));
}

// The direction of the tracking family: the block's fixed one or the
// object's velocity, turned round to frame it from the front.
void track_direction(OBJWORK* objw, bool flatten, float* d) {
  const UgCWork& w = ugCwork;
  direction(w.preflag == 1 ? w.spd : objw->spd, flatten, w.ftz < 0.0f, d);
}

// The tracking camera of jobs 17 and 20 (and the start frame's framing).
void track2(OBJWORK* objw, float* P, Frame* f) {
  const UgCWork& w = ugCwork;
  FVECTOR d;
  track_direction(objw, false, d);
  *f = track_frame(d, motion_pitch(d) + rad(w.fdir[0]), rad(w.fdir[1]));
  frame_point(objw->posi, f->p, f->Y, w.fofs, true, P);
}

// Turns the camera toward the look-at angles of e, offset by (dp, dy).
void look_along(const float* e, float dp, float dy) {
  const UgCWork& w = ugCwork;
  CAM_WORK& cam = GameGbl.cam;
  const float gp = wrap(atan2d(e[1], horizontal(e)) + dp);
  const float gy = wrap(-atan2d(e[0], e[2]) + dy);
  cam.ang[0] = wrap(cam.ang[0] + wrap(gp - cam.ang[0]) / div1(w.angdiv[0]));
  cam.ang[1] = wrap(cam.ang[1] + wrap(gy - cam.ang[1]) / div1(w.angdiv[1]));
}

void look_at(OBJWORK* objw, float dp, float dy) {
  const CAM_WORK& cam = GameGbl.cam;
  FVECTOR e;
  // Measured from the camera's present position, so a caller that also moves the camera must do
  // that first, as CamAngFollow2 does.
  for (int i = 0; i < 3; ++i) e[i] = objw->posi[i] - cam.posi[i];
  look_along(e, dp, dy);
}

// A set bit means the trigger supplied that field, so its default is not written. The job decides
// which names apply to the word: MCAM0_* for the jobs using defaults_a, MCAM_* for those using
// defaults_b.
bool flag(s32 bit) { return (ugCwork.camSetFlag & bit) != 0; }

void default_divisor(float* v) { set4(v, 16.0f, 16.0f, 16.0f, 0.0f); }
void default_offset(float* v) { set4(v, 0.0f, 0.0f, 300.0f, 1.0f); }

// Jobs 1 to 3 and the others: the trigger's divisors under 4 (position)
// and 8 (angles), its offset under 0x10.
void defaults_a() {
  UgCWork& w = ugCwork;
  if (!flag(MCAM0_POSDIV)) default_divisor(w.posdiv);
  if (!flag(MCAM0_ANGDIV)) default_divisor(w.angdiv);
  if (!flag(MCAM0_OFS)) default_offset(w.ofs);
}

// Jobs 17 to 24.
void defaults_b() {
  UgCWork& w = ugCwork;
  if (!flag(MCAM_PDIV)) default_divisor(w.posdiv);
  if (!flag(MCAM_ADIV)) default_divisor(w.angdiv);
  if (!flag(MCAM_FOFS)) default_offset(w.fofs);
  if (!flag(MCAM_TOFS)) default_offset(w.tofs);
}

bool tracking_job(s32 job) { return job == UGCAM_JOB_TRACK2 || job == UGCAM_JOB_STAGED || job == UGCAM_JOB_STAGED4; }

void start_request(OBJWORK* hero) {
  UgCWork& w = ugCwork;
  CAM_WORK& cam = GameGbl.cam;
  // change_mode in rtconn.cpp leaves this mode in place, so a route's mode change does not put
  // CAM_MODE_BEHIND over a running job.
  cam.mode = CAM_MODE_HANDY;
  w.count = 0;
  const s32 job = w.camJobMode;
  if (tracking_job(job)) {
    if (hero != nullptr) CamCCDCore(hero);
    defaults_b();
  } else if (job == UGCAM_JOB_GLIDE) {
    defaults_b();
  } else {
    // A cut: the camera takes the given point and angles at once, and later easing starts from
    // there.
    if (flag(MCAM0_FPOS)) copy3(cam.posi, w.fpos);
    if (flag(MCAM0_FANG)) copy3(cam.ang, w.fang);
    defaults_a();
  }
  w.act_mode = 0;
}

// The move into the first camera.
void first_move() {
  // Adds a fixed amount per call, so the distance covered is the speed times the number of calls.
  // Only the parts whose flag is set move.
  const UgCWork& w = ugCwork;
  CAM_WORK& cam = GameGbl.cam;
  if (flag(MCAM_FPOS))
    for (int i = 0; i < 3; ++i) cam.posi[i] += w.fpspd[i];
  if (flag(MCAM_FANG))
    for (int i = 0; i < 3; ++i) cam.ang[i] += w.faspd[i];
}

// The offset and direction drift.
void drift() {
  // Changes the working offset and angles themselves, so the drift adds up and the framing call
  // that follows in the same frame already uses the new values.
  UgCWork& w = ugCwork;
  for (int i = 0; i < 3; ++i) {
    w.fofs[i] += w.ospd[i];
    w.fdir[i] += w.dspd[i];
  }
}

// Jobs 20 and 24: wait, move in, hold, drift, hold, drift, hold.
void staged_move(OBJWORK* hero) {
  UgCWork& w = ugCwork;
  // time0, time2 and time4 are counts since the request, while time1, time3 and time5 are lengths.
  // Both ends of a move are included: with time0 = 10 and time1 = 5, first_move runs at counts 10
  // to 15, six times.
  const s32 n = w.count;
  switch (w.act_mode) {
    case 0:
      if (n < w.time0) break;
      w.act_mode = 1;
      [[fallthrough]];
    case 1:
      first_move();
      if (n >= w.time0 + w.time1) w.act_mode = 2;
      break;
    case 2:
      // Compared with the count since the request, not since the hold began; if time2 has already
      // passed, the drift starts on the next call.
      if (n < w.time2) break;
      w.act_mode = 3;
      [[fallthrough]];
    case 3:
      drift();
      if (n >= w.time3 + w.time2) w.act_mode = 4;
      break;
    case 4:
      if (n < w.time4) break;
      w.act_mode = 5;
      [[fallthrough]];
    case 5:
      drift();
      if (n >= w.time4 + w.time5) w.act_mode = 6;
      break;
    default:
      break;
  }
  // Until the move in is finished, first_move alone places the camera; framing at the same time
  // would pull it off that path.
  if (w.act_mode < 2 || hero == nullptr) return;
  if (w.camJobMode == UGCAM_JOB_STAGED)
    CamCCD2(hero);
  else
    CamCCD4(hero);
}

void running_step(OBJWORK* hero) {
  UgCWork& w = ugCwork;
  const s32 job = w.camJobMode;
  // Returns before the count is advanced, so a frozen job also stands still in time.
  if (job == UGCAM_JOB_FROZEN) return;
  CAM_WORK& cam = GameGbl.cam;
  cam.scr_z += (kScrZ - cam.scr_z) / kScrZDiv;
  if (job == UGCAM_JOB_STAGED || job == UGCAM_JOB_STAGED4) staged_move(hero);
  if (job == UGCAM_JOB_TRACK2 || job == UGCAM_JOB_GLIDE) {
    // The first time1 calls only move the camera in. After that the framing takes over, and from
    // time3 on the drift is applied before it.
    if (w.count < w.time1) {
      first_move();
    } else {
      if (w.count >= w.time3) drift();
      if (job == UGCAM_JOB_TRACK2 && hero != nullptr) CamCCD2(hero);
    }
  }
  // These jobs wait until the count reaches time; with time 0 they act from the first call.
  if (w.count >= w.time && hero != nullptr) {
    if (job == UGCAM_JOB_TRACK) CamCCD(hero);
    if (job == UGCAM_JOB_LOOK) CamAngFollow(hero);
    if (job == UGCAM_JOB_GLIDE) CamAngFollow2(hero);
  }
  // Advanced last, so the first call of a job sees a count of 0.
  w.count += 1;
}

// ---- Ride sequences: the follow camera steered through the view work.

constexpr float kRidePitch = 1.1868237f;     // 68 degrees
constexpr float kBalloonLow = -1.3744465f;   // -7 PI/16
constexpr float kBalloonLow2 = -1.4726212f;  // -15 PI/32
constexpr float kBalloonHigh = 1.3744465f;   // 7 PI/16

HERO_WORK* hero_work(OBJWORK* hero) { return hero ? static_cast<HERO_WORK*>(hero->Work.get()) : nullptr; }
bool on_floor(OBJWORK* hero) {
  const HERO_WORK* h = hero_work(hero);
  // Any nonzero yuka_hit counts here, whereas link_allows in rtconn.cpp accepts only the value 2.
  return h != nullptr && h->yuka_hit != 0;
}
void set_jump_limit(OBJWORK* hero, float limit) {
  if (HERO_WORK* h = hero_work(hero)) h->jumpspd_limit = limit;
}

// Limits upward only, and a value already above the limit drops to it in one call. From 0 in steps
// of PI/32, kRidePitch is reached on the 13th call.
float raise_to(float v, float step, float limit) {
  v += step;
  return v > limit ? limit : v;
}
void set3(float* v, float x, float y, float z) {
  v[0] = x;
  v[1] = y;
  v[2] = z;
}

// The hand-back at the end of a ride, on a floor.
void land(OBJWORK* hero) {
  set_jump_limit(hero, 8.0f);
  CamRelease(32.0f);
  ugCwork.DirectCam = UGCAM_RIDE_DONE;
  cvDeleteKiryuA();
}

// Only step 1 and land() change DirectCam here; the other steps repeat on every call until a new
// value is written to it. Each step edits the parameters read by CamGetPrm and passes them back
// through CamExtCtrl.
void ride(OBJWORK* hero) {
  UgCWork& w = ugCwork;
  CAM_WORK& cam = GameGbl.cam;
  FVECTOR O, A, D;
  CamGetPrm(O, A, D);
  switch (w.DirectCam) {
    case 1:
      handycam::time = 0;
      cvSetKiryuA();
      cam.mode = CAM_MODE_OBJ;
      A[0] = raise_to(A[0], kPi / 32.0f, kRidePitch);
      set3(O, 0.0f, 0.0f, 170.0f);
      set3(D, 16.0f, 16.0f, 16.0f);
      CamExtCtrl(O, A, D);
      w.DirectCam = 2;
      break;
    case 2:
      cam.scr_z += (kScrZ - cam.scr_z) / kScrZDiv;
      A[0] = raise_to(A[0], kPi / 32.0f, kRidePitch);
      set3(O, 0.0f, -12.0f, 170.0f);
      set3(D, 16.0f, 16.0f, 16.0f);
      CamExtCtrl(O, A, D);
      set_jump_limit(hero, 20.0f);
      // The count is tested before it is raised, so floor contact during the first seven calls of
      // this step, such as at the take-off, does not end the ride.
      if (on_floor(hero) && handycam::time > 6) land(hero);
      handycam::time += 1;
      break;
    case 11:
      // Clears the speeds each time it runs, so they build up only once step 12 has replaced it.
      handycam::ang = 0.0f;
      handycam::zoom = 0.0f;
      cam.mode = CAM_MODE_OBJ;
      O[0] = O[1] = 0.0f;
      [[fallthrough]];
    case 12:
      cam.scr_z += (kScrZ - cam.scr_z) / kScrZDiv;
      // The pitch falls faster and faster: after 10 calls the speed is -0.02 and the pitch has
      // dropped by 0.11 in all.
      handycam::ang -= 0.002f;
      handycam::zoom -= 0.9f;
      if (A[0] > kBalloonLow)
        A[0] += handycam::ang;
      else
        A[0] = kBalloonLow;
      // As soon as the distance is 100 or less it is set to 65, and it stays there.
      if (O[2] > 100.0f)
        O[2] += handycam::zoom;
      else
        O[2] = 65.0f;
      O[0] = 0.0f;
      O[1] -= 0.25f;
      if (O[1] < -20.0f) O[1] = -20.0f;
      set3(D, 16.0f, 16.0f, 16.0f);
      CamExtCtrl(O, A, D);
      // Set on every call so that step 13 starts with a full step of 1.
      handycam::zoom2 = 1.0f;
      break;
    case 13:
      // From 65 the 29 shrinking steps add up to 14.79, so the distance bottoms out near 50.2.
      // After that zoom2 is negative and the camera draws away again.
      if (O[2] > 50.0f) O[2] -= handycam::zoom2;
      set3(O, 0.0f, -20.0f, O[2]);
      handycam::zoom2 -= 0.035f;
      CamExtCtrl(O, A, D);
      // Step 14 builds its own speeds and must start from rest.
      handycam::zoom = handycam::ang = 0.0f;
      break;
    case 14:
      handycam::ang -= 0.001f;
      if (A[0] > kBalloonLow2) A[0] += handycam::ang;
      O[2] += handycam::zoom;
      handycam::zoom += 0.1f;
      O[0] = 0.0f;
      O[1] += 0.75f;
      if (O[1] > 0.0f) O[1] = 0.0f;
      CamExtCtrl(O, A, D);
      handycam::time = 0;
      break;
    case 15:
      A[0] = raise_to(A[0], kPi / 96.0f, kBalloonHigh);
      // A distance that step 14 has carried past 200 is cut to 200 on the first call.
      O[2] = raise_to(O[2], 2.0f, 200.0f);
      O[0] = 0.0f;
      // Maps a pitch of -7 PI/16 to 7 PI/16 onto half a sine wave: the offset is 0 at both ends
      // and about -53.3 at pitch 0.
      O[1] = -64.0f * _sin(((A[0] + kBalloonHigh) / (7.0f * kPi / 8.0f)) * kPi) / 1.2f;
      handycam::posofs = O[1];
      set3(D, 4.0f, 4.0f, 4.0f);
      CamExtCtrl(O, A, D);
      handycam::time += 1;
      break;
    case 16:
      // Coming from step 15 with a pitch of up to 1.374, the limit brings it straight down to
      // 1.187.
      A[0] = raise_to(A[0], kPi / 32.0f, kRidePitch);
      set3(O, 0.0f, 0.0f, raise_to(O[2], 2.0f, 200.0f));
      set3(D, 16.0f, 16.0f, 16.0f);
      CamExtCtrl(O, A, D);
      set_jump_limit(hero, 20.0f);
      if (on_floor(hero)) land(hero);
      break;
    default:
      break;
  }
}

template <class... A>
void print2(int x, int y, const char* fmt, A... args) {
  UgPrint(2, static_cast<short>(x), static_cast<short>(y), scr_p[2], const_cast<char*>(fmt), args...);
}

// Prints whole numbers in hexadecimal, so a distance of 300 shows as 0012c; angles are in radians
// and show only their whole part.
void view_work_display(const char* title) {
  FVECTOR o, a, d;
  CamGetPrm(o, a, d);
  print2(47, 19, "%s", title);
  print2(44, 20, "px %05x", ee_ftoi(o[0]));
  print2(44, 21, " y %05x", ee_ftoi(o[1]));
  print2(44, 22, " z %05x", ee_ftoi(o[2]));
  print2(44, 23, "ax %05x", ee_ftoi(a[0]));
  print2(44, 24, " y %05x", ee_ftoi(a[1]));
  print2(44, 25, " z %05x", ee_ftoi(a[2]));
}

}  // namespace

void UgHandyCamMan() {
  UgCWork& w = ugCwork;
  OBJWORK* const hero = GameGbl.pirwen;
  if (!w.trgptr) {
    ride(hero);
    return;
  }
  // Read afresh on every call. As long as the word holds the start request, each call starts the
  // job again with a count of 0, so it must change for the job to progress.
  const s32 req = *w.trgptr;
  if (req == UGCAM_REQ_END) {
    cvDeleteKiryuA();
    CamInitThr(hero);
    CamRelease(w.retdiv);
    if (fontDispID == 2) std::printf("camrelease\n");
    // With the pointer cleared, the next call goes to the ride steps.
    w.trgptr = nullptr;
    return;
  }
  // The job's first step follows in the same call.
  if (req == UGCAM_REQ_START) start_request(hero);
  running_step(hero);
}

// ---- Framing.

void CamCCD(OBJWORK* objw) {
  const UgCWork& w = ugCwork;
  FVECTOR d, P;
  // A negative z offset reverses the direction, which puts the camera ahead of the object and
  // looking back at it.
  direction(objw->spd, false, w.ofs[2] < 0.0f, d);
  const Frame f = track_frame(d, motion_pitch(d), 0.0f);
  frame_point(objw->posi, f.p, f.Y, w.ofs, true, P);
  ease_camera(P, f.p, f.V);
}

void CamCCD2(OBJWORK* objw) {
  FVECTOR P;
  Frame f;
  track2(objw, P, &f);
  ease_camera(P, f.p, f.V);
}

void CamCCD4(OBJWORK* objw) {
  // The position is eased but the angles are set outright from the new position, so the object
  // stays centred while the camera lags behind; angdiv has no effect here. The pitch comes from
  // fdir alone, not from the slope of the motion.
  UgCWork& w = ugCwork;
  CAM_WORK& cam = GameGbl.cam;
  FVECTOR d, P;
  track_direction(objw, false, d);
  const Frame f = track_frame(d, rad(w.fdir[0]), rad(w.fdir[1]));
  frame_point(objw->posi, f.p, f.Y, w.fofs, true, P);
  for (int i = 0; i < 3; ++i) cam.posi[i] += (P[i] - cam.posi[i]) / div1(w.posdiv[i]);
  FVECTOR e;
  for (int i = 0; i < 3; ++i) e[i] = objw->posi[i] - cam.posi[i];
  cam.ang[0] = atan2d(e[1], horizontal(e));
  cam.ang[1] = -atan2d(e[0], e[2]);
}

void CamCCDCore(OBJWORK* objw) {
  UgCWork& w = ugCwork;
  const CAM_WORK& cam = GameGbl.cam;
  Frame f;
  track2(objw, w.getpos, &f);
  // Stores the turn still to be made from the camera's present angles, unlike the other functions
  // of this group, which store the angles themselves.
  w.getang[0] = wrap(f.p - cam.ang[0]);
  w.getang[1] = wrap(wrap(f.V) - cam.ang[1]);
  w.getang[2] = 0.0f;
}

// Fills only getpos; CamCCDCoreAng computes the angles that match it from the same speed and dir.
void CamCCDCorePos(float* spd, float* base, float* dir, float* ofs) {
  UgCWork& w = ugCwork;
  FVECTOR d;
  direction(spd, false, w.ftz < 0.0f, d);
  const Frame f = track_frame(d, motion_pitch(d) + rad(dir[0]), rad(dir[1]));
  frame_point(base, f.p, f.Y, ofs, true, w.getpos);
}

void CamCCDCorePos1(float* spd, float* base, float* dir, float* ofs) {
  UgCWork& w = ugCwork;
  FVECTOR d;
  // Flattened, so climbing or falling does not tilt the framing; the pitch is dir[0] alone.
  direction(spd, true, w.ftz < 0.0f, d);
  const Frame f = track_frame(d, rad(dir[0]), rad(dir[1]));
  frame_point(base, f.p, f.Y, ofs, true, w.getpos);
  w.getang[0] = f.p;
  w.getang[1] = wrap(f.V);
  w.getang[2] = 0.0f;
}

void CamCCDCorePos2(float* spd, float* base, float* dir, float* ofs) {
  UgCWork& w = ugCwork;
  FVECTOR d;
  direction(spd, false, false, d);
  const Frame f = track_frame(d, rad(dir[0]), rad(dir[1]));
  w.getang[0] = f.p;
  // Stores the yaw of the frame, not the view yaw that CamCCDCorePos1 stores. The offset keeps its
  // sign here, so a negative z places the point on the other side of the base.
  w.getang[1] = f.Y;
  frame_point(base, f.p, f.Y, ofs, false, w.getpos);
}

void CamCCDCoreAng(float* spd, float* dir) {
  UgCWork& w = ugCwork;
  FVECTOR d;
  direction(spd, false, w.ftz < 0.0f, d);
  const Frame f = track_frame(d, motion_pitch(d) + rad(dir[0]), rad(dir[1]));
  set3(w.getang, f.p, wrap(f.V), 0.0f);
}

void CamCCDCoreAng1(float* spd, float* dir) {
  UgCWork& w = ugCwork;
  FVECTOR d;
  direction(spd, true, w.ftz < 0.0f, d);
  const Frame f = track_frame(d, rad(dir[0]), rad(dir[1]));
  set3(w.getang, f.p, wrap(f.V), 0.0f);
}

void CamCCDCoreAng2(float* base) {
  UgCWork& w = ugCwork;
  FVECTOR e;
  // Needs getpos filled beforehand. The vector runs from base to that point, and its yaw is not
  // negated as it is in look_along.
  for (int i = 0; i < 3; ++i) e[i] = w.getpos[i] - base[i];
  set3(w.getang, wrap(atan2d(e[1], horizontal(e))), wrap(atan2d(e[0], e[2])), 0.0f);
}

void CamAngFollow(OBJWORK* objw) { look_at(objw, 0.0f, 0.0f); }

void CamAngFollow2(OBJWORK* objw) {
  const UgCWork& w = ugCwork;
  CAM_WORK& cam = GameGbl.cam;
  // Eases toward the fixed point tpos, not toward a point that follows the object; only the view
  // follows it.
  for (int i = 0; i < 3; ++i) cam.posi[i] += (w.tpos[i] - cam.posi[i]) / div1(w.posdiv[i]);
  look_at(objw, rad(w.fdir[0]), rad(w.fdir[1]));
}

// ---- Services.

float UgGetViewAngY(float*) {
  FVECTOR o, a, d;
  CamGetPrm(o, a, d);
  return wrap(a[1]);
}

// The share of the way from a to b at which c lies: 10, 30 and 15 give 0.25. The result is not
// limited to 0..1.
float UgfMoveSetPos(int a, int b, int c) { return ee_fdiv(static_cast<float>(c - a), static_cast<float>(b - a)); }

float UgfGetDis(float x, float z) { return std::sqrt(x * x + z * z); }

float ugtest() { return std::sqrt(10.0f); }

// ---- Debug displays.

void UgCamDisp() { view_work_display("r cam"); }
void UgCamDisp2() { view_work_display("f cam"); }

void UgCamDispI() {
  const UgCWork& w = ugCwork;
  if (!w.trgptr) return;
  print2(41, 17, "fofsx %05x", ee_ftoi(w.fofs[0]));
  print2(41, 18, "    y %05x", ee_ftoi(w.fofs[1]));
  print2(41, 19, "    z %05x", ee_ftoi(w.fofs[2]));
  print2(41, 20, "fdirx %05x", ee_ftoi(w.fdir[0]));
  print2(41, 21, "    y %05x", ee_ftoi(w.fdir[1]));
  print2(41, 22, "    z %05x", ee_ftoi(w.fdir[2]));
  print2(41, 23, "time4 %05x", w.time4);
  print2(41, 24, "time5 %05x", w.time5);
  print2(41, 25, "count %05x", w.count);
}

void UgCamDispTest() {
  const s32 job = ugCwork.camJobMode;
  if (job == UGCAM_JOB_STAGED || job == UGCAM_JOB_STAGED4) UgCamDispI();
}

namespace {

// ZM_WORK belongs to the enemy group: 144-byte records whose second member,
// after the route work, is the point.
constexpr int kZmWorkSize = 144;
constexpr int kZmWorkPos = sizeof(RT_WRK);

}  // namespace

void testJL(OBJWORK* objw, ZM_WORK* zmw) {
  u8* const recs = reinterpret_cast<u8*>(zmw);
  for (int i = 0; i < objw->reg4; ++i) {
    // The point of record 2 is at byte 2 * 144 + 16 = 304.
    const float* pos = reinterpret_cast<const float*>(recs + i * kZmWorkSize + kZmWorkPos);
    // y grows downward, so adding 80 gives the lower end of the test line.
    FVECTOR below = {pos[0], pos[1] + 80.0f, pos[2], 1.0f};
    FVECTOR above = {pos[0], pos[1] - 80.0f, pos[2], 1.0f};
    // Starts at zero, so if the test leaves it unchanged the line drawn below has no length.
    FVECTOR nor = {0.0f, 0.0f, 0.0f, 0.0f};
    u32 color = 0;
    RayCrsJudgzNLcol(below, above, &color, nor);
    FVECTOR from = {pos[0], pos[1], pos[2], 1.0f};
    FVECTOR to = {pos[0] + nor[0] * 100.0f, pos[1] + nor[1] * 100.0f, pos[2] + nor[2] * 100.0f, 1.0f};
    _rvDraw3DLine(from, to, static_cast<int>(0x80ffffffu), static_cast<int>(0x80ff00ffu));
  }
}
