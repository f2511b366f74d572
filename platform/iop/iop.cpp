#include "platform/iop/iop.h"

#include <cerrno>

#include "platform/cdvd/cdvd.h"
#include "platform/console.h"

namespace iop {

Iop::Iop() { reset(); }

void Iop::reset() {
  loaded_.clear();
  reboots_ = 0;
}

int Iop::load_module(const std::string& path) {
  for (auto& [name, n] : fail_) {
    if (n > 0 && path.find(name) != std::string::npos) {
      --n;
      return -SCE_ECALLMISS;
    }
  }
  if (platform::console().cdvd->resolve(path).empty()) return -ENOENT;
  loaded_.push_back(path);
  return static_cast<int>(loaded_.size());
}

bool Iop::reboot(const std::string& image_path) {
  if (platform::console().cdvd->resolve(image_path).empty()) return false;
  loaded_.clear();
  ++reboots_;
  return true;
}

}  // namespace iop

int sceSifInitRpc(unsigned int) { return 0; }
int sceSifRebootIop(const char* image) { return platform::console().iop->reboot(image) ? 1 : 0; }
int sceSifSyncIop() { return 1; }
int sceSifInitIopHeap() { return 0; }
int sceSifLoadFileReset() { return 0; }
int sceSifLoadModule(const char* path, int, const char*) { return platform::console().iop->load_module(path); }
void sceSifExitCmd() {}
int sceFsReset() { return 0; }
