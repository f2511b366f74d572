// The event scenes' numbered effects: a script starts effect id at a point,
// then moves or ends it by the same number. The table remembers which
// running effect belongs to which number, lowest node first.
#pragma once

#include "platform/ee/memory.h"
#include "world/objwork.h"

class PtEffectManager {
 public:
  static constexpr int TABLE_SIZE = 64;

  struct Node {
    s32 m_id;  // 0: free; else the effect number
    EEPtr<_objwork> m_objw;
    EEPtr<void> m_data;  // a handle that is not an object record (bubbles)
  };
  static_assert(sizeof(Node) == 12);

  EEPtr<Node> m_table;  // TABLE_SIZE nodes from the block pools; null when none could be had

  static PtEffectManager* Instance() { return &m_instance; }

  void Initialize();
  // The lowest node holding id, or null.
  Node* Search(int id);
  // Fills the lowest free node; false when the table is full or missing.
  bool Add(int id, _objwork* objw, void* data);
  void Delete(Node* node);

 private:
  static PtEffectManager m_instance;
};
static_assert(sizeof(PtEffectManager) == 4);

// Makes the table anew and empty; run at every area start.
void cvPtEffectManagerInitialize();
// Starts effect id (1 to 16) at posi; its record, or null for numbers that
// give none. Without a free node the effect runs on unregistered.
_objwork* cvSetPtEffect(int id, float* posi);
// Moves the lowest running effect of number id (flares and smoke) to posi.
void cvLocatePtEffect(int id, float* posi);
// Ends the lowest running effect of number id and frees its node.
void cvDeletePtEffect(int id);
