// The command line on any words (the input's NUL-separated parts): it is
// parsed or refused with a message, never crashed on; the numbers it takes
// stay in their ranges.
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "platform/host/options.h"

namespace {
FILE* null_err = std::fopen("/dev/null", "w");
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::vector<std::string> words{"pirwen2"};
  std::string cur;
  for (size_t i = 0; i < size; ++i) {
    if (data[i] == 0) {
      words.push_back(cur);
      cur.clear();
    } else {
      cur += static_cast<char>(data[i]);
    }
  }
  if (!cur.empty()) words.push_back(cur);
  if (words.size() > 64) return 0;
  std::vector<char*> argv;
  for (auto& w : words) {
    if (w == "--help" || w == "-h") return 0;  // prints the usage and exits
    argv.push_back(w.data());
  }
  argv.push_back(nullptr);
  FILE* saved = stderr;
  stderr = null_err;
  host::Options o;
  const bool ok = host::parse_options(static_cast<int>(words.size()), argv.data(), o);
  stderr = saved;
  if (ok && (o.frames < -1 || o.every < 1 || o.every > 1000000)) __builtin_trap();
  std::string name;
  int count = 0;
  const std::string hook(reinterpret_cast<const char*>(data), size);
  if (host::parse_fail_module(hook, name, count) && (name.empty() || count < 0)) __builtin_trap();
  return 0;
}
