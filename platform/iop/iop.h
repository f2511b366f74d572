// The input/output processor: reboot and module loading.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <vector>

namespace iop {

class Iop {
 public:
  Iop();
  void reset();

  // Test hook: the next n loads of a module whose path contains name fail.
  void fail_module(const std::string& name, int n) { fail_[name] = n; }

  // Loads the module at a disc path; returns its id (0 or more) or a negative
  // error.
  int load_module(const std::string& path);
  // Reboots the IOP with a replacement image; false when the image is missing.
  bool reboot(const std::string& image_path);

  const std::vector<std::string>& loaded() const { return loaded_; }
  int reboots() const { return reboots_; }

 private:
  std::map<std::string, int> fail_;
  std::vector<std::string> loaded_;
  int reboots_ = 0;
};

}  // namespace iop

// SIF and IOP-loading calls of the kernel library.
int sceSifInitRpc(unsigned int mode);
int sceSifRebootIop(const char* image);
int sceSifSyncIop();
int sceSifInitIopHeap();
int sceSifLoadFileReset();
int sceSifLoadModule(const char* path, int arg_len, const char* args);
void sceSifExitCmd();
int sceFsReset();

// Error codes of the module loader.
constexpr int SCE_EBINDMISS = 0x10000;
constexpr int SCE_ECALLMISS = 0x10001;
constexpr int SCE_EVERSIONMISS = 0x10004;
