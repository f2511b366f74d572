#include "platform/iop/iop.h"

#include <cerrno>
#include <cstring>

#include "platform/cdvd/cdvd.h"
#include "platform/console.h"
#include "platform/ee/memory.h"
#include "platform/iop/sif.h"

namespace iop {

namespace {

std::map<std::string, ModuleStart>& registry() {
  static std::map<std::string, ModuleStart> r;
  return r;
}

// The modules of the console's own library set: they load and do their work
// inside the platform (the pad, disc and sound units stand for them).
constexpr const char* kSystemModules[] = {"SIFCMD", "SIO2MAN", "MCMAN", "MCSERV", "PADMAN", "LIBSD", "SDRDRV"};

// A module file starts with "IRX " and the module's name.
std::string module_name(const std::vector<uint8_t>& file) {
  if (file.size() < 5 || std::memcmp(file.data(), "IRX ", 4) != 0) return {};
  std::string name;
  for (size_t i = 4; i < file.size() && file[i] != '\n' && file[i] != '\r' && file[i] != ' '; ++i) name += char(file[i]);
  return name;
}

}  // namespace

bool register_module(const char* name, ModuleStart fn) {
  registry()[name] = fn;
  return true;
}

Iop::Iop() : mem_(kMemSize, 0) { reset(); }

void Iop::reset() {
  std::fill(mem_.begin(), mem_.end(), 0);
  heap_top_ = kHeapBase;
  loaded_.clear();
  servers_.clear();
  pending_.clear();
  vblank_.clear();
}

int Iop::load_module(const std::string& path) {
  for (auto& [name, n] : fail_) {
    if (n > 0 && path.find(name) != std::string::npos) {
      --n;
      return -SCE_ECALLMISS;
    }
  }
  auto& cd = *platform::console().cdvd;
  std::vector<uint8_t> file;
  if (!cd.read_whole(path, file)) return -ENOENT;
  const std::string name = module_name(file);
  if (name.empty()) return -SCE_EVERSIONMISS;
  bool known = false;
  for (const char* m : kSystemModules) known |= name == m;
  const auto entry = registry().find(name);
  if (!known && entry == registry().end()) return -SCE_ECALLMISS;
  loaded_.push_back(path);
  if (entry != registry().end()) {
    char arg0[64];
    std::snprintf(arg0, sizeof arg0, "%s", name.c_str());
    char* argv[] = {arg0, nullptr};
    if (entry->second(1, argv) != 0) {
      loaded_.pop_back();
      return -SCE_ECALLMISS;
    }
  }
  return static_cast<int>(loaded_.size());
}

bool Iop::reboot(const std::string& image_path) {
  std::vector<uint8_t> image;
  if (!platform::console().cdvd->read_whole(image_path, image)) return false;
  reset();
  ++reboots_;
  return true;
}

uint8_t* Iop::mem(uint32_t addr, uint32_t size) {
  if (addr == 0 || addr > kMemSize || size > kMemSize - addr) {
    ee::fatal("IOP memory access of %u bytes at 0x%08x lies outside the 2 MB of IOP memory", size, addr);
  }
  return mem_.data() + addr;
}

bool Iop::contains(const void* p, uint32_t size) const {
  const auto* b = static_cast<const uint8_t*>(p);
  return b >= mem_.data() && b <= mem_.data() + kMemSize && size <= static_cast<size_t>(mem_.data() + kMemSize - b);
}

uint32_t Iop::addr_of(const void* p) const {
  if (!contains(p, 0)) ee::fatal("pointer %p is not in IOP memory", p);
  return static_cast<uint32_t>(static_cast<const uint8_t*>(p) - mem_.data());
}

uint32_t Iop::alloc(uint32_t size) {
  const uint32_t at = (heap_top_ + 15) & ~15u;
  if (at > kHeapEnd || size > kHeapEnd - at) return 0;
  heap_top_ = at + size;
  return at;
}

void Iop::add_server(sceSifServeData* sd) { servers_.push_back(sd); }

sceSifServeData* Iop::find_server(uint32_t id) const {
  for (auto* s : servers_) {
    if (s->command == id) return s;
  }
  return nullptr;
}

void Iop::vblank() {
  for (auto [h, arg] : vblank_) h(arg);
}

}  // namespace iop

void* iop_mem(uint32_t addr, uint32_t size) { return platform::console().iop->mem(addr, size); }
uint32_t iop_addr(const void* p) { return platform::console().iop->addr_of(p); }

int RegisterVblankHandler(int, int, int (*handler)(void*), void* arg) {
  platform::console().iop->add_vblank_handler(handler, arg);
  return 0;
}
uint32_t AllocSysMemory(int, uint32_t size, void*) { return platform::console().iop->alloc(size); }
int GetThreadIdIop() { return 1; }

int sceSifInitRpc(unsigned int) { return 0; }
int sceSifRebootIop(const char* image) { return platform::console().iop->reboot(image) ? 1 : 0; }
int sceSifSyncIop() { return 1; }
int sceSifInitIopHeap() { return 0; }
int sceSifLoadFileReset() { return 0; }
int sceSifLoadModule(const char* path, int, const char*) { return platform::console().iop->load_module(path); }
void sceSifExitCmd() {}
int sceFsReset() { return 0; }
