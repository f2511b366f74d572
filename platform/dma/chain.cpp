/*
 * Decodes DMA source chains one tag at a time and turns DMA addresses into host pointers. Each
 * ChainWalker::next reads the tag at the current TADR, works out from its ID where the data lies
 * and where the next tag is, and resolves the data through host_bytes. The walker's only progress
 * is its own ChainState and counters, so copying a walker gives an independent look ahead.
 */
#include "platform/dma/chain.h"

#include <cstdio>
#include <cstring>

#include "platform/ee/memory.h"

extern "C" {
extern char __executable_start;
extern char _end;
}

namespace dma {
namespace {

const uintptr_t g_image_lo = reinterpret_cast<uintptr_t>(&__executable_start);
const uintptr_t g_image_hi = reinterpret_cast<uintptr_t>(&_end);

// The lowest main-memory address, once the address space is mapped.
uint32_t main_floor() {
  // Zero means the floor is not known yet, so it is asked for again on each call until it is
  // nonzero, then kept.
  static uint32_t floor = 0;
  if (floor == 0) floor = ee::main_memory_floor();
  return floor;
}

}  // namespace

const char* tag_name(TagId id) {
  static const char* const names[8] = {"REFE", "CNT", "NEXT", "REF", "REFS", "CALL", "RET", "END"};
  return names[static_cast<int>(id) & 7];
}

std::string describe(Tag t) {
  char buf[96];
  std::snprintf(buf, sizeof buf, "%s QWC=%u PCE=%u IRQ=%d ADDR=0x%08x SPR=%d", tag_name(t.id()), t.qwc(), t.pce(),
                t.irq() ? 1 : 0, static_cast<uint32_t>(t.raw >> 32) & 0x7fffffffu, t.spr() ? 1 : 0);
  return buf;
}

uint8_t* host_bytes(uint32_t addr, uint32_t bytes) {
  if (addr & kSprBit) {
    // The offset wraps but the span may not: 0x80004010 becomes offset 0x10, while a span running
    // past the scratchpad's end gives null.
    const uint32_t off = addr & 0x3ff0u;
    if (off + static_cast<uint64_t>(bytes) > ee::kScratchSize) return nullptr;
    return reinterpret_cast<uint8_t*>(static_cast<uintptr_t>(ee::kScratchBase + off));
  }
  uint32_t a = addr & ~0xfu;
  // Both windows fold onto the same memory: 0x20100000 and 0x30100000 become 0x00100000.
  if (a >= 0x20000000u && a < 0x40000000u) a &= 0x0fffffffu;
  // Main memory and the program image are checked here first: every tag
  // and every span of data comes through.
  const uint64_t end = uint64_t{a} + (bytes ? bytes : 1);
  const uint32_t floor = main_floor();
  const bool fast = (floor != 0 && a >= floor && end <= ee::kDebugEnd) || (a >= g_image_lo && end <= g_image_hi);
  // A zero-length span is tested as one byte, and end is 64-bit so that a span near the top of the
  // address space cannot wrap round and pass.
  if (!fast && !ee::valid_range(a, end - a)) return nullptr;
  return reinterpret_cast<uint8_t*>(static_cast<uintptr_t>(a));
}

ChainWalker::ChainWalker(const char* who, ChainState start, bool call_stack, uint32_t max_tags, const Ring* ring)
    : who_(who), st_(start), call_stack_(call_stack && !ring), max_tags_(max_tags), in_ring_(ring != nullptr) {
  if (ring) ring_ = *ring;
}

bool ChainWalker::next(ChainStep& s) {
  // s is left untouched here, so a caller can still read the last step's fields after its loop
  // ends.
  if (done_) return false;
  if (tags_ >= max_tags_) {
    ee::fatal("DMA %s: runaway chain: more than %u tags without an end (next tag at 0x%08x)", who_, max_tags_,
              st_.tadr);
  }
  const uint32_t tadr = in_ring_ ? ring_.wrap(st_.tadr & ~0xfu) : st_.tadr & ~0xfu;
  const uint8_t* p = host_bytes(tadr, 16);
  if (!p) ee::fatal("DMA %s: tag address 0x%08x is outside memory (after %u tags)", who_, tadr, tags_);
  ++tags_;

  s = ChainStep{};
  s.tag_addr = tadr;
  std::memcpy(&s.tag.raw, p, 8);
  std::memcpy(&s.tag_hi, p + 8, 8);
  s.qwc = s.tag.qwc();
  // For a tag at 0x1000 with QWC 2, after_tag is 0x1010 and after_data 0x1030. CNT continues at
  // 0x1030, and CALL pushes that address for RET to pop.
  const uint32_t after_tag = in_ring_ ? ring_.wrap(tadr + 16) : tadr + 16;
  const uint32_t after_data = in_ring_ ? ring_.wrap(after_tag + s.qwc * 16) : after_tag + s.qwc * 16;
  const auto no_stack = [&](const char* kind) {
    if (in_ring_) ee::fatal("DMA %s: %s tag at 0x%08x in the MFIFO ring", who_, kind, tadr);
    ee::fatal("DMA %s: %s tag at 0x%08x: this channel has no call stack", who_, kind, tadr);
  };

  switch (s.tag.id()) {
    case TagId::Refe:
      s.madr = s.tag.addr();
      st_.tadr = after_tag;
      s.ends = true;
      break;
    case TagId::Cnt:
      s.madr = after_tag;
      st_.tadr = after_data;
      break;
    case TagId::Next:
      s.madr = after_tag;
      st_.tadr = in_ring_ ? ring_.wrap(s.tag.addr()) : s.tag.addr();
      break;
    case TagId::Ref:
    case TagId::Refs:
      s.madr = s.tag.addr();
      st_.tadr = after_tag;
      break;
    case TagId::Call:
      s.madr = after_tag;
      if (!call_stack_) no_stack("CALL");
      if (st_.asp >= 2)
        ee::fatal("DMA %s: CALL tag at 0x%08x: call stack overflow (two calls deep already)", who_, tadr);
      st_.asr[st_.asp++] = after_data;
      st_.tadr = s.tag.addr();
      break;
    case TagId::Ret:
      s.madr = after_tag;
      if (!call_stack_) no_stack("RET");
      if (st_.asp > 0) {
        st_.tadr = st_.asr[--st_.asp];
      } else {
        st_.tadr = after_data;
        s.ends = true;
      }
      break;
    case TagId::End:
      s.madr = after_tag;
      // TADR stays on the END tag itself, whereas REFE moves it past the tag.
      st_.tadr = tadr;
      s.ends = true;
      break;
  }
  s.head_qwc = s.qwc;
  const TagId id = s.tag.id();
  // REF, REFS and REFE point at data elsewhere, so their data is not split at the ring's end.
  const bool follows_tag = id != TagId::Refe && id != TagId::Ref && id != TagId::Refs;
  if (in_ring_ && follows_tag) {
    // Data in the ring stops at its end and goes on from its start.
    const uint32_t to_end = (ring_.start() + ring_.size() - s.madr) / 16;
    // With a ring of 0x1000 bytes at 0x100000 and data at 0x100fe0, to_end is 2, so a QWC of 5
    // gives 2 quadwords at data and 3 at wrapped.
    if (s.qwc > to_end) {
      s.head_qwc = to_end;
      const uint32_t rest = s.qwc - to_end;
      if (!(s.wrapped = host_bytes(ring_.start(), rest * 16))) {
        ee::fatal("DMA %s: %s tag at 0x%08x: ring at 0x%08x (%u quadwords) is outside memory", who_,
                  tag_name(s.tag.id()), tadr, ring_.start(), rest);
      }
    }
  }
  if (s.head_qwc && !(s.data = host_bytes(s.madr, s.head_qwc * 16))) {
    ee::fatal("DMA %s: %s tag at 0x%08x: data at 0x%08x (%u quadwords) is outside memory", who_, tag_name(s.tag.id()),
              tadr, s.madr, s.head_qwc);
  }
  done_ = s.ends;
  return true;
}

}  // namespace dma
