/*
 * Checks a sound bank pack and hands back pointers to its parts, which point into the caller's
 * pack, so the pack must stay in memory while they are used.
 */
#include "system/sndpack.h"

#include <cstring>

#include "system/stagedata.h"

namespace {

constexpr u32 kHeadBytes = 36;  // the version chunk and the header chunk's sizes

}  // namespace

int JamGetHdSize(const void* hd) {
  s32 v;
  std::memcpy(&v, static_cast<const u8*>(hd) + 28, 4);
  return v;
}

int JamGetBdSize(const void* hd) {
  s32 v;
  std::memcpy(&v, static_cast<const u8*>(hd) + 32, 4);
  return v;
}

const char* ySndPackCheck(u32* pack, u32 size, int id, ySNDPACK* out) {
  u32 hd_n = 0, bd_n = 0, tbl_n = 0;
  const u32* hd = pack ? GetFHMEntry(pack, size, 0, &hd_n) : nullptr;
  const u32* bd = pack ? GetFHMEntry(pack, size, 1, &bd_n) : nullptr;
  if (hd == nullptr || hd_n < kHeadBytes) return "no bank header";
  if (bd == nullptr) return "no bank body";
  const int hdsize = JamGetHdSize(hd);
  const int bdsize = JamGetBdSize(hd);
  if (hdsize < 0 || static_cast<u32>(hdsize) > hd_n) return "the header's size runs past its entry";
  if (bdsize < 0 || static_cast<u32>(bdsize) > bd_n) return "the body's size runs past its entry";
  ySNDPACK p{hd, hdsize, reinterpret_cast<const u8*>(bd), bdsize, nullptr, 0};
  if (id != 0) {
    const auto* tbl = reinterpret_cast<const s16*>(GetFHMEntry(pack, size, 2, &tbl_n));
    if (tbl == nullptr || tbl_n < 2) return "no stage program table";
    // A count of 3 needs 2 + 2 * 3 = 8 bytes. The sign is tested first because a count of -1, cast
    // to unsigned, would wrap the sum to 0 and pass the size test.
    if (tbl[0] < 0 || 2 + 2 * static_cast<u32>(tbl[0]) > tbl_n) return "the stage program table runs past its entry";
    p.tbl = tbl + 1;
    p.tblnum = tbl[0];
  }
  // Written only once every check has passed, so a refused pack leaves out as it was.
  if (out) *out = p;
  return nullptr;
}
