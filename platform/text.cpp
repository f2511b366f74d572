/*
 * Escapes control bytes for messages: a newline comes out as the four characters \x0a.
 */
#include "platform/text.h"

#include <cstdio>

namespace platform {

std::string printable(std::string_view s) {
  std::string out;
  out.reserve(s.size());
  for (const char c : s) {
    // As a signed char, bytes from 0x80 up would be negative and pass for control bytes.
    const auto b = static_cast<unsigned char>(c);
    if (b < 0x20 || b == 0x7f) {
      char hex[5];
      std::snprintf(hex, sizeof hex, "\\x%02x", b);
      out += hex;
    } else {
      out += c;
    }
  }
  return out;
}

}  // namespace platform
