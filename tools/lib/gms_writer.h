// GMS images: ready-made DMA chains for the GIF channel that load pictures
// into GS memory. Per picture an A+D packet sets BITBLTBUF, TRXPOS, TRXREG
// and TRXDIR and an IMAGE packet carries the pixels; an END tag closes the
// chain. Every tag is CNT, so the chain holds no address and can lie anywhere.
// Each CNT tag's upper half holds NOP and DIRECT (its quadword count) and the
// END tag's NOP NOP, so the chain loads the same on VIF1 with tag transfer.
#pragma once

#include <cstdint>
#include <functional>
#include <vector>

namespace tools {

struct GmsImage {
  int dbp = 0;  // GS block of the destination buffer
  int dbw = 1;  // its width, 64-pixel units
  int psm = 0;  // pixel storage mode
  int x = 0, y = 0, w = 0, h = 0;
  std::vector<uint8_t> pixels;  // rows packed without padding
};

std::vector<uint8_t> build_gms(const std::vector<GmsImage>& images);

// A size x size picture of 32-bit pixels at block dbp, one 64-pixel width:
// colour(x, y) gives each pixel's RGBA word.
GmsImage ct32_square(int dbp, int size, const std::function<uint32_t(int x, int y)>& colour);
GmsImage ct32_16x16(int dbp, const std::function<uint32_t(int x, int y)>& colour);
// The TEX0 word that draws such a picture of 2^log2_size texels a side,
// its alpha from the texels.
uint64_t ct32_tex0(int dbp, int log2_size);

// The TEX0 that samples an image where it lies: its block, width and format,
// the log2 of its size rounded up, RGBA, modulate; for an indexed image the
// CLUT at block cbp, loaded at every draw.
uint64_t image_tex0(const GmsImage& image, int cbp = 0);

// image_tex0 of a ct32_16x16 picture at block dbp.
uint64_t ct32_16x16_tex0(int dbp);

}  // namespace tools
