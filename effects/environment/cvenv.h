// Entry points of the environment effects.
#pragma once

#include "effects/framework/cvobject.h"
#include "effects/framework/cvstrip.h"
#include "effects/framework/cvtypes.h"
#include "world/objwork.h"

// Stops the rain (both rain records finish); nothing without rain.
void cvDeleteRainA();
// Re-seeds the live rain drops around the camera after a camera cut.
void cvInitCameraEffect();

// Starts the air-current streaks around the hero; nothing while they run.
void cvSetKiryuA();
// Lets the running streaks finish; 2.
int cvDeleteKiryuA();

// Makes the water pool watch part num of a model with offset and power (at
// most 32 watchers); stops the watchers of part num of a model.
struct tagSFXOBJ;
void cvAttachPoolA_Sfxobj(tagSFXOBJ* sfxobj, int num, float offset, float power);
// Makes the water pool watch the hero model's joints 9 and 13 (radii 8.0 and
// 1.0); the hero argument is not used.
void cvAttachPoolA_Pirwen(_objwork* hero, tagSFXOBJ* model);
void cvDetachPoolA_Sfxobj(tagSFXOBJ* sfxobj, int num);
// Makes the water pool watch an object record with offset and power; stops
// every watcher that follows the record.
void cvAttachPoolA_Objwork(_objwork* objw, float offset, float power);
void cvDetachPoolA_Objwork(_objwork* objw);

// Dispatcher of ripple A (effect type 18).
void cvObjHamonA(_objwork* objw);

// ---- Pending: least forms of the environment effects the area's effect
// data and the area's fixed effect list start. They keep what their callers
// can see (the singletons, the pool's colour and patches); the effects
// themselves come with the environment effects.

// A splash emitter at posi: spread area, zoom speed and gravity of its drops.
void cvRegistShibukiA(float* posi, float area, float zoomspd, float grav);
// The waterfalls of a waterfall-spline section: s16 spline count, then per
// spline an s16 point count and that many points of three s16 (half units).
// The caller has checked the section against its entry.
void cvLoadTakiA(char* data);
// A waterfall B object showing the strip model at header; its record, or
// null when none was started.
_objwork* cvSetTakiB(CBasicModel::CHeader* header);
// One water-surface patch of the pool at posi facing normal; tex 0 to 2
// picks its reflection model. The pool is made on first use.
void cvSetPoolA(float* posi, float* normal, float scale, int alpha_spd, int tex);
// A splash burst at pos.
void cvSetShibukiB(float* pos);
// The area's drifting particles, its rain (once) and its thunderstorm.
void cvSetHoushiA();
void cvSetRainA();
void cvSetLightningA();

// An environment singleton's record of effect type STAT1 with no handlers
// yet. The object pool is emptied at every area start, so a pointer whose
// record no longer holds it is dropped by Live.
template <s16 TYPE>
struct CvEnvSingleton {
  static constexpr s16 STAT1 = TYPE;
  static _objwork* m_objw;
  // m_instance when its record still holds it, else null (and forgotten).
  template <class T>
  static T* Live(T*& instance) {
    if (instance != nullptr && (m_objw == nullptr || m_objw->stat0 != CV_EFFECT_FAMILY || m_objw->stat1 != STAT1 ||
                                m_objw->Work.get() != instance)) {
      instance = nullptr;
      m_objw = nullptr;
    }
    return instance;
  }
};
template <s16 TYPE>
_objwork* CvEnvSingleton<TYPE>::m_objw = nullptr;

// The water pool (effect type 57): its command colour and the patches added
// to it.
class CObjPoolA : public CvEnvSingleton<57> {
 public:
  static constexpr int N_PATCH = 16;
  struct CCommand {
    CIVector m_color;  // R, G, B, A; 128 is full
  };
  struct CPatch {
    CFVector m_posi;
    CFVector m_normal;
    float m_scale;
    s32 m_alpha_spd;
    s32 m_tex;
    s32 m_pad;
  };

  static CObjPoolA* m_instance;  // null when there is none

  CCommand m_command;
  CPatch m_patch[N_PATCH];
  s32 m_patch_num;

  // Binds the pool's record with its draw callback, sets m_instance and
  // runs Init; null when no record or memory was free.
  static CObjPoolA* Make();
  // A new pool: colour (80, 80, 80, 64), no patches.
  void Init();
  void SetColor(int r, int g, int b, int a) { m_command.m_color.Set(r, g, b, a); }
  void OnDrEff(_objwork*) {}
};
static_assert(sizeof(CObjPoolA::CPatch) == 48);

// The falling drops (58) and the ripples (59): Enable makes the singleton
// exist.
class CObjShizukuA : public CvEnvSingleton<58> {
 public:
  static CObjShizukuA* m_instance;
  static void Enable();
  CIVector m_pad;
};
class CObjHamonB : public CvEnvSingleton<59> {
 public:
  static CObjHamonB* m_instance;
  static void Enable();
  CIVector m_pad;
};
