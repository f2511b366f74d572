// The frame's packet layer: DMA channels, packet areas, ordering table.
#pragma once

void rvInitDma();
