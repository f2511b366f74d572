/*
 * Walks route tables and texture packets record by record, without changing them, and accepts one
 * only if the walk reaches its closing record or tag within the given size.
 */
#include "system/stagecheck.h"

#include <cstring>

#include "platform/dma/chain.h"
#include "world/route.h"

bool rvRouteTableFits(const u32* t, u32 size) {
  if (t == nullptr || size < 4 || t[0] == 0xffffffffu) return false;
  const u32 n = t[0] < static_cast<u32>(ROUTE_MAX) ? t[0] : static_cast<u32>(ROUTE_MAX);
  // Proves that the offsets read below lie inside the table.
  if (4 + 4 * static_cast<u64>(n) > size) return false;
  const auto* base = reinterpret_cast<const u8*>(t);
  for (u32 i = 0; i < n; ++i) {
    const u32 off = t[1 + i];
    if ((off & 3) != 0) return false;
    // The route walks stop at a closing record: it must lie in the table.
    bool closed = false;
    for (u64 at = off; !closed && at + sizeof(ROUTE) <= size; at += sizeof(ROUTE)) {
      closed = reinterpret_cast<const ROUTE*>(base + at)->co >= ROUTE_LOOP;
    }
    if (!closed) return false;
  }
  return true;
}

bool rvGmsFits(const void* gms, u32 size) {
  const auto* p = static_cast<const u8*>(gms);
  if (p == nullptr) return false;
  for (u64 at = 0; at + 16 <= size;) {
    dma::Tag tag;
    std::memcpy(&tag.raw, p + at, 8);
    // The tag takes 16 bytes and its data 16 per quadword: a count of 3 ends 64 bytes on.
    const u64 end = at + 16 + u64{tag.qwc()} * 16;
    if (end > size) return false;
    if (tag.id() == dma::TagId::End) return true;
    if (tag.id() != dma::TagId::Cnt) return false;
    at = end;
  }
  // The bytes ran out before an END tag.
  return false;
}
