// Captures what the game prints on the development console.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace testutil {

inline void begin_capture() {
  fflush(stdout);
  testing::internal::CaptureStdout();
}

inline std::string end_capture() {
  fflush(stdout);
  return testing::internal::GetCapturedStdout();
}

// Splits at newlines and drops them. A final newline adds no empty entry, text without one keeps
// its last piece, an empty line in the middle stays as an empty string, and empty text gives no
// entries.
inline std::vector<std::string> lines_of(const std::string& text) {
  std::vector<std::string> out;
  size_t at = 0;
  while (at < text.size()) {
    const size_t nl = text.find('\n', at);
    if (nl == std::string::npos) {
      out.push_back(text.substr(at));
      break;
    }
    out.push_back(text.substr(at, nl - at));
    at = nl + 1;
  }
  return out;
}

}  // namespace testutil
