// Files of the development host (host0:).
#pragma once

#include <cstdint>

namespace hostfs {

class HostFs {
 public:
  HostFs();
  void reset();
};

}  // namespace hostfs
