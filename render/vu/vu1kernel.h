// The entry plumbing the game's VU1 kernels share: latching registers from
// data memory, a set-up entry that stops where the next MSCNT continues, the
// stop for a call at no entry, and the registration of the kernels with
// their stored images.
#pragma once

#include <cstdint>
#include <cstring>
#include <initializer_list>

#include "platform/ee/eetypes.h"
#include "platform/ee/memory.h"
#include "platform/vu/vu.h"

namespace vu1k {

// vf[reg] to vf[reg + n - 1] from the quadwords at qaddr.
inline void latch(vu::Vu& vu, int reg, int qaddr, int n = 1) {
  for (int i = 0; i < n; ++i) std::memcpy(vu.vf[reg + i], vu.qword(static_cast<u32>(qaddr + i)), 16);
}

// A set-up entry's end: the program stops so that MSCNT runs entry next.
inline void stop_at(vu::Vu& vu, uint32_t entry, uint32_t next) { vu.tpc = vu.tpc - entry + next; }

// A call at an offset the program has no entry for.
[[noreturn]] inline void no_entry(const vu::Vu& vu, uint32_t entry) {
  ee::fatal("%s: no entry at +%u", vu.loaded_at(vu.tpc), entry);
}

// A kernel and its stored image: out holds micro_image_bytes(size).
struct Image {
  u_long128* out;
  const char* name;
  int size;
  vu::Kernel kernel;
};

// Registers the kernels and writes their images, loading at micro address 0.
inline bool install(std::initializer_list<Image> images) {
  for (const Image& i : images) {
    vu::register_kernel(i.name, i.kernel);
    vu::write_micro_image(i.out, i.name, static_cast<uint32_t>(i.size), 0);
  }
  return true;
}

}  // namespace vu1k
