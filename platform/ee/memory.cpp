/*
 * Reserves the console's memory ranges at fixed host addresses and answers whether an address lies
 * inside them. map_address_space runs the mappings once; do_map sets g_floor first, and the
 * main-memory checks depend on that value. valid_range joins the separate range tests, and pointer
 * conversions that fail it end in bad_address, which stops the program through fatal.
 */
#include "platform/ee/memory.h"

#include <sys/mman.h>
#include <unistd.h>

#include <cerrno>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <mutex>

extern "C" {
// Linker-provided symbols: only their addresses matter, as the bounds of the program image, never
// the char stored there.
extern char __executable_start;
extern char _end;
}

namespace ee {
namespace {

uint32_t g_floor = 0;  // lowest mapped main-memory address; 0 until mapped
std::once_flag g_mapped;

// Starts from 0x1000, takes the kernel's limit if it can be read, then rounds up to a whole page.
// With 4096-byte pages, 65536 stays 0x10000, 5000 becomes 8192 and 0 becomes 4096, so address 0 is
// never mapped.
uint32_t read_mmap_min_addr() {
  uint32_t v = 0x1000;
  if (FILE* f = std::fopen("/proc/sys/vm/mmap_min_addr", "r")) {
    unsigned long x = 0;
    if (std::fscanf(f, "%lu", &x) == 1) v = static_cast<uint32_t>(x);
    std::fclose(f);
  }
  const uint32_t page = static_cast<uint32_t>(sysconf(_SC_PAGESIZE));
  if (v < page) v = page;
  return (v + page - 1) & ~(page - 1);
}

void map_fixed(uintptr_t addr, size_t size, const char* what) {
  void* p = mmap(reinterpret_cast<void*>(addr), size, PROT_READ | PROT_WRITE,
                 MAP_PRIVATE | MAP_ANONYMOUS | MAP_FIXED_NOREPLACE | MAP_NORESERVE, -1, 0);
  // A kernel that doesn't know MAP_FIXED_NOREPLACE treats the address as a hint, so a successful
  // mapping can still be in the wrong place.
  if (p == MAP_FAILED || reinterpret_cast<uintptr_t>(p) != addr) {
    const int err = errno;
    std::fprintf(stderr,
                 "fatal: cannot map %s at 0x%lx (%zu bytes): %s\n"
                 "       the console's memory must sit at its own addresses; something else is\n"
                 "       mapped there. Under valgrind, run with --aspace-minaddr=0x9000000.\n",
                 what, static_cast<unsigned long>(addr), size,
                 p == MAP_FAILED ? std::strerror(err) : "placed elsewhere");
    std::exit(70);
  }
}

void do_map() {
  // The console's kernel owns the bottom of main memory, so nothing the game
  // uses lies below the host's lowest mappable address.
  g_floor = read_mmap_min_addr();
  // The size shrinks by the floor, so main memory still ends at 0x02000000, exactly where debug
  // memory begins.
  map_fixed(g_floor, kMainSize - g_floor, "main memory");
  map_fixed(kDebugBase, kDebugEnd - kDebugBase, "debug memory");
  map_fixed(kScratchBase, kScratchSize, "scratchpad");
  map_fixed(kVuMemBase, kVuMemSize, "VU memory");
}

}  // namespace

void map_address_space() { std::call_once(g_mapped, do_map); }

uint32_t main_memory_floor() { return g_floor; }

// Covers main and debug memory as one run, since they adjoin. Before mapping, g_floor is 0 and the
// answer is false; the last test rejects a size that wraps past 64 bits.
bool in_main_memory(uint64_t addr, uint64_t size) {
  return g_floor != 0 && addr >= g_floor && addr + size <= kDebugEnd && addr + size >= addr;
}

bool in_scratchpad(uint64_t addr, uint64_t size) {
  return addr >= kScratchBase && addr + size <= kScratchBase + kScratchSize;
}

bool in_program_image(uint64_t addr, uint64_t size) {
  const auto lo = reinterpret_cast<uintptr_t>(&__executable_start);
  const auto hi = reinterpret_cast<uintptr_t>(&_end);
  return addr >= lo && addr + size <= hi;
}

bool valid_range(uint64_t addr, uint64_t size) {
  return in_main_memory(addr, size) || in_scratchpad(addr, size) || in_program_image(addr, size);
}

void fatal(const char* fmt, ...) {
  std::fflush(stdout);
  std::va_list ap;
  va_start(ap, fmt);
  std::fputs("fatal: ", stderr);
  std::vfprintf(stderr, fmt, ap);
  std::fputc('\n', stderr);
  va_end(ap);
  std::fflush(stderr);
  // _Exit runs no exit handlers and flushes no streams, hence the explicit flushes of stdout and
  // stderr.
  std::_Exit(70);
}

void bad_address(const void* p) {
  fatal("pointer %p is outside the console's address space (host heap or host stack?)", p);
}

void clear_memory() {
  map_address_space();
  // Clears 0x00C00000 up to 0x02000000, 20 MB. Lower addresses, the stack among them, and debug
  // memory keep their contents.
  std::memset(reinterpret_cast<void*>(static_cast<uintptr_t>(kStackBase + kStackSize)), 0,
              kMainSize - (kStackBase + kStackSize));
  std::memset(reinterpret_cast<void*>(static_cast<uintptr_t>(kScratchBase)), 0, kScratchSize);
}

}  // namespace ee
