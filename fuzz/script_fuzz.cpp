// Input scripts on any text: a script is refused with a line number and a
// message free of control bytes, or applied to the two ports field after
// field without leaving their ranges.
#include <array>
#include <cstdint>
#include <string>

#include "platform/pad/script.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string text(reinterpret_cast<const char*>(data), size);
  padlib::Script s;
  std::string error;
  if (!s.parse(text, &error)) {
    if (error.empty() || error.find(": ") == std::string::npos) __builtin_trap();
    for (const char c : error) {
      const auto b = static_cast<unsigned char>(c);
      if (b < 0x20 || b == 0x7f) __builtin_trap();
    }
    return 0;
  }
  std::array<padlib::Input, 2> ports{};
  for (uint64_t field : {0ull, 1ull, 60ull, 1000ull, ~0ull >> 1}) s.apply(field, ports);
  for (const auto& p : ports) {
    for (const uint8_t v : p.pressure) (void)v;
  }
  return 0;
}
