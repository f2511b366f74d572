// The stage and area set-ups' tables on any bytes: a game-flow pack walked
// as the set-ups walk it (the area table, the stage's route links, each
// area's block with its HLZ-compressed texture images, map and hit map, its
// route table and its camera and light blocks), with the set-ups' own
// checks. What they accept must lie inside the bytes it came in: a texture
// packet's chain stays in the packet, and every route of a route table
// closes inside the table. The first byte picks the phase-0 reading (the
// pack's first entry is the stage's texture packet) or the phase-1 one.
#include <sanitizer/asan_interface.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "platform/dma/chain.h"
#include "system/hlz.h"
#include "system/stagecheck.h"
#include "system/stagedata.h"
#include "world/route.h"

namespace {

constexpr u32 kOut = 1 << 14;
alignas(64) u8 out_buf[kOut];
HLZWork wk;

// The chain of a packet that passed its check, walked as the GIF channel
// would: every tag and its data inside.
void walk_gms(const u8* p, u32 size) {
  for (u64 at = 0;;) {
    if (at + 16 > size) __builtin_trap();
    dma::Tag tag;
    std::memcpy(&tag.raw, p + at, 8);
    at += 16 + u64{tag.qwc()} * 16;
    if (at > size) __builtin_trap();
    if (tag.id() == dma::TagId::End) return;
    if (tag.id() != dma::TagId::Cnt) __builtin_trap();
  }
}

void walk_routes(const u32* t, u32 size) {
  const auto* base = reinterpret_cast<const u8*>(t);
  const u32 n = t[0] < static_cast<u32>(ROUTE_MAX) ? t[0] : static_cast<u32>(ROUTE_MAX);
  for (u32 i = 0; i < n; ++i) {
    const ROUTE* r = reinterpret_cast<const ROUTE*>(base + t[1 + i]);
    while (r->co < ROUTE_LOOP) ++r;  // as the route walks go
    if (reinterpret_cast<const u8*>(r + 1) > base + size) __builtin_trap();
  }
}

// An entry HLZ-decoded into room that ends where the buffer ends.
u8* decode(u32* block, u32 size, int i, u32& out_size) {
  u32 n = 0;
  u32* src = GetFHMEntry(block, size, i, &n);
  if (src == nullptr) return nullptr;
  ASAN_UNPOISON_MEMORY_REGION(out_buf, kOut);
  u8* end = HLZDecode(reinterpret_cast<u8*>(src), n, out_buf, kOut, &wk);
  if (end == nullptr) return nullptr;
  out_size = static_cast<u32>(end - out_buf);
  ASAN_POISON_MEMORY_REGION(end, kOut - out_size);
  return out_buf;
}

void area(u32* block, u32 size) {
  u32 n = 0;
  if (u8* gms = decode(block, size, AREA_GMS, n); gms && rvGmsFits(gms, n)) walk_gms(gms, n);
  decode(block, size, AREA_MAP, n);
  decode(block, size, AREA_HIT, n);
  u32* t = GetFHMEntry(block, size, AREA_ROUTE, &n);
  if (rvRouteTableFits(t, n)) walk_routes(t, n);
  u32* cam = GetFHMEntry(block, size, AREA_CAMERA, &n);
  FHMBlockAbsent(cam, n);
  u32* light = GetFHMEntry(block, size, AREA_LIGHT, &n);
  FHMBlockAbsent(light, n);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 1 || size > 1 << 22) return 0;
  const bool phase0 = (data[0] & 1) != 0;
  const u32 n = static_cast<u32>(size - 1);
  auto* pack = static_cast<u32*>(std::malloc(n ? n : 1));  // exactly sized, word aligned
  std::memcpy(pack, data + 1, n);
  u32 esize = 0;
  if (phase0) {
    u32* gms = GetFHMEntry(pack, n, 0, &esize);
    if (gms && rvGmsFits(gms, esize)) walk_gms(reinterpret_cast<u8*>(gms), esize);
  } else if (u32* table = GetFHMEntry(pack, n, GFP_AREA_TABLE, &esize); table && esize >= 4 && !FHMIsEmpty(table)) {
    const u32 tsize = esize;
    u32 ln = 0;
    FHMBlockAbsent(GetFHMEntry(table, tsize, 0, &ln), ln);
    const u32 areas = table[0];
    for (u32 a = 0; a + 1 < areas && a < 8; ++a) {
      u32 bn = 0;
      if (u32* block = GetFHMEntry(table, tsize, static_cast<int>(a + 1), &bn)) area(block, bn);
    }
    GetFHMEntry(pack, n, GFP_MODEL, nullptr);
  }
  std::free(pack);
  return 0;
}
