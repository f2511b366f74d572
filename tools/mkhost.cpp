// Writes the developer host folder (what --host names): the developer
// tools' pictures and the debug font, from the same writers as the disc.
#include <cstdio>
#include <cstring>
#include <string>

#include "tools/lib/host_files.h"

int main(int argc, char** argv) {
  std::string out;
  for (int i = 1; i < argc; ++i) {
    if (!std::strcmp(argv[i], "--out") && i + 1 < argc) {
      out = argv[++i];
    } else {
      std::fprintf(stderr, "usage: mkhost --out DIR\n");
      return 2;
    }
  }
  if (out.empty()) {
    std::fprintf(stderr, "usage: mkhost --out DIR\n");
    return 2;
  }
  return tools::write_host_files(out, tools::host_folder_files()) ? 0 : 1;
}
