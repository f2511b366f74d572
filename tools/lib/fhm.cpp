#include "tools/lib/fhm.h"

#include <cstring>

namespace tools {

std::vector<uint8_t> fhm_pack(const std::vector<std::vector<uint8_t>>& entries) {
  const auto n = static_cast<uint32_t>(entries.size());
  std::vector<uint8_t> out((4 + 4 * n + 15) & ~size_t{15}, 0);
  std::memcpy(out.data(), &n, 4);
  for (uint32_t i = 0; i < n; ++i) {
    const auto at = static_cast<uint32_t>(out.size());
    std::memcpy(&out[4 + 4 * i], &at, 4);
    out.insert(out.end(), entries[i].begin(), entries[i].end());
    out.resize((out.size() + 15) & ~size_t{15}, 0);
  }
  return out;
}

}  // namespace tools
