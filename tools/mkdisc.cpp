// Builds the sample disc: a folder laid out like the disc, an ISO 9660 image
// of it, and the program's table of the data archive.
#include <cstdio>
#include <cstring>
#include <map>
#include <string>
#include <vector>

#include "tools/lib/archive.h"
#include "tools/lib/disc_layout.h"
#include "tools/lib/fhm.h"
#include "tools/lib/iso_writer.h"
#include "tools/lib/sample_sounds.h"

int main(int argc, char** argv) {
  std::string out, iso, filedata;
  for (int i = 1; i < argc; ++i) {
    if (!std::strcmp(argv[i], "--out") && i + 1 < argc) out = argv[++i];
    else if (!std::strcmp(argv[i], "--iso") && i + 1 < argc) iso = argv[++i];
    else if (!std::strcmp(argv[i], "--filedata") && i + 1 < argc) filedata = argv[++i];
  }
  if (out.empty()) {
    std::fprintf(stderr, "usage: mkdisc --out DIR [--iso IMAGE] [--filedata SOURCE]\n");
    return 2;
  }
  if (!tools::write_iop_modules(out)) {
    std::fprintf(stderr, "mkdisc: cannot write the IOP modules under %s\n", out.c_str());
    return 1;
  }
  // Entries 0 and 1 of the main bank file are empty (first word -1).
  const std::vector<uint8_t> empty(16, 0xff);
  std::map<int, std::vector<uint8_t>> files;
  files[kFileMainBank] = tools::fhm_pack({empty, empty, tools::main_bank_pack()});
  const tools::Archive archive = tools::build_archive(files);
  if (!tools::write_file(out + "/PIRWEN2/PWDATA.BIN", archive.bytes.data(), archive.bytes.size())) {
    std::fprintf(stderr, "mkdisc: cannot write the archive under %s\n", out.c_str());
    return 1;
  }
  if (!filedata.empty()) {
    const std::string src = tools::filedata_source(archive);
    if (!tools::write_file(filedata, src.data(), src.size())) {
      std::fprintf(stderr, "mkdisc: cannot write %s\n", filedata.c_str());
      return 1;
    }
  }
  if (!iso.empty() && !tools::write_iso(out, iso)) {
    std::fprintf(stderr, "mkdisc: cannot write the image %s\n", iso.c_str());
    return 1;
  }
  return 0;
}
