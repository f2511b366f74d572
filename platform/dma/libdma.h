// The DMA library.
#pragma once

int sceDmaReset(int mode);
