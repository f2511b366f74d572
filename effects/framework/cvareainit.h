// Pieces of the area's effect set-up: the models it builds into main-buffer
// blocks of the area, the burst direction tables and the stone velocities.
#pragma once

#include <cstring>
#include <initializer_list>

#include "effects/framework/cvsupport.h"
#include "effects/framework/cvtypes.h"

// Directions on rings of the unit sphere: rings every s radians from the
// pole down (while below pi), points on a ring about c apart (at least one),
// from angle -pi on. At most max are written; returns how many. w is 0.
int cvMakeSpeedTable(CFVector* out, int max, float s, float c);

// Each of the n vectors from three steps of the effects' generator: (0, 0,
// 1) turned about x and then about y by random angles, lowered by 0.3 and
// scaled by 2 to 4.
void cvMakeStoneTable(CFVector* out, int n);

// A block of room records of T for member, cleared, with build run on it;
// member null (and build not run) when the main buffer has no room.
template <class T, class F>
void cvMakeModel(T*& member, const char* who, int room, F build) {
  member = cvAreaBuff<T>(who, room);
  if (member == nullptr) return;
  std::memset(static_cast<void*>(member), 0, sizeof(T) * static_cast<size_t>(room));
  build(member);
}

// Billboards or sprites, one per slot, in a block of at least that many.
template <class T>
void cvMakeBillBoards(T*& member, const char* who, std::initializer_list<int> slots, int room = 0) {
  const int n = static_cast<int>(slots.size());
  cvMakeModel(member, who, room > n ? room : n, [&](T* m) {
    for (const int slot : slots) (m++)->Init(slot, 1.0f);
  });
}

// Every model member, direction table and singleton pointer that the
// set-up sets, the lens flare's and the distortion container's too, null:
// for the end screen, whose area keeps no effects.
void cvClearAreaPointers();
