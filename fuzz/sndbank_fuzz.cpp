// Sound banks on any bytes: the game's bank set-up takes a pack only when
// its header, body and program table lie inside it, and the IOP driver's
// look-ups of the header it was given (cut to its 32 KB slot) stay inside
// that header. The first byte picks the main bank (even) or a stage bank
// (odd); the rest is the pack.
#include <sanitizer/asan_interface.h>
#include <algorithm>

#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "system/iopdrv/sndbank.h"
#include "system/sndpack.h"

namespace {

constexpr uint32_t kSlot = 0x8000;

// Every byte of [p, p + n) may be read.
void touch(const void* p, long n) {
  if (n > 0 && __asan_region_is_poisoned(const_cast<void*>(p), static_cast<size_t>(n)) != nullptr) __builtin_trap();
}

void inside(const void* p, size_t n, const uint8_t* lo, size_t size) {
  const auto* b = static_cast<const uint8_t*>(p);
  if (b < lo || b + n > lo + size) __builtin_trap();
}

// Every program of the bank at some notes, as key-ons look them up.
void look_up(const uint8_t* hd, uint32_t size, uint32_t body) {
  for (int program = 0; program < 24; ++program) {
    for (int note : {0, 36, 60, 96, 127}) {
      sndbank::Tone t;
      if (!sndbank::find_tone(hd, size, body, program, note, t)) continue;
      inside(t.prog, sizeof *t.prog, hd, size);
      inside(t.split, sizeof *t.split, hd, size);
      inside(t.smpl, sizeof *t.smpl, hd, size);
      inside(t.vagi, sizeof *t.vagi, hd, size);
      if (t.vagi->offset >= body) __builtin_trap();
    }
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 1 || size > 1 << 22) return 0;
  const int id = data[0] & 1;
  const size_t n = size - 1;
  auto* pack = static_cast<u32*>(std::malloc(n ? n : 1));  // exactly sized, word aligned
  std::memcpy(pack, data + 1, n);

  ySNDPACK bank;
  if (ySndPackCheck(pack, static_cast<u32>(n), id, &bank) == nullptr) {
    touch(bank.hd, bank.hdsize);
    touch(bank.bd, bank.bdsize);
    if (id != 0) touch(bank.tbl, bank.tblnum * 2L);
    // The header as it lands in the driver's slot.
    static uint8_t slot[kSlot];
    std::memset(slot, 0, kSlot);
    std::memcpy(slot, bank.hd, std::min<size_t>(static_cast<size_t>(bank.hdsize), kSlot));
    if (sndbank::is_header(slot, kSlot)) {
      uint32_t head_size;
      std::memcpy(&head_size, slot + 28, 4);
      look_up(slot, std::min(head_size, kSlot), static_cast<uint32_t>(bank.bdsize));
    }
  }
  // The driver on the bytes themselves as a header.
  auto* raw = static_cast<uint8_t*>(std::malloc(n ? n : 1));
  std::memcpy(raw, data + 1, n);
  if (sndbank::is_header(raw, static_cast<uint32_t>(n))) look_up(raw, static_cast<uint32_t>(n), 0x200000);
  std::free(raw);
  std::free(pack);
  return 0;
}
