// The memory-FIFO path of effect packets.
#pragma once

// 0: effect packets go straight to the GIF; otherwise through the ring.
extern int MfifoOn;
