// An RGBA picture: what the display shows, what the dumps and screenshots hold.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace display {

struct Image {
  int width = 0, height = 0;
  std::vector<uint32_t> pixels;  // R bits 0-7, G 8-15, B 16-23, A 24-31, rows top down

  Image() = default;
  Image(int w, int h, uint32_t fill = 0) : width(w), height(h), pixels(static_cast<size_t>(w) * h, fill) {}
  uint32_t& at(int x, int y) { return pixels[static_cast<size_t>(y) * width + x]; }
  uint32_t at(int x, int y) const { return pixels[static_cast<size_t>(y) * width + x]; }
  bool operator==(const Image&) const = default;
};

// Writes an 8-bit RGBA PNG; on failure returns false and says why in error.
bool write_png(const std::string& path, const Image& img, std::string* error = nullptr);
// Reads a PNG of any bit depth or colour type as 8-bit RGBA.
bool read_png(const std::string& path, Image& out, std::string* error = nullptr);

}  // namespace display
