// The HLZ decoder on any bytes: it must stop with a result or a reported
// failure, never read or write outside its buffers. Small inputs also go
// through the compressor and back.
#include <cstdint>
#include <cstring>
#include <memory>
#include <vector>

#include "system/hlz.h"
#include "tools/lib/hlz_writer.h"

namespace {

HLZWork wk;

void decode_into(const uint8_t* data, size_t size, size_t capacity) {
  std::vector<uint8_t> src(data, data + size);                  // exactly sized
  const std::unique_ptr<uint8_t[]> dst(new uint8_t[capacity]);  // exactly sized, never null
  uint8_t* base = dst.get();
  uint8_t* end = HLZDecode(src.data(), static_cast<uint32_t>(size), base, static_cast<uint32_t>(capacity), &wk);
  if (end == nullptr) {
    if (wk.end_flag < HLZ_BAD_TABLE || wk.end_flag > HLZ_BAD_DISTANCE) __builtin_trap();
    return;
  }
  if (wk.end_flag != HLZ_DONE || end < base || end > base + capacity) __builtin_trap();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  decode_into(data, size, 1 << 14);
  decode_into(data, size, size);

  if (size > 2048 || (size > 0 && data[0] % 4 != 0)) return 0;  // the round trip on a quarter
  tools::HlzOptions opt;
  opt.max_chain = 16;  // deep searches on long runs would slow the fuzzing down
  if (size > 0) {
    opt.block_codes = 1u + data[size - 1] % 8 * 37;  // many short blocks
    opt.lazy = (data[0] & 1) != 0;
  }
  const auto stream = tools::hlz_compress({data, size}, opt);
  if (!stream) return 0;  // more than 255 blocks
  const std::unique_ptr<uint8_t[]> out(new uint8_t[size]);
  uint8_t* end =
      HLZDecode(stream->data(), static_cast<uint32_t>(stream->size()), out.get(), static_cast<uint32_t>(size), &wk);
  if (end != out.get() + size || std::memcmp(out.get(), data, size) != 0) __builtin_trap();
  return 0;
}
