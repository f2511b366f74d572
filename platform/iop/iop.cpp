/*
 * Models the IOP as a block of memory plus lists of loaded modules, RPC servers, pending calls and
 * vertical-blank handlers. IOP code first registers its start functions by module name; loading
 * then finds the file on the disc, reads the name in it and runs the matching start function. A
 * reboot empties the memory and lists, so modules must be loaded again afterwards. The free
 * functions at the end forward to the IOP of the current console or return a fixed answer.
 */
#include "platform/iop/iop.h"

#include <cerrno>
#include <cstring>

#include "platform/cdvd/cdvd.h"
#include "platform/console.h"
#include "platform/ee/memory.h"
#include "platform/iop/iopkernel.h"
#include "platform/iop/module_file.h"
#include "platform/iop/sif.h"
#include "platform/text.h"

namespace iop {

namespace {

// The map is built on first use, so registering works during static initialisation, whatever the
// order of the source files.
std::map<std::string, ModuleStart>& registry() {
  static std::map<std::string, ModuleStart> r;
  return r;
}

// The modules of the console's own library set: they load and do their work
// inside the platform (the pad, disc and sound units stand for them).
constexpr const char* kSystemModules[] = {"SIFCMD", "SIO2MAN", "MCMAN", "MCSERV", "PADMAN", "LIBSD", "SDRDRV"};

}  // namespace

bool register_module(const char* name, ModuleStart fn) {
  registry()[name] = fn;
  return true;
}

Iop::Iop(platform::Console& con) : con_(con), mem_(kMemSize, 0) { reset(); }

// The memory is refilled but not resized, so host pointers into it keep their place. The test
// hook's counts, the reboot count, the DMA ids and the last refused paths survive.
void Iop::reset() {
  std::fill(mem_.begin(), mem_.end(), 0);
  heap_top_ = kHeapBase;
  loaded_.clear();
  servers_.clear();
  pending_.clear();
  vblank_.clear();
}

int Iop::refuse(std::string& last, const std::string& path, int code, const std::string& cause) {
  auto& cd = *con_.cdvd;
  // Only the path refused last is remembered: failures of A, B, A do not count as a repeat, while
  // A, A do.
  if (last == path) cd.fault(platform::printable(path) + ": " + cause + ", and trying again cannot succeed");
  last = path;
  return code;
}

int Iop::load_module(const std::string& path) {
  // The hook answers before the disc is touched and bypasses refuse(), so its failures do not
  // count towards a repeat.
  for (auto& [name, n] : fail_) {
    if (n > 0 && path.find(name) != std::string::npos) {
      --n;
      return -SCE_ECALLMISS;
    }
  }
  auto& cd = *con_.cdvd;
  const cdvd::Entry* e = cd.find(path);
  if (!e || e->dir) return refuse(refused_module_, path, -ENOENT, "no such module file");
  // Checked before reading, so no file larger than IOP memory is read in.
  if (e->size > kMemSize) {
    return refuse(refused_module_, path, -ENOMEM,
                  "the module file of " + std::to_string(e->size) + " bytes is larger than the IOP's 2 MB");
  }
  std::vector<uint8_t> file;
  cd.read_whole(*e, file);
  const std::string name = module_name(file);
  if (name.empty()) return refuse(refused_module_, path, -SCE_EVERSIONMISS, "not a module file (no \"IRX \" header)");
  bool known = false;
  for (const char* m : kSystemModules) known |= name == m;
  const auto entry = registry().find(name);
  if (!known && entry == registry().end()) {
    return refuse(refused_module_, path, -SCE_ECALLMISS, "names module \"" + name + "\", which this IOP does not have");
  }
  // Entered before the start function runs and taken out again if that returns non-zero. The id is
  // the new length of the list, so the first module gets 1.
  loaded_.push_back(path);
  // A system module without a registered start function counts as loaded with nothing run.
  if (entry != registry().end()) {
    char arg0[64];
    std::snprintf(arg0, sizeof arg0, "%s", name.c_str());
    char* argv[] = {arg0, nullptr};
    if (entry->second(1, argv) != 0) {
      loaded_.pop_back();
      return refuse(refused_module_, path, -SCE_ECALLMISS, "module \"" + name + "\" does not stay resident");
    }
  }
  refused_module_.clear();
  return static_cast<int>(loaded_.size());
}

bool Iop::reboot(const std::string& image_path) {
  auto& cd = *con_.cdvd;
  const cdvd::Entry* e = cd.find(image_path);
  // refuse() passes its code 0 back, which the comparison turns into false.
  if (!e || e->dir) return refuse(refused_image_, image_path, 0, "no such IOP replacement image") != 0;
  if (e->size > kMemSize) {
    return refuse(refused_image_, image_path, 0,
                  "the IOP replacement image of " + std::to_string(e->size) + " bytes is larger than the IOP's 2 MB") !=
           0;
  }
  std::vector<uint8_t> image;
  cd.read_whole(*e, image);
  refused_image_.clear();
  // Comes after the checks, so a refused image leaves modules and memory as they were.
  reset();
  ++reboots_;
  return true;
}

uint8_t* Iop::mem(uint32_t addr, uint32_t size) {
  // Address 0 is refused because alloc() returns it for failure. Testing addr first keeps kMemSize
  // - addr from wrapping.
  if (addr == 0 || addr > kMemSize || size > kMemSize - addr) {
    ee::fatal("IOP memory access of %u bytes at 0x%08x lies outside the 2 MB of IOP memory", size, addr);
  }
  return mem_.data() + addr;
}

bool Iop::contains(const void* p, uint32_t size) const {
  const auto* b = static_cast<const uint8_t*>(p);
  // The address just past the end passes with size 0, and addr_of() accepts it too.
  return b >= mem_.data() && b <= mem_.data() + kMemSize && size <= static_cast<size_t>(mem_.data() + kMemSize - b);
}

uint32_t Iop::addr_of(const void* p) const {
  if (!contains(p, 0)) ee::fatal("pointer %p is not in IOP memory", p);
  return static_cast<uint32_t>(static_cast<const uint8_t*>(p) - mem_.data());
}

uint32_t Iop::alloc(uint32_t size) {
  // Rounds up to 16: after a 20-byte block at 0x20000 the top is 0x20014 and the next block starts
  // at 0x20020. Blocks are given back only by reset().
  const uint32_t at = (heap_top_ + 15) & ~15u;
  if (at > kHeapEnd || size > kHeapEnd - at) return 0;
  heap_top_ = at + size;
  return at;
}

void Iop::add_server(sceSifServeData* sd) { servers_.push_back(sd); }

sceSifServeData* Iop::find_server(uint32_t id) const {
  // When two servers share an id, the one registered first is found.
  for (auto* s : servers_) {
    if (s->command == id) return s;
  }
  return nullptr;
}

void Iop::vblank() {
  // Handlers run in the order they were added and their results are ignored. A handler must not
  // add another here, as growing the list would invalidate the loop.
  for (auto [h, arg] : vblank_) h(arg);
}

}  // namespace iop

void* iop_mem(uint32_t addr, uint32_t size) { return platform::console().iop->mem(addr, size); }
uint32_t iop_addr(const void* p) { return platform::console().iop->addr_of(p); }

// Edge and priority are not used.
int RegisterVblankHandler(int, int, int (*handler)(void*), void* arg) {
  platform::console().iop->add_vblank_handler(handler, arg);
  return 0;
}
uint32_t AllocSysMemory(int, uint32_t size, void*) { return platform::console().iop->alloc(size); }
int GetThreadIdIop() { return 1; }

int sceSifInitRpc(unsigned int) { return 0; }
int sceSifRebootIop(const char* image) { return platform::console().iop->reboot(image) ? 1 : 0; }
// The reboot is over when sceSifRebootIop returns, so there is nothing to wait for.
int sceSifSyncIop() { return 1; }
int sceSifInitIopHeap() { return 0; }
int sceSifLoadFileReset() { return 0; }
int sceSifLoadModule(const char* path, int, const char*) { return platform::console().iop->load_module(path); }
void sceSifExitCmd() {}
int sceFsReset() { return 0; }
