#include "platform/gif/gif.h"

#include "platform/ee/memory.h"

namespace gif {

Gif::Gif() { reset(); }
void Gif::reset() {}
uint32_t Gif::io_read32(uint32_t) { return 0; }
void Gif::io_write32(uint32_t, uint32_t) {}
void Gif::fifo_write(const void*) { ee::fatal("GIF FIFO: not built yet"); }

}  // namespace gif
