// The sound processor's ADPCM on any bytes: every block decoded in turn with
// the filter's history, and a voice keyed on into the bytes as sound memory,
// played through their loop flags at a pitch and envelope the input gives.
#include <cstdint>
#include <cstring>
#include <memory>

#include "platform/spu2/adpcm.h"
#include "platform/spu2/spu2.h"

namespace {

uint16_t rd16(const uint8_t* p) { return static_cast<uint16_t>(p[0] | p[1] << 8); }

spu2::Spu2& unit() {
  static auto s = std::make_unique<spu2::Spu2>();
  return *s;
}

size_t last_size = 0;  // sound memory the previous input wrote

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 8 || size > 1 << 20) return 0;
  int32_t old = static_cast<int16_t>(rd16(data)), older = static_cast<int16_t>(rd16(data + 2));
  int16_t out[spu2::kBlockSamples];
  for (size_t at = 8; at + spu2::kBlockBytes <= size; at += spu2::kBlockBytes) {
    spu2::decode_block(data + at, out, old, older);
    if (old < -32768 || old > 32767 || older < -32768 || older > 32767) __builtin_trap();
  }

  spu2::Spu2& s = unit();
  if (last_size) std::memset(s.mem(0, static_cast<uint32_t>(last_size)), 0, last_size);
  const size_t body = size - 8;
  if (body) std::memcpy(s.mem(0, static_cast<uint32_t>(body)), data + 8, body);
  last_size = body;
  spu2::Voice& v = s.voice(0, 0);
  v.ssa = uint32_t{rd16(data)} * 16 % (body + 16);
  v.pitch = rd16(data + 2);
  v.env.adsr1 = rd16(data + 4);
  v.env.adsr2 = rd16(data + 6);
  v.voll = v.volr = 0x3fff;
  s.set_master(0, 0x3fff, 0x3fff);
  s.key_on(0, 1);
  int16_t mix[2 * 256];
  for (int i = 0; i < 4 && s.sounding(0, 0); ++i) s.mix(mix, 256);
  s.key_off(0, 1);
  s.mix(mix, 64);
  return 0;
}
