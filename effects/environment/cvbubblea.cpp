/*
 * Hands out emitter slots from one fixed array. Starting an emitter fills the first slot whose
 * m_stat0 is 0 and returns the slot's address as its handle; stopping compares that address with
 * each slot and clears m_stat0. Both go through the lazily made manager.
 */
#include "effects/environment/cvbubblea.h"

#include <cstring>

#include "effects/framework/cvobject.h"
#include "system/memory.h"

CObjBubbleAManager* CObjBubbleAManager::m_instance;

CObjBubbleAManager* CObjBubbleAManager::Instance() {
  if (m_instance == nullptr) {
    const u32 mem = getmem(sizeof(CObjBubbleAManager));
    if (cvMemFailed(mem)) return nullptr;
    m_instance = ee_ptr<CObjBubbleAManager>(mem);
    m_instance->Init();
  }
  return m_instance;
}

// Zero in m_stat0 marks a slot free, so clearing the array makes every emitter available.
void CObjBubbleAManager::Init() { std::memset(m_child, 0, sizeof m_child); }

void* cvSetBubbleA(float* posi, float area, float height) {
  CObjBubbleAManager* mgr = CObjBubbleAManager::Instance();
  if (mgr == nullptr) return nullptr;
  for (CObjBubbleA& e : mgr->m_child) {
    if (e.m_stat0 != 0) continue;
    e.m_stat0 = 1;
    e.m_mode = 0;
    e.m_count = 0;
    e.m_center.Set(posi[0], posi[1], posi[2], posi[3]);
    e.m_area = area;
    // Up is toward smaller y: a start at y 100 with height 30 gives a limit of 70.
    e.m_height = posi[1] - height;
    e.m_scale = CObjBubbleAManager::SCALE;
    e.m_speed = CObjBubbleAManager::SPEED;
    return &e;
  }
  return nullptr;
}

// The emitter stops starting groups; with no bubble left in flight it is
// free again at once.
void cvDeleteBubbleA(void* child) {
  CObjBubbleAManager* mgr = CObjBubbleAManager::Instance();
  if (mgr == nullptr || child == nullptr) return;
  for (CObjBubbleA& e : mgr->m_child) {
    if (&e != child || e.m_stat0 == 0) continue;
    e.m_mode = 1;
    e.m_stat0 = 0;
    return;
  }
}
