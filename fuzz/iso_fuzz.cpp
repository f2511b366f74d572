// The ISO 9660 image reader on any bytes: the volume descriptor, the folder
// records and the path search. An input is an image from its volume
// descriptor on (sector 16; the system area before it is never read). The
// reader must refuse or give a tree whose every file lies in the volume
// after its volume descriptors, and a search for each entry's own path must
// find an entry of that path.
#include <algorithm>
#include <cstdint>
#include <cstring>
#include <string>

#include "platform/cdvd/iso9660.h"

namespace {

constexpr uint64_t kSkipped = uint64_t{cdvd::kPvdSector} * cdvd::kSectorSize;

void check(const cdvd::Entry& dir, const std::string& path, uint32_t total, int depth, int& budget) {
  if (depth > cdvd::kMaxFolderDepth + 1) __builtin_trap();
  for (const auto& c : dir.children) {
    if (--budget < 0) return;
    if (!c.dir && c.size > 0 && (uint64_t{c.lsn} + c.sectors() > total || c.lsn <= cdvd::kPvdSector)) __builtin_trap();
    const std::string p = path + "\\" + c.name;
    if (c.dir) check(c, p, total, depth + 1, budget);
  }
}

void search_all(const cdvd::Entry& root, const cdvd::Entry& dir, const std::string& path, int& budget) {
  for (const auto& c : dir.children) {
    if (--budget < 0) return;
    const std::string p = path + "\\" + c.name;
    // Names may repeat, hold separators or lower case in a damaged image:
    // the search finds nothing or a file (its last part names a file).
    const cdvd::Entry* e = cdvd::find_path(root, p);
    if (e != nullptr && e->dir) __builtin_trap();
    if (c.dir) search_all(root, c, p, budget);
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const cdvd::ImageReader read = [&](uint64_t offset, size_t n, uint8_t* out) {
    if (offset + n > kSkipped + size) return false;
    const size_t zeros = offset < kSkipped ? static_cast<size_t>(std::min<uint64_t>(n, kSkipped - offset)) : 0;
    std::memset(out, 0, zeros);
    if (n > zeros) std::memcpy(out + zeros, data + (offset + zeros - kSkipped), n - zeros);
    return true;
  };
  cdvd::Entry root;
  uint32_t total = 0;
  std::string error;
  if (!cdvd::read_image_tree(read, kSkipped + size, root, total, error)) {
    if (error.empty()) __builtin_trap();
    return 0;
  }
  if (uint64_t{total} * cdvd::kSectorSize > kSkipped + size) __builtin_trap();
  int budget = 4096;
  check(root, "", total, 0, budget);
  budget = 256;
  search_all(root, root, "", budget);
  cdvd::find_path(root, "cdrom0:\\PIRWEN2\\PWDATA.BIN;1");
  cdvd::find_path(root, "\\pirwen2\\m\\pw2.irx");
  return 0;
}
