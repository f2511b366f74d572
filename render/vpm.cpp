#include "render/vpm.h"

vpmINFO VpmInfo;

// Pending: the VPM relocation.
void DecodeVpm(u32*) {}
