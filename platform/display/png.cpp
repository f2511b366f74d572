/*
 * Saves an Image as an 8-bit RGBA PNG and loads one back, returning false with a message in error
 * on failure. The writer uses libpng's row-by-row interface and catches its errors with setjmp;
 * the reader uses the simplified png_image interface, which reports errors by return value.
 */
#include <png.h>

#include <cstdio>
#include <cstring>
#include <memory>

#include "platform/display/image.h"

namespace display {
namespace {

// Closes the file on each return path of write_png, including the one reached by longjmp, since it
// is constructed before setjmp.
struct File {
  FILE* f = nullptr;
  ~File() {
    if (f) std::fclose(f);
  }
};

void fail(std::string* error, const std::string& what) {
  if (error) *error = what;
}

}  // namespace

bool write_png(const std::string& path, const Image& img, std::string* error) {
  File file;
  file.f = std::fopen(path.c_str(), "wb");
  if (!file.f) {
    fail(error, "cannot create \"" + path + "\": " + std::strerror(errno));
    return false;
  }
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  png_infop info = png ? png_create_info_struct(png) : nullptr;
  // A null info also covers a null png, which png_destroy_write_struct accepts.
  if (!info) {
    png_destroy_write_struct(&png, nullptr);
    fail(error, "out of memory writing \"" + path + "\"");
    return false;
  }
  // libpng's default error handler jumps back here when a call below fails.
  if (setjmp(png_jmpbuf(png))) {
    png_destroy_write_struct(&png, &info);
    fail(error, "cannot write \"" + path + "\"");
    return false;
  }
  png_init_io(png, file.f);
  png_set_IHDR(png, info, static_cast<png_uint_32>(img.width), static_cast<png_uint_32>(img.height), 8,
               PNG_COLOR_TYPE_RGBA, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
  png_set_compression_level(png, 3);
  png_write_info(png, info);
  // Pixels are RGBA bytes in memory order on a little-endian host.
  for (int y = 0; y < img.height; ++y)
    png_write_row(png, reinterpret_cast<png_const_bytep>(&img.pixels[static_cast<size_t>(y) * img.width]));
  png_write_end(png, nullptr);
  png_destroy_write_struct(&png, &info);
  // The last bytes may still be in stdio's buffer; flushing here lets a full disk be reported,
  // which the fclose in ~File cannot do.
  if (std::fflush(file.f) != 0) {
    fail(error, "cannot write \"" + path + "\": " + std::strerror(errno));
    return false;
  }
  return true;
}

bool read_png(const std::string& path, Image& out, std::string* error) {
  png_image image;
  std::memset(&image, 0, sizeof image);
  image.version = PNG_IMAGE_VERSION;
  if (!png_image_begin_read_from_file(&image, path.c_str())) {
    fail(error, "cannot read \"" + path + "\": " + image.message);
    return false;
  }
  image.format = PNG_FORMAT_RGBA;
  Image img(static_cast<int>(image.width), static_cast<int>(image.height));
  // Row stride 0 means tightly packed rows. out is replaced only once decoding has succeeded.
  if (!png_image_finish_read(&image, nullptr, img.pixels.data(), 0, nullptr)) {
    fail(error, "cannot decode \"" + path + "\": " + image.message);
    png_image_free(&image);
    return false;
  }
  out = std::move(img);
  return true;
}

}  // namespace display
