// Builds the sample disc: a folder laid out like the disc.
#include <cstdio>
#include <cstring>
#include <string>

#include "tools/lib/disc_layout.h"

int main(int argc, char** argv) {
  std::string out;
  for (int i = 1; i < argc; ++i) {
    if (!std::strcmp(argv[i], "--out") && i + 1 < argc) out = argv[++i];
  }
  if (out.empty()) {
    std::fprintf(stderr, "usage: mkdisc --out DIR\n");
    return 2;
  }
  if (!tools::write_iop_modules(out)) {
    std::fprintf(stderr, "mkdisc: cannot write the IOP modules under %s\n", out.c_str());
    return 1;
  }
  return 0;
}
