#include "platform/display/display.h"

#include "platform/ee/memory.h"

namespace display {

Display::Display() { reset(); }
void Display::reset() {}
void Display::vblank(uint64_t) {}
void Display::finish() {}

}  // namespace display
