// The console's address space on the host.
//
// Main memory, the development hardware's extra memory and the scratchpad are
// mapped at their own addresses, and the program image is linked at
// 0x40000000, so that every address the game stores in 32 bits (DMA tags,
// relocated data words, record fields) is the host pointer itself.
#pragma once

#include <cstdint>
#include <cstring>
#include <type_traits>

#include "platform/ee/eetypes.h"

namespace ee {

constexpr uint32_t kMainBase = 0x00000000;   // physical start of main memory
constexpr uint32_t kMainSize = 0x02000000;   // 32 MB
constexpr uint32_t kDebugBase = 0x02000000;  // extra memory of the development hardware
constexpr uint32_t kDebugEnd = 0x08000000;
constexpr uint32_t kScratchBase = 0x70000000;  // scratchpad RAM
constexpr uint32_t kScratchSize = 0x4000;      // 16 KB
constexpr uint32_t kVuMemBase = 0x11000000;    // the VU0 and VU1 micro and data memory windows
constexpr uint32_t kVuMemSize = 0x10000;
constexpr uint32_t kStackBase = 0x00800000;  // the game thread's stack
constexpr uint32_t kStackSize = 0x00400000;  // up to the main buffer at 0xC00000

// Maps the address space; stops the program with a message when a mapping
// cannot be placed. Safe to call more than once.
void map_address_space();

// The lowest main-memory address that is mapped (the first page stays
// unmapped so that a null pointer faults).
uint32_t main_memory_floor();

// True when [addr, addr + size) lies inside memory the console can address:
// main memory, debug memory, scratchpad or the program image.
bool valid_range(uint64_t addr, uint64_t size);
bool in_main_memory(uint64_t addr, uint64_t size = 1);
bool in_scratchpad(uint64_t addr, uint64_t size = 1);
bool in_program_image(uint64_t addr, uint64_t size = 1);

// Stops the program: prints the message and exits with status 70.
[[noreturn]] void fatal(const char* fmt, ...) __attribute__((format(printf, 1, 2)));

// Zeroes main memory above the stack and the scratchpad (tests start clean).
void clear_memory();

[[noreturn]] void bad_address(const void* p);

}  // namespace ee

// A host pointer as the console's 32-bit address. Null is 0; the "no object"
// markers -1 and -2 (and other small negative values) pass through.
inline uint32_t ee_addr(const volatile void* p) {
  const auto v = reinterpret_cast<uintptr_t>(p);
  if (v < 0x80000000u) {
    if (v == 0 || ee::valid_range(v, 1)) return static_cast<uint32_t>(v);
  } else if (static_cast<intptr_t>(v) < 0 && static_cast<intptr_t>(v) >= -16) {
    return static_cast<uint32_t>(v);
  }
  ee::bad_address(const_cast<const void*>(p));
}

// A 32-bit console address as a host pointer. The uncached and accelerated
// windows (0x20000000, 0x30000000) of main memory are the same memory.
template <class T = void>
inline T* ee_ptr(uint32_t a) {
  if (a >= 0xfffffff0u) return reinterpret_cast<T*>(static_cast<intptr_t>(static_cast<int32_t>(a)));
  if (a >= 0x20000000u && a < 0x40000000u) a &= 0x0fffffffu;
  return reinterpret_cast<T*>(static_cast<uintptr_t>(a));
}

// The uncached alias of a pointer: the host has no data cache.
template <class T>
inline T* ee_uncached(T* p) {
  return p;
}

// A pointer stored in a game record: always 4 bytes.
template <class T>
struct EEPtr {
  uint32_t a;

  EEPtr() = default;
  EEPtr(T* p) : a(ee_addr(p)) {}   // NOLINT(google-explicit-constructor)
  EEPtr(std::nullptr_t) : a(0) {}  // NOLINT(google-explicit-constructor)

  static EEPtr from_raw(uint32_t v) {
    EEPtr e;
    e.a = v;
    return e;
  }
  uint32_t raw() const { return a; }
  T* get() const { return ee_ptr<T>(a); }
  operator T*() const { return get(); }  // NOLINT(google-explicit-constructor)
  T* operator->() const { return get(); }
  template <class U = T>
  std::enable_if_t<!std::is_void_v<U>, U&> operator*() const {
    return *get();
  }
  template <class U = T>
  std::enable_if_t<!std::is_void_v<U>, U&> operator[](ptrdiff_t i) const {
    return get()[i];
  }
  EEPtr& operator=(T* p) {
    a = ee_addr(p);
    return *this;
  }
  explicit operator bool() const { return a != 0; }
};
static_assert(sizeof(EEPtr<int>) == 4);
static_assert(std::is_trivially_copyable_v<EEPtr<int>>);
static_assert(std::is_trivial_v<EEPtr<int>>);

// A function pointer stored in a game record (record callbacks): 4 bytes. The
// program image lies below 4 GB, so a code address fits.
template <class F>
struct EEFunc;

template <class R, class... A>
struct EEFunc<R(A...)> {
  using Fn = R (*)(A...);
  uint32_t a;

  EEFunc() = default;
  EEFunc(Fn f) : a(encode(f)) {}    // NOLINT(google-explicit-constructor)
  EEFunc(std::nullptr_t) : a(0) {}  // NOLINT(google-explicit-constructor)
  EEFunc& operator=(Fn f) {
    a = encode(f);
    return *this;
  }
  Fn get() const { return reinterpret_cast<Fn>(static_cast<uintptr_t>(a)); }
  operator Fn() const { return get(); }  // NOLINT(google-explicit-constructor)
  explicit operator bool() const { return a != 0; }
  R operator()(A... args) const { return get()(args...); }

 private:
  static uint32_t encode(Fn f) {
    const auto v = reinterpret_cast<uintptr_t>(f);
    if (v != 0 && !ee::in_program_image(v)) ee::bad_address(reinterpret_cast<const void*>(v));
    return static_cast<uint32_t>(v);
  }
};
static_assert(sizeof(EEFunc<void(int)>) == 4);
static_assert(std::is_trivial_v<EEFunc<void(int)>>);

// Address arithmetic helpers for code that keeps addresses as integers.
template <class T>
inline T* ee_ptr_add(T* p, ptrdiff_t bytes) {
  return reinterpret_cast<T*>(reinterpret_cast<char*>(p) + bytes);
}
