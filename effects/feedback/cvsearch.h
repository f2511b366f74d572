// The lookup of an effect that belongs to an owner: the records of the
// effect family and of T's type, walked in pool order, and the first whose
// object answers T::CheckKey for the key.
#pragma once

#include "effects/framework/cvobject.h"
#include "stage/ugsub.h"

// True with objw and obj set to the record found and its object, else false
// with both null.
template <class T, class K>
bool cvSearchObjwork(_objwork*& objw, T*& obj, const K& key) {
  int next = 0;
  while (OBJWORK* o = UgGetOBJWORKD(CV_EFFECT_FAMILY, T::STAT1, next, &next)) {
    T* w = static_cast<T*>(o->Work.get());
    if (w && w->CheckKey(key)) {
      objw = o;
      obj = w;
      return true;
    }
    if (next >= UG_SEARCH_END) break;
  }
  objw = nullptr;
  obj = nullptr;
  return false;
}
