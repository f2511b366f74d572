// Morph: blends of chosen parts between two stored target shapes, requested
// each frame by a lip-sync track, by the current action's morph track or by
// game code. A requested part is drawn morphed for the frame; parts that no
// request reached go back to plain skinning.
#pragma once

#include "platform/ee/memory.h"

struct tagSFXOBJ;

// One record shared by every record of a model object.
struct tagMIME {
  u64 IdFlag;         // bit i: part i was blended this frame
  EEPtr<s16> pVmime;  // the running lip-sync track, 0 none
  s16 VmimeInd;       // its current key
  float VmimeCnt;     // frames spent in that key
  float VmimeCntSpeed;
};
typedef tagMIME MIME;
static_assert(sizeof(MIME) == 24 && offsetof(MIME, VmimeCnt) == 16);

// The per-frame morph step of a model object.
void MimeWork(tagSFXOBJ* pObj);
// Requests a blend of targets StartNum and EndNum (Weight 0 the first, 1 the
// second); the first request that reaches a part in a frame wins.
void MimeSet(tagSFXOBJ* pObj, int StartNum, int EndNum, float Weight);
// Starts (or, with null, stops) a lip-sync track.
void SetVoiceMime(tagSFXOBJ* pObj, short* pVmime);
// Ends a running lip-sync track.
void EraseVoiceMime(tagSFXOBJ* pObj);
void VoiceMime(tagSFXOBJ* pObj);
// Applies the current action frame's morph triples; returns how many.
int SetSyncMime(tagSFXOBJ* pObj);
// The record's morphed parts back to plain skinning.
void MimeOff(tagSFXOBJ* pObj);
// The part mask the pair of targets would claim; 0 without a morph
// container or when both targets are absent.
u64 MimeIdCheck(tagSFXOBJ* pObj, int StartNum, int EndNum);
void MimeSetWork(tagSFXOBJ* pObj);
void MimeTblSet(tagSFXOBJ* pObj, short* TblAdrs);
