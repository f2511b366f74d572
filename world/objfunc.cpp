#include "world/objfunc.h"

#include <cstring>
#include <utility>

#include "bosses/dvgbl.h"
#include "effects/framework/cvobjfunc.h"
#include "events/tsobcon.h"
#include "frontend/lmobjfunc.h"
#include "stage/ugfunc.h"
#include "world/objrfunc.h"

OBJJFUNC ObjJTbl[OBJ_FAMILIES] = {
    nullptr,        // free slot
    ObjRFunc,       // hero, wind bullet, stage mechanisms, support ghost, filter, end screen
    ObjUTest,       // captured enemies, item manager, debris, debug cursor
    ObjUFunc,       // enemies, gimmicks, items, camera triggers, missiles
    nullptr,        // never used
    ts_work_obcon,  // map-object controllers and event triggers
    cvObjFunc,      // effects
    dvObjFunc,      // bosses and boss-stage objects
    lmObjFunc,      // front-end objects
};

s16 obj_id[OBJ_POOL_SIZE + 1] = {-1};

void InitObjWork(OBJWORK* objwork) { std::memset(static_cast<void*>(objwork), 0, sizeof *objwork); }

void InitAllObjWork(OBJWORK* objwork, int n_objw) {
  for (int i = 0; i < n_objw; ++i) InitObjWork(&objwork[i]);
}

// The first free slot, with its callbacks cleared; the caller claims it by
// setting stat0.
OBJWORK* SearchOBJWORK(OBJWORK* objwork, int n_objw) {
  for (int i = 0; i < n_objw; ++i) {
    OBJWORK* o = &objwork[i];
    if (o->stat0 != 0) continue;
    o->Pers = nullptr;
    o->Draw = nullptr;
    o->DrMir = nullptr;
    o->DrEff = nullptr;
    return o;
  }
  return nullptr;
}

// Sorts slot numbers, never records: priorities and slot numbers sit in two
// short lists at the start of the scratchpad. The bubble sort keeps equal
// priorities in pool order, and an already ordered list costs one pass.
void SortObjWork(OBJWORK* objwork, int n_objw) {
  if (n_objw < 0) n_objw = 0;
  if (n_objw > OBJ_POOL_SIZE) n_objw = OBJ_POOL_SIZE;  // obj_id holds one pool
  s16* const pri = ee_ptr<s16>(ee::kScratchBase);
  s16* const ids = pri + n_objw + 1;
  int count = 0;
  for (int i = 0; i < n_objw; ++i) {
    if (objwork[i].stat0 == 0) continue;
    pri[count] = objwork[i].prty;
    ids[count] = static_cast<s16>(i);
    ++count;
  }
  ids[count] = -1;
  for (bool swapped = true; swapped;) {
    swapped = false;
    for (int j = 0; j + 1 < count; ++j) {
      if (pri[j] >= pri[j + 1]) continue;
      std::swap(pri[j], pri[j + 1]);
      std::swap(ids[j], ids[j + 1]);
      swapped = true;
    }
  }
  std::memcpy(obj_id, ids, sizeof(s16) * (count + 1));
}

// Runs every slot of the order that is still live; a slot freed earlier in
// the frame is skipped, one claimed during the frame waits for the next sort.
int ObjFunc(OBJWORK* objwork) {
  if (obj_id[0] < 0) return 0;
  int i = 0;
  for (; i < OBJ_POOL_SIZE && obj_id[i] >= 0; ++i) {
    OBJWORK* o = &objwork[obj_id[i]];
    const int family = o->stat0;
    if (family == 0) continue;
    // Rows 0 and 4 are empty and codes outside the table have none: such a
    // slot is a fault of its creator and is left alone.
    if (family < 0 || family >= OBJ_FAMILIES || ObjJTbl[family] == nullptr) continue;
    ObjJTbl[family](o);
  }
  return i;
}
