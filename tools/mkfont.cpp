// Writes the debug font as a GIM picture (for the development host, or for
// whoever packs the resident system data).
#include <cstdio>
#include <cstring>
#include <string>

#include "tools/lib/debugfont.h"
#include "tools/lib/disc_layout.h"

int main(int argc, char** argv) {
  std::string out;
  for (int i = 1; i < argc; ++i) {
    if (!std::strcmp(argv[i], "--out") && i + 1 < argc) out = argv[++i];
  }
  if (out.empty()) {
    std::fprintf(stderr, "usage: mkfont --out FILE\n");
    return 2;
  }
  const auto gim = tools::debug_font_gim();
  if (!tools::write_file(out, gim.data(), gim.size())) {
    std::fprintf(stderr, "mkfont: cannot write %s\n", out.c_str());
    return 1;
  }
  return 0;
}
