#include "platform/hostfs/hostfs.h"

#include "platform/ee/memory.h"

namespace hostfs {

HostFs::HostFs() { reset(); }
void HostFs::reset() {}

}  // namespace hostfs
