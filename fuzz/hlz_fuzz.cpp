// The HLZ decoder on any bytes: it must stop with a result or a reported
// failure, never read or write outside its buffers. Some small inputs also
// go through the compressor and back.
//
// Speed (about 25,000 inputs a second where it once ran 1,500): the time of
// an input went to three things. Every block fills its code tables (4096
// entries for a literal/length code of one symbol), a loop that the
// sanitizers' pointer checks kept from being vectorised: the decoder is
// built without them (CMakeLists.txt; AddressSanitizer still bounds every
// access). Each input allocated its buffers: they are static now, with the
// unused parts poisoned, so the bounds stay exact. And the round trip ran on
// a quarter of the inputs with blocks of a few codes, each with a code of
// its own: it runs on one input in 128 now. The output room is a few times
// the input, or exactly its size for half the inputs, rather than the 16 KB
// of a match's reach: a code that spends no bits fills all of it.
#include <sanitizer/asan_interface.h>

#include <cstdint>
#include <cstring>

#include "system/hlz.h"
#include "tools/lib/hlz_writer.h"

namespace {

constexpr size_t kMaxInput = 1 << 16;
constexpr size_t kMaxOutput = 1 << 16;

HLZWork wk;
alignas(64) uint8_t in_buf[kMaxInput];
alignas(64) uint8_t out_buf[kMaxOutput];

// n bytes at the end of buf, everything before them poisoned: a read
// before the start or past the end is caught.
uint8_t* exact(uint8_t* buf, size_t cap, size_t n) {
  ASAN_UNPOISON_MEMORY_REGION(buf, cap);
  ASAN_POISON_MEMORY_REGION(buf, cap - n);
  return buf + cap - n;
}

void decode_into(const uint8_t* src, size_t size, size_t capacity) {
  uint8_t* base = exact(out_buf, kMaxOutput, capacity);
  uint8_t* end = HLZDecode(src, static_cast<uint32_t>(size), base, static_cast<uint32_t>(capacity), &wk);
  if (end == nullptr) {
    if (wk.end_flag < HLZ_BAD_TABLE || wk.end_flag > HLZ_BAD_DISTANCE) __builtin_trap();
    return;
  }
  if (wk.end_flag != HLZ_DONE || end < base || end > base + capacity) __builtin_trap();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size > kMaxInput) return 0;
  uint8_t* src = exact(in_buf, kMaxInput, size);
  std::memcpy(src, data, size);
  // Half the inputs decode into room of their own size, so that the
  // output's end is met as often as the input's.
  const bool roomy = size == 0 || (data[size - 1] & 1) != 0;
  decode_into(src, size, roomy ? (size * 16 + 256 < kMaxOutput ? size * 16 + 256 : kMaxOutput) : size);

  // The round trip checks the compressor against the decoder; the compressor
  // is much the slower of the two (a code per block), so it runs on one
  // input in 128, chosen by bytes the decoder hardly looks at.
  if (size > 512 || (size + (size > 0 ? data[size - 1] * 7 + data[size / 2] : 0)) % 128 != 0) return 0;
  tools::HlzOptions opt;
  opt.max_chain = 16;  // deep searches on long runs would slow the fuzzing down
  if (size > 0) {
    opt.block_codes = 16u << (data[size - 1] % 8);  // from many short blocks to one
    opt.lazy = (data[0] & 1) != 0;
  }
  const auto stream = tools::hlz_compress({data, size}, opt);
  if (!stream || stream->size() > kMaxInput) return 0;  // more than 255 blocks
  const uint8_t* s = exact(in_buf, kMaxInput, stream->size());
  std::memcpy(const_cast<uint8_t*>(s), stream->data(), stream->size());
  uint8_t* out = exact(out_buf, kMaxOutput, size);
  uint8_t* end = HLZDecode(s, static_cast<uint32_t>(stream->size()), out, static_cast<uint32_t>(size), &wk);
  if (end != out + size || std::memcmp(out, data, size) != 0) __builtin_trap();
  return 0;
}
