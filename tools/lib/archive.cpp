#include "tools/lib/archive.h"

#include <cstdio>

namespace tools {

Archive build_archive(const std::map<int, std::vector<uint8_t>>& files) {
  Archive a;
  for (int i = 0; i < kArchiveFiles; ++i) {
    const auto it = files.find(i);
    const size_t bytes = it == files.end() ? 0 : it->second.size();
    const size_t sectors = bytes == 0 ? 1 : (bytes + 2047) / 2048;
    a.table[i] = {static_cast<s32>(a.bytes.size() / 2048), static_cast<s32>(sectors)};
    const size_t at = a.bytes.size();
    a.bytes.resize(at + sectors * 2048, 0);
    if (bytes) std::copy(it->second.begin(), it->second.end(), a.bytes.begin() + static_cast<ptrdiff_t>(at));
  }
  return a;
}

std::string filedata_source(const Archive& a) {
  std::string s =
      "// Written by the archive builder together with PWDATA.BIN: the archive's\n"
      "// file table {first sector, sectors}. Do not edit.\n"
      "#include \"system/cdqueue.h\"\n\n"
      "yCDFILEDATA FileData[kArchiveFiles] = {\n";
  char line[64];
  for (int i = 0; i < kArchiveFiles; ++i) {
    std::snprintf(line, sizeof line, "    {%d, %d},\n", a.table[i].lsn, a.table[i].sectors);
    s += line;
  }
  return s + "};\n";
}

}  // namespace tools
