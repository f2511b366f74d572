/*
 * Takes the module name that follows the "IRX " header, stopping at a blank, line end or the end
 * of the data: "IRX LIBSD" gives "LIBSD".
 */
#include "platform/iop/module_file.h"

#include <cstring>

namespace iop {

std::string module_name(std::span<const uint8_t> file) {
  if (file.size() < 5 || std::memcmp(file.data(), "IRX ", 4) != 0) return {};
  std::string name;
  for (size_t i = 4; i < file.size() && file[i] != '\n' && file[i] != '\r' && file[i] != ' '; ++i) {
    if (file[i] < 0x20 || file[i] == 0x7f || name.size() == kModuleNameMax) return {};
    name += static_cast<char>(file[i]);
  }
  return name;
}

}  // namespace iop
