/*
 * Packs numbered files into one image of 2048-byte sectors, noting where each one lands, and
 * renders those notes as C++ source. Image and table come from the same pass, so they are valid
 * only as a pair.
 */
#include "tools/lib/archive.h"

#include "tools/lib/table_source.h"

namespace tools {

Archive build_archive(const std::map<int, std::vector<uint8_t>>& files) {
  Archive a;
  for (int i = 0; i < kArchiveFiles; ++i) {
    const auto it = files.find(i);
    const size_t bytes = it == files.end() ? 0 : it->second.size();
    // 2049 bytes take 2 sectors; a missing or empty file takes 1.
    const size_t sectors = bytes == 0 ? 1 : (bytes + 2047) / 2048;
    a.table[i] = {static_cast<s32>(a.bytes.size() / 2048), static_cast<s32>(sectors)};
    const size_t at = a.bytes.size();
    a.bytes.resize(at + sectors * 2048, 0);
    if (bytes) std::copy(it->second.begin(), it->second.end(), a.bytes.begin() + static_cast<ptrdiff_t>(at));
  }
  return a;
}

std::string filedata_source(const Archive& a) {
  std::vector<std::pair<int, int>> rows;
  for (const auto& f : a.table) rows.emplace_back(f.lsn, f.sectors);
  return pair_table_source("the archive builder together with PWDATA.BIN: the\n// archive's file table",
                           "system/cdqueue.h", "yCDFILEDATA FileData[kArchiveFiles]", rows);
}

}  // namespace tools
