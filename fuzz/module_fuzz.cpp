// The IOP loader's reading of a module file on any bytes: a name is given
// only for a file that starts "IRX " and names a module of printable bytes.
#include <cstdint>
#include <cstring>

#include "platform/iop/module_file.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string name = iop::module_name({data, size});
  if (name.empty()) return 0;
  if (size < 5 || std::memcmp(data, "IRX ", 4) != 0 || name.size() > iop::kModuleNameMax ||
      std::memcmp(data + 4, name.data(), name.size()) != 0) {
    __builtin_trap();
  }
  for (const char c : name) {
    const auto b = static_cast<unsigned char>(c);
    if (b < 0x20 || b == 0x7f || c == ' ') __builtin_trap();
  }
  return 0;
}
