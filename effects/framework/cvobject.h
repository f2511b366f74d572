// Effect records: an object record of the effect family bound to one effect
// object, the per-class phase dispatch and the release of both.
//
// A record's stat1 is the effect type (the row of ObjJTbl that runs it), its
// bun0 the phase (0 start, 1 run, 2 finish) and its Work the effect object.
#pragma once

#include <cstring>

#include "system/gamework.h"
#include "system/memory.h"
#include "world/objfunc.h"
#include "world/objwork.h"

constexpr s16 CV_EFFECT_FAMILY = 6;
constexpr int CV_PHASES = 3;

// The block pools report an exhausted pool with all bits set.
inline bool cvMemFailed(u32 adr) { return adr == 0 || adr == 0xffffffffu; }

// The phase handlers of a class T, by bun0: {OnInit, OnMain, OnDelete}.
template <class T>
using CvUpdateRow = void (T::*)(_objwork*);

// Tag of the program buffer pool for Delete.
struct Heap {};

// Returns an effect object's memory to the block pool it came from.
template <class T>
inline void Delete(Heap, T* obj) {
  freemem(obj);
}

// The record is free again; nothing else is cleared.
template <class W>
inline void cvEraseObjwork(W* objw) {
  objw->stat0 = 0;
}

// Records of the global object pool.
class CGlobalContainer {
 public:
  static CGlobalContainer m_instance;
  static CGlobalContainer* Instance() { return &m_instance; }
  // The first free record, callbacks cleared, or 0 when all are in use.
  _objwork* Search() { return SearchOBJWORK(SysGbl.objwork, SysGbl.n_objw); }
};

// Binding, dispatch and draw forwarding of effect class T whose records come
// from container C. T provides STAT1 and UpdateTable, and the OnDrEff,
// OnDrMir or OnDraw that its callbacks reach.
template <class T, class C>
class CObjectManager {
 public:
  static void Update(_objwork* objw) {
    const int phase = objw->bun0;
    if (phase < 0 || phase >= CV_PHASES) return;
    T* obj = static_cast<T*>(objw->Work.get());
    (obj->*T::UpdateTable[phase])(objw);
  }
  static void DrEff(_objwork* objw) { static_cast<T*>(objw->Work.get())->OnDrEff(objw); }
  static void DrMir(_objwork* objw) { static_cast<T*>(objw->Work.get())->OnDrMir(objw); }
  static void Draw(_objwork* objw) { static_cast<T*>(objw->Work.get())->OnDraw(objw); }
  static void SetDrEff(_objwork* objw) { objw->DrEff = &DrEff; }
  static void SetDrMir(_objwork* objw) { objw->DrMir = &DrMir; }
  static void SetDraw(_objwork* objw) { objw->Draw = &Draw; }

  // Claims a record and the object's memory and binds them in phase 0. A
  // missing vector leaves posi as the container left it and clears spd and
  // rot. False when no record or no memory could be had; a record found
  // but left without memory stays free.
  static bool Build(_objwork*& objw, T*& obj, float* posi, float* spd, float* rot) {
    alignas(16) static const float zero[4] = {0.0f, 0.0f, 0.0f, 0.0f};
    objw = C::Instance()->Search();
    if (objw == nullptr) return false;
    const u32 mem = getmem(sizeof(T));
    if (cvMemFailed(mem)) {
      cvEraseObjwork(objw);
      objw = nullptr;
      return false;
    }
    obj = ee_ptr<T>(mem);
    objw->stat1 = T::STAT1;
    objw->stat0 = CV_EFFECT_FAMILY;
    objw->Work = obj;
    objw->bun0 = 0;
    if (posi) {
      std::memcpy(objw->posi, posi, sizeof(FVECTOR));
      objw->posi[3] = 1.0f;
    }
    std::memcpy(objw->spd, spd ? spd : zero, sizeof(FVECTOR));
    std::memcpy(objw->rot, rot ? rot : zero, sizeof(FVECTOR));
    objw->Draw = nullptr;
    objw->DrMir = nullptr;
    objw->DrEff = nullptr;
    return true;
  }
  static bool Build(_objwork*& objw, T*& obj, float* posi, float* spd) { return Build(objw, obj, posi, spd, nullptr); }
  static bool Build(_objwork*& objw, T*& obj, float* posi) { return Build(objw, obj, posi, nullptr, nullptr); }
  static bool Build(_objwork*& objw, T*& obj) { return Build(objw, obj, nullptr, nullptr, nullptr); }
};
