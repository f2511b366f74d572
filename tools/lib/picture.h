// Writers of the pictures the texture table loads: GIM (the system's own
// format) and TIM. They share the reader's records (system/hostfile.h).
#pragma once

#include <cstdint>
#include <functional>
#include <vector>

namespace tools {

struct GimPicture {
  int psm = 0;  // GS storage mode; bit 0x10 set: indexed, with a palette
  int bw = 1;   // buffer width in 64-pixel units
  int w = 0, h = 0;
  int page = 0;  // fixed GS block; 0: wherever the table puts it
  int x = 0, y = 0;
  std::vector<uint8_t> pixels;  // rows packed without padding (4-bit: first pixel in the low nibble)
  // The palette of indexed pictures.
  int cpsm = 2;
  int cbw = 1;
  int cw = 0, ch = 0;
  int cpage = 0, cx = 0, cy = 0;
  std::vector<uint8_t> clut;  // colours in the palette's storage mode
};
std::vector<uint8_t> write_gim(const GimPicture& p);
// A w x h 32-bit picture (one buffer width) of colour(x, y), A B G R.
GimPicture ct32_picture(int w, int h, const std::function<uint32_t(int x, int y)>& colour);

struct TimPicture {
  int mode = 0;                // 0 4-bit, 1 8-bit, 2 16-bit, 3 24-bit
  std::vector<uint16_t> clut;  // with a palette when not empty (one row)
  int units_w = 0;             // width in 16-bit units
  int h = 0;
  std::vector<uint8_t> pixels;  // rows of units_w * 2 bytes
};
std::vector<uint8_t> write_tim(const TimPicture& p);

}  // namespace tools
