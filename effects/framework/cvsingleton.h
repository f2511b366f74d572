// Singleton effect objects: one record and object per area, made on first
// use. The object pool is emptied at every area start, so a pointer whose
// record no longer holds it is forgotten and a new one made.
#pragma once

#include <new>

#include "effects/framework/cvobject.h"

// The singleton when its record still holds it, else null (and forgotten).
template <class T>
T* cvSingletonLive(T*& instance, _objwork*& record) {
  if (instance != nullptr && (record == nullptr || record->stat0 != CV_EFFECT_FAMILY || record->stat1 != T::STAT1 ||
                              record->Work.get() != instance)) {
    instance = nullptr;
    record = nullptr;
  }
  return instance;
}

// The singleton of effect class T in instance, its record in record; made
// when there is none: a free record, the object from the block pool, the
// draw callback bound and T::Init(args...) run. Null, with nothing kept,
// when no record or memory was free or Init could not have its blocks (the
// object is then not left half-built: as if no record had been free).
// An emitter of class T at posi with its record: built as above; false,
// with nothing kept, when no record or memory was free or Init could not
// have its blocks.
template <class T, class... A>
bool cvBuildEmitter(_objwork*& objw, T*& obj, float* posi, A... args) {
  if (!CObjectManager<T, CGlobalContainer>::Build(objw, obj, posi)) return false;
  new (obj) T;
  CObjectManager<T, CGlobalContainer>::SetDrEff(objw);
  if (obj->Init(args...)) return true;
  obj->free();
  Delete(Heap(), obj);
  cvEraseObjwork(objw);
  return false;
}

template <class T, class... A>
T* cvSingleton(T*& instance, _objwork*& record, A... args) {
  if (cvSingletonLive(instance, record) != nullptr) return instance;
  record = nullptr;
  alignas(16) static float origin[4] = {0.0f, 0.0f, 0.0f, 1.0f};
  _objwork* objw;
  T* obj;
  if (!cvBuildEmitter(objw, obj, origin, args...)) return nullptr;
  instance = obj;
  record = objw;
  return obj;
}
