/*
 * Forwards the library's device resets to the console's units, and drives the GIF through its
 * registers.
 */
#include "platform/vif/libdev.h"

#include "platform/console.h"
#include "platform/ee/io.h"
#include "platform/gif/gif.h"
#include "platform/vif/vif.h"
#include "platform/vu/vu.h"

void sceDevVif0Reset() { platform::console().vif0->reset(); }
void sceDevVif1Reset() { platform::console().vif1->reset(); }
void sceDevVu0Reset() { platform::console().vu0->reset_unit(); }
void sceDevVu1Reset() { platform::console().vu1->reset_unit(); }
void sceDevGifReset() { *GIF_CTRL = 1; }  // the paths restart; the mode stays

int sceDevGifPutImtMode(int imt) {
  auto& gif = *platform::console().gif;
  const int old = gif.imt() ? 1 : 0;
  // GIF_MODE is written as a whole, so bit 0 is fetched from GIF_STAT to survive the change.
  const uint32_t mode = *GIF_STAT & 1;  // keep M3R
  *GIF_MODE = mode | (imt ? 4u : 0u);
  return old;
}
