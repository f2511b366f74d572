// Source-chain DMA tags and the chain walker.
//
// The walker turns a start address into the sequence of steps the DMA
// controller takes (one tag and the span of data it transfers) for every tag
// kind, with the two-level call stack. It reads memory only; the controller,
// the tools and the tests all walk chains with it.
#pragma once

#include <cstdint>
#include <string>

namespace dma {

enum class TagId : uint8_t { Refe = 0, Cnt = 1, Next = 2, Ref = 3, Refs = 4, Call = 5, Ret = 6, End = 7 };

// "REFE", "CNT", ... as the developer dumps name them.
const char* tag_name(TagId id);

// The first 64 bits of a source-chain tag: QWC 0-15, PCE 26-27, ID 28-30,
// IRQ 31, ADDR 32-62, SPR 63. The upper 64 bits carry two VIFcodes.
struct Tag {
  uint64_t raw = 0;

  uint32_t qwc() const { return static_cast<uint32_t>(raw & 0xffff); }
  uint32_t pce() const { return static_cast<uint32_t>(raw >> 26) & 3; }
  TagId id() const { return static_cast<TagId>((raw >> 28) & 7); }
  bool irq() const { return (raw >> 31) & 1; }
  bool spr() const { return raw >> 63; }
  // ADDR with the scratchpad bit kept in bit 31, as MADR and TADR hold it.
  uint32_t addr() const { return static_cast<uint32_t>(raw >> 32) & 0xfffffff0u; }
};
static_assert(sizeof(Tag) == 8);

// "REF QWC=2 PCE=0 IRQ=0 ADDR=0x00100000 SPR=0": every field of the tag's
// first 64 bits (ADDR as it stands, low bits included).
std::string describe(Tag t);

constexpr uint64_t make_tag(TagId id, uint32_t qwc, uint32_t addr = 0, bool irq = false) {
  return (qwc & 0xffffu) | static_cast<uint64_t>(id) << 28 | static_cast<uint64_t>(irq) << 31 |
         static_cast<uint64_t>(addr) << 32;
}

// Bit 31 of a DMA address selects the scratchpad.
constexpr uint32_t kSprBit = 0x80000000u;

// The host bytes behind a DMA address, or null when [addr, addr + bytes) is
// not memory. Addresses with bit 31 set are scratchpad offsets (addr &
// 0x3ff0); the uncached windows of main memory are stripped; main memory, the
// scratchpad at 0x70000000 and the program image are reachable.
uint8_t* host_bytes(uint32_t addr, uint32_t bytes);

// The MFIFO ring (D_RBOR, D_RBSR): a drain's tags, and the data that follows
// them, wrap inside it.
struct Ring {
  uint32_t rbor = 0;  // the ring's address
  uint32_t rbsr = 0;  // its size less 16

  uint32_t start() const { return rbor & ~rbsr; }
  uint32_t wrap(uint32_t addr) const { return start() | (addr & rbsr); }
  uint32_t size() const { return rbsr + 16; }
};

// Where a chain stands: the next tag's address and the call stack.
struct ChainState {
  uint32_t tadr = 0;
  uint32_t asr[2] = {0, 0};
  int asp = 0;
};

// One tag and what it transfers.
struct ChainStep {
  uint32_t tag_addr = 0;  // where the tag was read
  Tag tag;
  uint64_t tag_hi = 0;      // the tag's upper 64 bits
  uint32_t madr = 0;        // start of the data
  uint32_t qwc = 0;         // quadwords of data
  uint8_t* data = nullptr;  // the data on the host (null when qwc is 0)
  bool ends = false;        // the chain ends after this step's data
  // In a ring, data that follows its tag may run past the ring's end: the
  // first head_qwc quadwords are at data, the rest at wrapped, from the
  // ring's start. Otherwise head_qwc is qwc.
  uint32_t head_qwc = 0;
  uint8_t* wrapped = nullptr;
};

class ChainWalker {
 public:
  // A chain of more tags than this is a runaway (a loop of NEXT tags, a
  // chain that never reaches its END).
  static constexpr uint32_t kMaxTags = 1u << 20;

  // who names the channel in error messages. Channels without a call stack
  // (toIPU, toSPR) stop on CALL and RET. A walk of an MFIFO ring (ring not
  // null: the walker keeps a copy) wraps tag addresses and the data that
  // follows a tag inside it, and stops on CALL and RET.
  ChainWalker(const char* who, ChainState start, bool call_stack = true, uint32_t max_tags = kMaxTags,
              const Ring* ring = nullptr);

  // Reads the next tag; false once the chain has ended. A tag or data
  // address outside memory, a call-stack overflow or a runaway stops the
  // program with a message naming the channel, the tag and the address.
  bool next(ChainStep& step);

  const ChainState& state() const { return st_; }
  uint32_t tags_read() const { return tags_; }

 private:
  const char* who_;
  ChainState st_;
  bool call_stack_;
  uint32_t max_tags_;
  uint32_t tags_ = 0;
  bool done_ = false;
  bool in_ring_ = false;
  Ring ring_;
};

}  // namespace dma
