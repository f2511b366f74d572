/*
 * Writes small text files under a disc root, making folders as needed. write_iop_modules relies on
 * write_file, which relies on make_dirs; the first failure returns false and leaves earlier files
 * in place.
 */
#include "tools/lib/disc_layout.h"

#include <sys/stat.h>

#include <cerrno>
#include <cstdio>

namespace tools {

bool make_dirs(const std::string& path) {
  std::string cur;
  // Runs one step past the end so that the last folder is made too: "a/b" makes "a", then "a/b".
  for (size_t i = 0; i <= path.size(); ++i) {
    if (i == path.size() || path[i] == '/') {
      if (!cur.empty() && mkdir(cur.c_str(), 0755) != 0 && errno != EEXIST) return false;
    }
    if (i < path.size()) cur += path[i];
  }
  return true;
}

bool write_file(const std::string& path, const void* data, size_t size) {
  const auto slash = path.rfind('/');
  if (slash != std::string::npos && !make_dirs(path.substr(0, slash))) return false;
  FILE* f = std::fopen(path.c_str(), "wb");
  if (!f) return false;
  const bool ok = std::fwrite(data, 1, size, f) == size;
  // fclose runs first so the file is closed even after a short write; its result counts because
  // buffered data may fail only then.
  return std::fclose(f) == 0 && ok;
}

bool write_iop_modules(const std::string& disc_root) {
  static const char* const kModules[] = {"SIFCMD", "SIO2MAN", "MCMAN", "MCSERV", "PADMAN", "LIBSD", "SDRDRV", "PW2"};
  const std::string dir = disc_root + "/PIRWEN2/M/";
  for (const char* m : kModules) {
    const std::string text = std::string("IRX ") + m + "\n";
    if (!write_file(dir + m + ".IRX", text.data(), text.size())) return false;
  }
  const std::string image = "IOPRP 213\n";
  return write_file(dir + "IOPRP213.IMG", image.data(), image.size());
}

}  // namespace tools
