/*
 * Checks a camera block, installs pointers into it and finds the selector that applies at an
 * object's route position. CamDataCheck must accept a block before CamDataInit, because the
 * installing walk follows the end flags without looking at the size. Afterwards camMng, camNor and
 * camFix point into the caller's memory, which has to outlive them; CamDataNone clears them.
 * CamGetMNG reads these lists and leaves its place in ViCon.tblcnt.
 */
#include "world/camdata.h"

#include <cstdint>
#include <cstdio>
#include <cstring>

#include "platform/ee/arith.h"
#include "world/camera.h"
#include "world/objpir0.h"
#include "world/route.h"

rvCamMNG* camMng[CAM_ROUTE_LISTS];
rvCamNOR* camNor;
rvCamFIX* camFix;
int camNorNum;

EEPtr<VCONTBL> vcontbl[CAM_ROUTE_LISTS];

rvCamNOR cmnor0701[6] = {
    {400, 11, 0, 0, 0, -40, 582, 0},  {500, 30, 0, 0, 0, -40, 582, 0},  {444, -20, 0, 0, 0, -40, 582, 0},
    {480, -40, 0, 0, 0, -40, 582, 0}, {395, 16, 20, 0, 0, -40, 582, 0}, {0, 0, 0, 0, 0, 0, 0, CAMNOR_LAST},
};

namespace {

constexpr u32 kMngOffset = 8;  // after the unread word and n

int broken(const char* why) {
  std::printf("CamDataCheck: %s; the area has no camera data\n", why);
  return 0;
}

// Copies the bytes out, so no pointer of type T is formed on the unchecked block; the caller has
// already compared the end with size.
template <class T>
T record_at(const u8* base, uint64_t at) {
  T r;
  std::memcpy(&r, base + at, sizeof r);
  return r;
}

}  // namespace

int CamDataCheck(const int* adrs, u32 size) {
  if (adrs == nullptr || (reinterpret_cast<uintptr_t>(adrs) & 3) != 0) return broken("block not on a word");
  if (size < kMngOffset) return broken("block too short");
  const u8* const base = reinterpret_cast<const u8*>(adrs);
  // The sum is done in 64 bits: a count of 0x40000000 would wrap to 0 in 32 bits and make the
  // lists seem to start at byte 8.
  const uint64_t first = kMngOffset + 4ull * static_cast<u32>(adrs[1]);

  uint64_t at = first;
  bool all_end = false;
  for (int lists = 0; !all_end; ++lists) {
    if (lists == CAM_ROUTE_LISTS) return broken("no last selector list within 64 routes");
    for (;;) {
      if (at + sizeof(rvCamMNG) > size) return broken("selector lists run past the block");
      const auto s = record_at<rvCamMNG>(base, at);
      at += sizeof(rvCamMNG);
      if (s.flg & CAMMNG_ROUTE_END) {
        // CAMMNG_ALL_END counts only on a record that also ends its route's list.
        all_end = (s.flg & CAMMNG_ALL_END) != 0;
        break;
      }
    }
  }
  const uint64_t selectors_end = at;

  int normals = 0;
  for (;;) {
    if (at + sizeof(rvCamNOR) > size) return broken("normal records without a last one");
    const auto r = record_at<rvCamNOR>(base, at);
    at += sizeof(rvCamNOR);
    ++normals;
    if (r.flg & CAMNOR_LAST) break;
  }
  const uint64_t fixed = at;

  // A second walk, since the number of normal records and the start of the fixed ones are known
  // only now.
  for (uint64_t p = first; p < selectors_end; p += sizeof(rvCamMNG)) {
    const auto s = record_at<rvCamMNG>(base, p);
    if (s.type == CAMMNG_NORMAL && (s.idx < 0 || s.idx >= normals))
      return broken("a selector names a normal record the block lacks");
    // Fixed records have no end flag, so the block's size is their only limit. Adding 1 measures
    // to the end of the named record.
    if (s.type == CAMMNG_FIXED && (s.idx < 0 || fixed + (s.idx + 1ull) * sizeof(rvCamFIX) > size))
      return broken("a selector names a fixed record past the block");
  }
  return 1;
}

void MngDataInit(int* adrs, rvCamMNG** mng_p, rvCamNOR** nmr_p, rvCamFIX** fix_p) {
  rvCamMNG* s = reinterpret_cast<rvCamMNG*>(reinterpret_cast<u8*>(adrs) + kMngOffset + 4u * static_cast<u32>(adrs[1]));
  int lists = 0;
  while (lists < CAM_ROUTE_LISTS) {
    // Notes the start of list number lists, then runs to its end record; the next list follows
    // directly.
    mng_p[lists++] = s;
    while (!(s->flg & CAMMNG_ROUTE_END)) ++s;
    const bool last = (s->flg & CAMMNG_ALL_END) != 0;
    ++s;
    if (last) break;
  }
  for (int i = lists; i < CAM_ROUTE_LISTS; ++i) mng_p[i] = nullptr;
  rvCamNOR* r = reinterpret_cast<rvCamNOR*>(s);
  *nmr_p = r;
  while (!(r->flg & CAMNOR_LAST)) ++r;
  *fix_p = reinterpret_cast<rvCamFIX*>(r + 1);
}

void CamDataInit(int* adrs) {
  MngDataInit(adrs, camMng, &camNor, &camFix);
  // Starts at 1 because the loop stops on the flagged record without counting it.
  camNorNum = 1;
  for (const rvCamNOR* r = camNor; !(r->flg & CAMNOR_LAST); ++r) ++camNorNum;
}

// The record pointers go too: they point into the last area's data, which
// the next area's data replace, and the boss table reads camNor without a
// selector.
void CamDataNone() {
  for (rvCamMNG*& m : camMng) m = nullptr;
  camNor = nullptr;
  camFix = nullptr;
  camNorNum = 0;
}

// While the object rides a gimmick, the route position is that of the gimmick it stands on;
// without a hero record or okuyuka it falls back to its own.
RT_WRK* CamRouteWork(_objwork* objw) {
  if (objw->reg0 & CAM_RIDES_GIMMICK) {
    const auto* h = static_cast<HERO_WORK*>(objw->Work.get());
    if (h != nullptr && h->okuyuka) return &h->okuyuka->rtw;
  }
  return &objw->rtw;
}

rvCamMNG* CamGetMNG(_objwork* objw) {
  ViCon.tblcnt = 0;
  if (objw == nullptr) return nullptr;
  RT_WRK* const rtw = CamRouteWork(objw);
  const int rtn = GetMichiNo(rtw->rtp);
  // mcn carries 12 fraction bits, so 0x5800 becomes 5 whole units.
  const s32 rtcnt = rtw->mcn >> 12;
  if (rtn < 0 || rtn >= CAM_ROUTE_LISTS || camMng[rtn] == nullptr) return nullptr;

  rvCamMNG* s = camMng[rtn];
  for (;;) {
    if (s->flg & CAMMNG_ROUTE_END) return s;
    // Reading s[1] is sound, as s is not the list's end. With selectors at 0, 100 and 300,
    // position 150 steps past the first and stops at the second, leaving tblcnt at 1.
    if (rtcnt < s[1].rtcnt) return s;
    ++s;
    ViCon.tblcnt += 1;
    // A group sharing one rtcnt: its first holds while the object is below
    // its height. The search for the group's end stays inside the list.
    if (!(s->flg & CAMMNG_ROUTE_END) && s->rtcnt == s[1].rtcnt && static_cast<float>(s->height) < objw->posi[1]) {
      const rvCamMNG* t = s + 1;
      while (!(t->flg & CAMMNG_ROUTE_END) && t->rtcnt == s->rtcnt) ++t;
      // t is now the first selector beyond the group, or the list's end still inside it. In the
      // second case nothing further along can apply.
      if (t->rtcnt == s->rtcnt || rtcnt < t->rtcnt) return s;
    }
  }
}

void rvCeVtAdrInit(VCONTBL* vtp, int rtn) {
  if (rtn >= 0 && rtn < CAM_ROUTE_LISTS) vcontbl[rtn] = vtp;
}

void CamTblCopy(VCONTBL* entry) {
  constexpr float k2Pi = 6.283184f;
  // The conversion turns radians into degrees, 1.570796 into 90; the fields not assigned here keep
  // their values.
  entry->Zoom = static_cast<s16>(ee_ftoi(ViCon.zoom));
  entry->AngX = static_cast<s16>(ee_ftoi(ViCon.angx * 360.0f / k2Pi));
  entry->AngY = static_cast<s16>(ee_ftoi(ViCon.angy * 360.0f / k2Pi));
  entry->PosX = static_cast<s16>(ee_ftoi(ViCon.posix));
  entry->PosY = static_cast<s16>(ee_ftoi(ViCon.posiy));
}
