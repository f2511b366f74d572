#include "platform/vu/vu.h"

#include "platform/ee/memory.h"

namespace vu {

Vu::Vu(int unit) : unit_(unit) { reset(); }
void Vu::reset() {}

}  // namespace vu
