// Morph: blends of chosen parts between two stored target shapes.
#pragma once

#include "platform/ee/memory.h"

struct tagSFXOBJ;

// One record shared by every record of a model object.
struct tagMIME {
  u64 IdFlag;         // bit i: part i was blended this frame
  EEPtr<s16> pVmime;  // the running lip-sync track, 0 none
  s16 VmimeInd;
  float VmimeCnt;
  float VmimeCntSpeed;
};
typedef tagMIME MIME;
static_assert(sizeof(MIME) == 24 && offsetof(MIME, VmimeCnt) == 16);

// The per-frame morph step of a model object.
void MimeWork(tagSFXOBJ* pObj);
