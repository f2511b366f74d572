// The disc drive: the disc is a host folder laid out like the disc.
#pragma once

#include <cstdint>
#include <string>

namespace cdvd {

class Cdvd {
 public:
  Cdvd();
  void reset();

  // The disc in the drive: a folder (an empty path means no disc).
  void insert(const std::string& path);
  const std::string& disc() const { return disc_; }

  // Turns a console path ("cdrom0:\DIR\NAME.EXT;1" or "\DIR\NAME.EXT;1") into
  // the host path of that file on the disc; empty when the disc has none.
  std::string resolve(const std::string& console_path) const;

  int init_calls = 0;  // sceCdInit calls since reset (tests watch the retries)

 private:
  std::string disc_;
};

}  // namespace cdvd

// Disc library calls.
int sceCdInit(int mode);
int sceCdMmode(int media);
int sceCdDiskReady(int mode);
