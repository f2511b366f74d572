// Records what reaches the GS: every general-register write and the bytes
// of host-to-local image data.
#pragma once

#include <cstdint>
#include <cstdio>
#include <ostream>
#include <vector>

#include "platform/console.h"
#include "platform/gif/gif.h"
#include "platform/gs/gs.h"
#include "platform/gs/regs.h"

namespace testutil {

struct GsWrite {
  uint32_t reg;
  uint64_t value;
  bool operator==(const GsWrite&) const = default;
};

// A write as {register, value} followed by its fields, e.g.
// "{0x47, 0x000000000005000d} TEST_1 ATE=1 ATST=GEQUAL ...".
inline std::ostream& operator<<(std::ostream& os, const GsWrite& w) {
  char buf[48];
  std::snprintf(buf, sizeof buf, "{0x%02x, 0x%016llx} ", w.reg, static_cast<unsigned long long>(w.value));
  return os << buf << gs::describe(w.reg, w.value);
}

class GsTrace {
 public:
  GsTrace() {
    auto& c = platform::console();
    c.gs->trace = [this](uint32_t reg, uint64_t value) { writes.push_back({reg, value}); };
    c.gif->hwreg_trace = [this](const void* d, size_t n) {
      const auto* b = static_cast<const uint8_t*>(d);
      image.insert(image.end(), b, b + n);
    };
  }
  ~GsTrace() {
    auto& c = platform::console();
    c.gs->trace = nullptr;
    c.gif->hwreg_trace = nullptr;
  }
  GsTrace(const GsTrace&) = delete;
  GsTrace& operator=(const GsTrace&) = delete;

  // The values written to one register, in order.
  std::vector<uint64_t> values_of(uint32_t reg) const {
    std::vector<uint64_t> out;
    for (const auto& w : writes) {
      if (w.reg == reg) out.push_back(w.value);
    }
    return out;
  }

  std::vector<GsWrite> writes;
  std::vector<uint8_t> image;
};

}  // namespace testutil
