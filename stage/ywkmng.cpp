/*
 * Keeps each free list threaded through its nodes' Next fields, with the manager's Idx as the
 * head, so taking or returning a slot needs no search and the slot returned last goes out first.
 */
#include "stage/ywkmng.h"

#include "devtools/ypacket.h"

yMNG Mng[yMNG_MAX];

namespace {

yMNG* manager(int id) { return id >= 0 && id < yMNG_MAX && Mng[id].pList ? &Mng[id] : nullptr; }

}  // namespace

void yMngInit(yMNGLIST* list, int max, int id) {
  if (id < 0 || id >= yMNG_MAX) return;
  Mng[id] = {0, max, list};
  for (int i = 0; i < max; ++i) list[i] = {i, 0, i + 1};
  // The developer pages' light colours 0 and 3 start at mid grey.
  for (int c = 0; c < 4; ++c) {
    yG.light_col[0][c] = 128;
    yG.light_col[3][c] = 128;
  }
}

int yWorkGet(int id) {
  yMNG* m = manager(id);
  if (m == nullptr || m->Idx < 0 || m->Idx >= m->Max) return -1;
  const int i = m->Idx;
  yMNGLIST& n = m->pList[i];
  n.Busy = 1;
  m->Idx = n.Next;
  return i;
}

void yWorkDel(int id, int i) {
  yMNG* m = manager(id);
  // The busy test keeps a node from entering the list twice, which would close it into a loop.
  if (m == nullptr || i < 0 || i >= m->Max || !m->pList[i].Busy) return;
  yMNGLIST& n = m->pList[i];
  n.Busy = 0;
  n.Next = m->Idx;
  m->Idx = i;
}
