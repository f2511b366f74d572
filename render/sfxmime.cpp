/*
 * Turns morph requests into state on the parts: two shape addresses, a weight and the morphed
 * type. MimeWork runs the lip-sync track and then the action's own track, and both hand their
 * blends to MimeSet, as other callers can. IdFlag in the shared MIME record collects the parts
 * claimed so far and refuses later claims on them until MimeWork clears it at its end, so a direct
 * request must come before MimeWork to count in the same frame.
 */
#include "render/sfxmime.h"

#include <cstring>

#include "platform/ee/arith.h"
#include "render/sfxdata.h"
#include "render/sfxobj.h"
#include "render/sfxsys.h"

namespace {

// Target n of a morph container, or null when the container has no such
// entry or the target is absent (its first eight bytes 0).
const TYPE_SFZ_HEADER* target(const SFXOBJ* o, int n) {
  int* c = reinterpret_cast<int*>(o->MimeAdrs.get());
  // c[0] is the entry count, so a count of 4 allows n from 0 to 3.
  if (!c || n < 0 || n >= c[0]) return nullptr;
  const auto* h = reinterpret_cast<const TYPE_SFZ_HEADER*>(Fadr(c, n));
  static const u8 zero[8] = {};
  return std::memcmp(h, zero, 8) == 0 ? nullptr : h;
}

const TYPE_SFZ_TBL* records(const TYPE_SFZ_HEADER* h) { return reinterpret_cast<const TYPE_SFZ_TBL*>(h + 1); }

int* at(const TYPE_SFZ_HEADER* h, u32 offset) {
  return reinterpret_cast<int*>(const_cast<u8*>(reinterpret_cast<const u8*>(h)) + offset);
}

// The pair of targets with one absent replaced by the other; false when
// both are absent.
bool pair(const SFXOBJ* o, int a, int b, const TYPE_SFZ_HEADER** ta, const TYPE_SFZ_HEADER** tb) {
  *ta = target(o, a);
  *tb = target(o, b);
  if (!*ta && !*tb) return false;
  if (!*ta) *ta = *tb;
  if (!*tb) *tb = *ta;
  return true;
}

u64 mask_of(const TYPE_SFZ_HEADER* h) {
  u64 mask = 0;
  // Ids wrap at 32, so ids 1 and 33 claim the same bit.
  for (int k = 0; k < h->parts_num; ++k) mask |= u64{1} << (records(h)[k].parts_id & 31);
  return mask;
}

// The part a record names, or null when the record has no such part or the
// part is not skinned (only skinned parts are morphed).
PARTS* morph_part(SFXOBJ* o, int id) {
  if (id >= o->PartsNum) return nullptr;
  PARTS* p = &o->pParts[id];
  return p->type == SFX_PARTS_SKIN || p->type == SFX_PARTS_MIME ? p : nullptr;
}

// Sign extension makes a Condition of 0xFFFF match any flag bit, not just the low sixteen.
u32 condition_of(const SFXOBJ* o) { return static_cast<u32>(static_cast<s32>(static_cast<s16>(o->Condition))); }

}  // namespace

void MimeWork(SFXOBJ* pObj) {
  if (!pObj || !pObj->pMime) return;
  // Lip-sync asks first, so it beats the action's track for a part both want.
  VoiceMime(pObj);
  SetSyncMime(pObj);
  // Parts return to skinning only when no request was accepted since the last call; the flags are
  // cleared after this test to open the next frame.
  if (pObj->pMime->IdFlag == 0) MimeOff(pObj);
  pObj->pMime->IdFlag = 0;
}

void MimeSet(SFXOBJ* pObj, int StartNum, int EndNum, float Weight) {
  if (!pObj || !pObj->pMime) return;
  const TYPE_SFZ_HEADER *a, *b;
  if (!pair(pObj, StartNum, EndNum, &a, &b)) return;
  const u64 mask = mask_of(a);
  // One shared bit refuses the whole request: with 0x6 claimed, a request for 0xC changes nothing.
  if (mask & pObj->pMime->IdFlag) return;
  pObj->pMime->IdFlag |= mask;
  const u32 cond = condition_of(pObj);
  for (SFXOBJ* o = pObj; o; o = o->pObjSub) {
    // A record whose flag is off is passed over, but one without usable targets ends the walk.
    if ((o->Flag & cond) == 0) continue;
    if (!o->MimeAdrs || reinterpret_cast<int*>(o->MimeAdrs.get())[0] == 0) break;
    if (!pair(o, StartNum, EndNum, &a, &b)) break;
    for (int k = 0; k < a->parts_num; ++k) {
      const TYPE_SFZ_TBL& ra = records(a)[k];
      if (PARTS* p = morph_part(o, ra.parts_id)) {
        p->type = SFX_PARTS_MIME;
        p->vert_adrs_mime0 = at(a, ra.vert_adrs);
        p->norm_adrs_mime0 = at(a, ra.norm_adrs);
        p->MimeWeight = Weight;
      }
      if (k >= b->parts_num) continue;
      const TYPE_SFZ_TBL& rb = records(b)[k];
      if (PARTS* p = morph_part(o, rb.parts_id)) {
        p->vert_adrs_mime1 = at(b, rb.vert_adrs);
        p->norm_adrs_mime1 = at(b, rb.norm_adrs);
      }
    }
  }
}

void SetVoiceMime(SFXOBJ* pObj, short* pVmime) {
  if (!pObj || !pObj->pMime) return;
  MIME* m = pObj->pMime;
  m->pVmime = pVmime;
  m->VmimeInd = 0;
  m->VmimeCnt = 0.0f;
  m->VmimeCntSpeed = 1.0f;
}

void EraseVoiceMime(SFXOBJ* pObj) { SetVoiceMime(pObj, nullptr); }

void VoiceMime(SFXOBJ* pObj) {
  if (!pObj || !pObj->pMime || !pObj->pMime->pVmime) return;
  MIME* m = pObj->pMime;
  const s16* track = m->pVmime;
  const int keys = track[0];
  const auto* key = reinterpret_cast<const SFZ_LIPKEY*>(track + 2);
  const int i = m->VmimeInd;
  if (i < 0 || i >= keys) {
    m->pVmime = nullptr;
    return;
  }
  // A key of no frames lasts one.
  const float f = key[i].frames > 0 ? static_cast<float>(key[i].frames) : 1.0f;
  const int t = key[i].target;
  const int next = i + 1 < keys ? key[i + 1].target : t;
  // The weight equals count / frames, so at speed 1 a key of 4 frames gives 0, 0.25, 0.5 and 0.75.
  // The last key blends with itself and holds its shape.
  MimeSet(pObj, t, next, 1.0f - (f - m->VmimeCnt) / f);
  m->VmimeCnt += m->VmimeCntSpeed;
  if (m->VmimeCnt >= f) {
    m->VmimeInd = static_cast<s16>(m->VmimeInd + 1);
    m->VmimeCnt = f - m->VmimeCnt;
  }
  if (m->VmimeInd >= keys) m->pVmime = nullptr;
}

int SetSyncMime(SFXOBJ* pObj) {
  const MOTION* m = pObj ? pObj->pMot.get() : nullptr;
  if (!m || m->CoordNum == 0) return 0;
  const MBLOCK& blk = m->Mb[m->BaseIndex & 3];
  const ACT_HEADER* h = blk.pAct;
  if (!h || h->MimeAddrs == 0) return 0;
  const u8* table = reinterpret_cast<const u8*>(h) + h->MimeAddrs;
  const int n = table[0];
  if (n == 0) return 0;
  int c = static_cast<int>(blk.MotionCnt);
  if (c < 0) c = 0;
  if (h->FlameNum > 0 && c >= h->FlameNum) c = h->FlameNum - 1;
  // After the count byte each frame has n triples of two target numbers and a weight byte: with n
  // = 2, frame 5 starts at table + 31. A weight byte of 51 gives 0.2.
  const u8* row = table + 1 + 3 * n * c;
  for (int k = 0; k < n; ++k) MimeSet(pObj, row[3 * k], row[3 * k + 1], static_cast<float>(row[3 * k + 2] / 255.0));
  return n;
}

void MimeOff(SFXOBJ* pObj) {
  if (!pObj) return;
  // Only this record's own parts are reset, not those of its pObjSub chain.
  for (int j = 0; j < pObj->PartsNum; ++j) {
    if (pObj->pParts[j].type == SFX_PARTS_MIME) pObj->pParts[j].type = SFX_PARTS_SKIN;
  }
}

u64 MimeIdCheck(SFXOBJ* pObj, int StartNum, int EndNum) {
  if (!pObj) return 0;
  const TYPE_SFZ_HEADER *a, *b;
  return pair(pObj, StartNum, EndNum, &a, &b) ? mask_of(a) : 0;
}

void MimeSetWork(SFXOBJ*) {}

void MimeTblSet(SFXOBJ*, short*) {}
