// A small free-list slot manager: up to four managers, each handing out the
// node numbers 0 to Max - 1 of its own list.
#pragma once

#include "platform/ee/memory.h"

struct yMNGLIST {
  s32 Idx;
  s32 Busy;
  s32 Next;  // next free node; Max ends the list
};
static_assert(sizeof(yMNGLIST) == 12);

struct yMNG {
  s32 Idx;  // head of the free list
  s32 Max;
  EEPtr<yMNGLIST> pList;
};
static_assert(sizeof(yMNG) == 12);

constexpr int yMNG_MAX = 4;
extern yMNG Mng[yMNG_MAX];

// Manager id over list[0..max): every node free, in order.
void yMngInit(yMNGLIST* list, int max, int id);
// The head node of the free list, marked busy; -1 when none is free.
int yWorkGet(int id);
// Node i back on the free list (a node that is not busy is left alone).
void yWorkDel(int id, int i);
