// The event camera of a running scene: position, interest and angle
// channels, each of position and interest expressed in a hold (the frame of
// an actor's matrix or vector, or the world), computed once a frame in one of
// four working modes or replayed from baked frames, and written into the game
// camera record.
#pragma once

#include "events/tspchan.h"
#include "platform/vu/libvu0.h"

// PCAMSM flag bits.
enum {
  PCAMH_EVAL = 0x1,     // evaluate at the next camera computation
  PCAMH_MATRIX = 0x2,   // a matrix hold (clear: a vector hold)
  PCAMH_FOLLOW = 0x4,   // re-copy the source every evaluation, stay evaluating
  PCAMH_REFRESH = 0x8,  // re-copy the source once, at the next evaluation
  PCAMH_WORLD = 0x10,   // no hold: the channel value is the world point
  PCAMH_PIN = 0x20,     // with PCAMH_WORLD: the world point is the held vector
};

// A hold: the frame a position or interest channel is expressed in.
struct PCAMSM {
  FVECTOR v;   // the resulting world point
  FMATRIX hm;  // copy of the held matrix
  FVECTOR hv;  // copy of the held vector
  PCAMSC r;    // local rotation, degrees
  FVECTOR rr;  // r.p in radians
  EEPtr<float[4][4]> hdmk;
  EEPtr<float[4]> hdv;
  s32 flag;
};

// Working modes (PCAMS.flag).
enum {
  PCAMW_PIA = 0,    // position and interest given, position first
  PCAMW_IPA = 1,    // the same, interest first
  PCAMW_PAI = 2,    // position and angles given, interest derived
  PCAMW_IAP = 3,    // interest and angles given, position derived
  PCAMW_BETA = -1,  // baked replay
};

struct PCAMS {
  PCAMSC wp, wi;  // position and interest, in the frames of their holds
  PCAMSC wa;      // angles, degrees
  FVECTOR pos, ang, inte;
  PCAMSM mp, mi;
  PCAMSL proj;  // projection distance
  PCAMSL len;   // distance from position to interest
  s32 flag;     // working mode
  s32 bmax, bnow;
  EEPtr<float> bptr;  // six floats a frame: position, interest
};

// The channels of ts_pcam_tmv_end.
enum { TSTMV_WP = 0, TSTMV_WI = 1, TSTMV_WA = 2, TSTMV_LRP = 3, TSTMV_LRI = 4 };

// The camera in use (set by ts_pcam_init).
extern PCAMS* tspcam;

// Starts the camera at pos with the angles ang (radians) and the projection
// distance proj.
void ts_pcam_init(FVECTOR* pos, FVECTOR* ang, float proj);
void ts_pcam_set_pos(float x, float y, float z);
void ts_pcam_set_inte(float x, float y, float z);
// fg not 0: x, y, z in radians; 0: in degrees (wrapped).
void ts_pcam_set_ang(float x, float y, float z, int fg);
void ts_pcam_set_mode(int mode);
// Baked replay of data: u32 frame count, then the frames.
void ts_pcam_set_beta(u32* data);
// Holds of a channel on a matrix or a vector; fg not 0 first clears the
// channel; vhold with 2 pins the world point to the vector itself.
void ts_pcam_mhold(PCAMSC* chan, PCAMSM* hold, FMATRIX* m, int fg);
void ts_pcam_vhold(PCAMSC* chan, PCAMSM* hold, FVECTOR* v, int fg);
// The channel value that puts the hold's point at the world point pi.
void ts_pcam_gyakusan(FVECTOR* pi, PCAMSC* chan, PCAMSM* hold);
// The frame of a hold: its local rotation, then the held matrix or vector.
void ts_pcam_matrix(PCAMSM* hold, FMATRIX m);
// Evaluates a hold into out (left alone when nothing moves).
void ts_pcam_posinte(PCAMSC* chan, PCAMSM* hold, FVECTOR* out);
// to = the point len ahead of from along the angles ang.
void ts_pcam_pr2inte(FVECTOR* from, FVECTOR* ang, FVECTOR* to, float len);
// The angles of a camera at pos looking at inte: ang.y the heading, ang.x
// the pitch (positive looking down, y growing downward); ang.z untouched.
void ts_pcam_pi2rot(FVECTOR* pos, FVECTOR* inte, FVECTOR* ang);

void ts_pcam_calc();
// The countdowns, before the scripts run.
void ts_pcam_work_mae();
// The camera's computation after the scripts, written into GameGbl.cam.
void ts_pcam_work();

// Timed moves outside the scripts: rel not 0 by (x, y, z), else to it.
void ts_pcam_pos_tmv(int rel, float x, float y, float z, int time, u8 c0, u8 c1);
void ts_pcam_inte_tmv(int rel, float x, float y, float z, int time, u8 c0, u8 c1);
void ts_pcam_ang_tmv(int rel, float x, float y, float z, int time, u8 c0, u8 c1);
// 1 when the channel no (TSTMV_*) has no timed move left.
int ts_pcam_tmv_end(int no);

// A four-matrix blend of one vertex: out = sum of w[i] × (m_i v).
void ts_setEnvelopeMatrix(FMATRIX m0, FMATRIX m1, FMATRIX m2, FMATRIX m3);
void ts_Envelope1vert(FVECTOR* v, FVECTOR* w, FVECTOR* out);
