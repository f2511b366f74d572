// Lays dumped fields (field-NNNNNN.png) out on one picture, each at half
// size with its field number under it: the contact sheet of a headless run.
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "platform/display/image.h"
#include "tools/lib/debugfont.h"

namespace {

// The label strip is 12 rows high: glyphs are 8 rows and start 2 below the picture, which leaves 2
// clear rows before the gap.
constexpr int kColumns = 8, kLabel = 12, kGap = 4;
constexpr uint32_t kBackground = 0xff202020u, kInk = 0xffffffffu;

// The field number in a dump's file name, or -1.
long field_of(const std::string& path) {
  // The last match counts, so a folder named field-x does not win over the file name. strtol stops
  // at the first non-digit: field-000120.png gives 120, and a name with no digits after the dash
  // gives 0.
  const size_t at = path.rfind("field-");
  if (at == std::string::npos) return -1;
  return std::strtol(path.c_str() + at + 6, nullptr, 10);
}

// Text in the debug font, one pixel a pattern pixel.
void label(display::Image& img, int x0, int y0, const std::string& text) {
  for (size_t k = 0; k < text.size(); ++k) {
    const int code = text[k] - 0x20;
    // A character outside the font is skipped but still takes its 8 columns. 'A' (0x41) is code
    // 33, so its cell starts at (8, 16) in the font picture.
    if (code < 0 || code >= 96) continue;
    for (int row = 0; row < 8; ++row) {
      for (int col = 0; col < 8; ++col) {
        const int x = x0 + static_cast<int>(k) * 8 + col, y = y0 + row;
        // Only the right and bottom edges are clipped, so x0 and y0 must not be negative.
        if (x < img.width && y < img.height && tools::debug_font_pixel((code % 16) * 8 + col, (code / 16) * 8 + row))
          img.at(x, y) = kInk;
      }
    }
  }
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 3) {
    std::fprintf(stderr, "usage: contactsheet OUT.png FIELD.png...\n");
    return 2;
  }
  std::vector<std::string> paths(argv + 2, argv + argc);
  // Sorted by number, not by text, so field-9 comes before field-10; names without a number give
  // -1 and come first.
  std::sort(paths.begin(), paths.end(),
            [](const std::string& a, const std::string& b) { return field_of(a) < field_of(b); });
  std::vector<display::Image> fields;
  for (const std::string& p : paths) {
    display::Image img;
    std::string err;
    if (!display::read_png(p, img, &err)) {
      std::fprintf(stderr, "contactsheet: %s\n", err.c_str());
      return 1;
    }
    fields.push_back(std::move(img));
  }
  // The first field sets the cell size for the whole sheet: larger fields are cropped to it,
  // smaller ones leave background showing.
  const int tw = fields.empty() ? 320 : fields[0].width / 2, th = fields.empty() ? 224 : fields[0].height / 2;
  // Rounds up to whole rows: 9 fields give (9 + 7) / 8 = 2.
  const int n = static_cast<int>(fields.size()), rows = std::max(1, (n + kColumns - 1) / kColumns);
  display::Image sheet(kGap + kColumns * (tw + kGap), kGap + rows * (th + kLabel + kGap), kBackground);
  for (int i = 0; i < n; ++i) {
    const display::Image& f = fields[i];
    const int x0 = kGap + (i % kColumns) * (tw + kGap), y0 = kGap + (i / kColumns) * (th + kLabel + kGap);
    // The bounds on 2 * y + 1 and 2 * x + 1 keep the whole 2 x 2 group inside a field smaller than
    // the cell.
    for (int y = 0; y < th && 2 * y + 1 < f.height; ++y) {
      for (int x = 0; x < tw && 2 * x + 1 < f.width; ++x) {
        // The mean of the 2 x 2 pixels, channel by channel.
        uint32_t out = 0xff000000u;
        for (int c = 0; c < 3; ++c) {
          const int s = static_cast<int>(
              (f.at(2 * x, 2 * y) >> (8 * c) & 255) + (f.at(2 * x + 1, 2 * y) >> (8 * c) & 255) +
              (f.at(2 * x, 2 * y + 1) >> (8 * c) & 255) + (f.at(2 * x + 1, 2 * y + 1) >> (8 * c) & 255));
          out |= static_cast<uint32_t>(s / 4) << (8 * c);
        }
        sheet.at(x0 + x, y0 + y) = out;
      }
    }
    label(sheet, x0, y0 + th + 2, "field " + std::to_string(field_of(paths[i])));
  }
  std::string err;
  if (!display::write_png(argv[1], sheet, &err)) {
    std::fprintf(stderr, "contactsheet: %s\n", err.c_str());
    return 1;
  }
  return 0;
}
