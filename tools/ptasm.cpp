// Assembles event scripts into a puppet pack: ptasm --out PACK SCENE0 [SCENE1 ...]
// makes scene n of the pack from the n-th source (tools/lib/ptasm.h), each
// with the placeholder message font.
#include <cstdio>
#include <cstring>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "tools/lib/disc_layout.h"
#include "tools/lib/ptasm.h"

int main(int argc, char** argv) {
  std::string out;
  std::vector<std::string> sources;
  for (int i = 1; i < argc; ++i) {
    if (!std::strcmp(argv[i], "--out") && i + 1 < argc) {
      out = argv[++i];
    } else {
      sources.emplace_back(argv[i]);
    }
  }
  if (out.empty() || sources.empty()) {
    std::fprintf(stderr, "usage: ptasm --out PACK SCENE0 [SCENE1 ...]\n");
    return 2;
  }
  std::vector<std::vector<uint8_t>> scripts;
  bool ok = true;
  for (const std::string& name : sources) {
    std::ifstream in(name);
    if (!in) {
      std::fprintf(stderr, "ptasm: cannot read %s\n", name.c_str());
      return 1;
    }
    std::stringstream text;
    text << in.rdbuf();
    tools::PtAsmResult r = tools::pt_assemble(text.str());
    for (const std::string& e : r.errors) std::fprintf(stderr, "%s: %s\n", name.c_str(), e.c_str());
    ok &= r.ok();
    scripts.push_back(std::move(r.code));
  }
  if (!ok) return 1;
  const auto pack = tools::puppet_pack(scripts);
  if (!tools::write_file(out, pack.data(), pack.size())) {
    std::fprintf(stderr, "ptasm: cannot write %s\n", out.c_str());
    return 1;
  }
  return 0;
}
