// The particle pool of an emitter that owns its blocks: reserving them at
// the start, with everything released when the pools fall short, and the
// removal at once.
#pragma once

#include "effects/framework/cvobject.h"
#include "effects/framework/cvobjwork.h"

// Removes an emitter at once: its blocks, nodes, object and record.
template <class T>
void cvRemoveParticles(_objwork* objw, CObjParticle<T>* obj) {
  obj->free();
  Delete(Heap(), obj);
  cvEraseObjwork(objw);
}

// total particles in blocks of sub, all free. False, with the emitter
// removed, when any node or block could not be had.
template <class T>
bool cvReserveParticles(_objwork* objw, CObjParticle<T>* obj, int total, int sub) {
  obj->Reset(total, sub);
  int got = 0;
  for (auto* n = obj->m_objlist.first(); n != obj->m_objlist.sentinel(); n = n->m_next)
    got += n->m_param.m_begin ? n->m_param.size() : 0;
  if (got == total) return true;
  cvRemoveParticles(objw, obj);
  return false;
}
