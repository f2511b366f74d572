/*
 * Starts, moves and ends effects by number, using a table that ties each number to the handle its
 * starter returned: an object record, or a data pointer for the bubbles. Starting the same number
 * twice fills two nodes, and later calls reach the lower one first. When the table has no memory,
 * effects still start but cannot be found again.
 */
#include "effects/framework/cvpteffect.h"

#include <cstdio>

#include "effects/environment/cvbubblea.h"
#include "effects/fire/cvfire.h"
#include "effects/framework/cvfixmodel.h"
#include "effects/framework/cvflaera.h"
#include "effects/framework/cvobject.h"
#include "effects/framework/cvxsi.h"
#include "system/debugtext.h"
#include "system/memory.h"

PtEffectManager PtEffectManager::m_instance;

namespace {

// The bubble effects rise at fixed points of their room, in pairs of
// numbers from 11.
alignas(16) const float kBubblePoint[3][4] = {
    {-3.5f, 100.0f, -257.0f, 1.0f},
    {-197.5f, 100.0f, 139.0f, 1.0f},
    {175.0f, 100.0f, 170.0f, 1.0f},
};
constexpr float kBubbleArea = 160.0f;
constexpr float kBubbleHeight = 400.0f;

void console(const char* line) {
  if (fontDispID == 5) std::printf("%s", line);
}

}  // namespace

void PtEffectManager::Initialize() {
  const u32 mem = getmem(TABLE_SIZE * static_cast<int>(sizeof(Node)));
  if (cvMemFailed(mem)) {
    m_table = nullptr;
    return;
  }
  m_table = ee_ptr<Node>(mem);
  // Search takes m_id 0 as free, so each node needs its id cleared before the first Add can find
  // room.
  for (int i = 0; i < TABLE_SIZE; ++i) {
    m_table[i].m_id = 0;
    m_table[i].m_objw = nullptr;
    m_table[i].m_data = nullptr;
  }
}

PtEffectManager::Node* PtEffectManager::Search(int id) {
  if (!m_table) return nullptr;
  for (int i = 0; i < TABLE_SIZE; ++i)
    if (m_table[i].m_id == id) return &m_table[i];
  return nullptr;
}

bool PtEffectManager::Add(int id, _objwork* objw, void* data) {
  // Free nodes carry id 0, so this search gives the lowest free one; a full table and a missing
  // one both come back as null.
  Node* n = Search(0);
  if (n == nullptr) return false;
  n->m_id = id;
  n->m_objw = objw;
  n->m_data = data;
  return true;
}

void PtEffectManager::Delete(Node* node) {
  node->m_id = 0;
  node->m_objw = nullptr;
  node->m_data = nullptr;
}

void cvPtEffectManagerInitialize() { PtEffectManager::Instance()->Initialize(); }

_objwork* cvSetPtEffect(int id, float* posi) {
  alignas(16) static float smoke_speed[4] = {0.0f, -2.0f, 0.0f, 0.0f};
  _objwork* objw = nullptr;
  void* data = nullptr;
  switch (id) {
    case 1:
      objw = cvSetFlaerA(posi);
      break;
    case 2:
      console("PT0100_RINGLT\n");
      break;
    case 3:
      objw = cvSetFlaerB(posi);
      break;
    case 6:
      objw = cvSetSmokeE2(posi, nullptr, smoke_speed);
      break;
    case 7:
      // No handle is kept, so this effect gets no node and cannot be moved or ended by its number.
      cvSetSmokeC(posi);
      break;
    case 8:
    case 9:
    case 10:
      // An entry the area's pack left empty starts nothing.
      if (CBasicModel::CHeader* h = CXsiManager::Instance()->Data(CXsiManager::PPT_FIRST + id - 8))
        objw = cvSetPt0706_0Model(h);
      break;
    case 11:
    case 12:
    case 13:
    case 14:
    case 15:
    case 16:
      // Integer division pairs the numbers: 11 and 12 give point 0, 13 and 14 point 1, 15 and 16
      // point 2. The caller's posi is not used.
      data = cvSetBubbleA(const_cast<float*>(kBubblePoint[(id - 11) / 2]), kBubbleArea, kBubbleHeight);
      break;
    default:
      break;
  }
  if (objw != nullptr || data != nullptr) PtEffectManager::Instance()->Add(id, objw, data);
  return objw;
}

void cvLocatePtEffect(int id, float* posi) {
  PtEffectManager::Node* n = PtEffectManager::Instance()->Search(id);
  if (n == nullptr) return;
  if (id == 1 || id == 3)
    cvLocateFlaerA(n->m_objw, posi);
  else if (id == 6)
    cvLocateSmokeE(n->m_objw, posi);
}

void cvDeletePtEffect(int id) {
  // Node ids are never 0 once filled: a search for 0 would find a free one.
  if (id == 0) return;
  PtEffectManager* mgr = PtEffectManager::Instance();
  PtEffectManager::Node* n = mgr->Search(id);
  if (n == nullptr) return;
  switch (id) {
    case 1:
      cvDeleteFlaerA(n->m_objw, -1);
      UgPrint(5, 2, 20, scr_p[5], const_cast<char*>("PT0100_LTBALL"));
      console("PT0100_LTBALL\n");
      break;
    case 3:
      cvDeleteFlaerA(n->m_objw, -2);
      break;
    case 6:
      cvDeleteSmokeE(n->m_objw);
      break;
    case 8:
    case 9:
    case 10:
      CObjPt0706_0Model::StartScroll(n->m_objw);
      break;
    default:
      // Of the numbers cvSetPtEffect registers, 11 to 16 end up here; their handle is in m_data
      // and m_objw is null.
      cvDeleteBubbleA(n->m_data);
      break;
  }
  // Comes last because it clears the handles that the cases above read.
  mgr->Delete(n);
}
