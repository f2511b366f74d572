#include "platform/pad/pads.h"

#include "platform/ee/memory.h"

namespace pad {

Pads::Pads() { reset(); }
void Pads::reset() {}
void Pads::vblank() {}

}  // namespace pad
