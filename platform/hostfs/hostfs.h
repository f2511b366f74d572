// Files of the development host: "host0:" and "host:" name files inside the
// host folder the console's settings give. A name that would leave that folder (an
// absolute path, a ".." component, or a symbolic link that leads out) is
// refused with a console line, and the call fails.
#pragma once

#include <cstdint>
#include <map>
#include <string>

#include "platform/settings.h"

namespace hostfs {

class HostFs {
 public:
  explicit HostFs(const platform::HostFsSettings& settings = {});
  ~HostFs();
  HostFs(const HostFs&) = delete;
  HostFs& operator=(const HostFs&) = delete;

  // Closes every file and takes the folder of the settings again.
  void reset();
  // The host folder ("" for none: every host file fails to open).
  void set_root(const std::string& dir);
  const std::string& root() const { return root_; }

  // The kernel's file calls; failures are negative error numbers.
  int open(const char* name, int flags);
  int close(int fd);
  int read(int fd, void* buf, int nbyte);
  int write(int fd, const void* buf, int nbyte);
  int lseek(int fd, int offset, int whence);

  // The path inside the host folder that a host file name names: 0, or
  // -ENODEV for a name of another device, -EACCES for a name that would
  // leave the folder (absolute, or with a ".." component).
  static int relative_path(const char* name, std::string& out);

 private:
  int host_fd(int fd) const;
  void close_all();

  platform::HostFsSettings settings_;
  std::string root_;
  std::map<int, int> files_;  // console descriptor -> host descriptor
  int next_fd_ = 3;
};

}  // namespace hostfs

// Flags and whence values of the kernel's file calls.
enum : int {
  SCE_RDONLY = 0x0001,
  SCE_WRONLY = 0x0002,
  SCE_RDWR = 0x0003,
  SCE_NBLOCK = 0x0010,
  SCE_APPEND = 0x0100,
  SCE_CREAT = 0x0200,
  SCE_TRUNC = 0x0400,
  SCE_EXCL = 0x0800,
  SCE_SEEK_SET = 0,
  SCE_SEEK_CUR = 1,
  SCE_SEEK_END = 2,
};

// The kernel's file calls, under the names the game uses.
int sceOpen(const char* name, int flags, ...);
int sceClose(int fd);
int sceRead(int fd, void* buf, int nbyte);
int sceWrite(int fd, const void* buf, int nbyte);
int sceLseek(int fd, int offset, int whence);
