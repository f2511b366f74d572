// The data archive PWDATA.BIN and its file table.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "system/cdqueue.h"

namespace tools {

struct Archive {
  std::vector<uint8_t> bytes;             // the archive, whole sectors
  yCDFILEDATA table[kArchiveFiles] = {};  // as the program's FileData
};

// Files by number; numbers without content get a one-sector placeholder.
// Every file starts at a sector, right after the one before.
Archive build_archive(const std::map<int, std::vector<uint8_t>>& files);

// The C++ source of the program's FileData for this archive.
std::string filedata_source(const Archive& a);

}  // namespace tools
