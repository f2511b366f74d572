// Text from outside the program (command lines, scripts, disc names): one
// rule for numbers and one way of showing it in messages.
#pragma once

#include <charconv>
#include <string>
#include <string_view>
#include <system_error>

namespace platform {

// A decimal number: digits with an optional leading '-' (for signed types),
// nothing before or after them (no '+', no blanks), inside [lo, hi].
template <class T>
bool parse_number(std::string_view s, T lo, T hi, T& out) {
  T v{};
  const auto r = std::from_chars(s.data(), s.data() + s.size(), v);
  if (r.ec != std::errc() || r.ptr != s.data() + s.size() || v < lo || v > hi) return false;
  out = v;
  return true;
}

// The text with its control bytes (below 0x20, and 0x7f) shown as \xNN, so
// that a message quoting it stays one readable line.
std::string printable(std::string_view s);

}  // namespace platform
