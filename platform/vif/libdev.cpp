#include "platform/vif/libdev.h"

#include "platform/console.h"
#include "platform/gif/gif.h"
#include "platform/vif/vif.h"
#include "platform/vu/vu.h"

void sceDevVif0Reset() { platform::console().vif0->reset(); }
void sceDevVif1Reset() { platform::console().vif1->reset(); }
void sceDevVu0Reset() { platform::console().vu0->reset(); }
void sceDevVu1Reset() { platform::console().vu1->reset(); }
void sceDevGifReset() { platform::console().gif->reset(); }
