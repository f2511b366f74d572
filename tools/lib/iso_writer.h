// Writes an ISO 9660 image of a disc folder, placing every file where the
// disc unit places it when it reads the folder itself.
#pragma once

#include <string>

namespace tools {

bool write_iso(const std::string& folder, const std::string& image_path);

}  // namespace tools
