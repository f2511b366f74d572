// Writes seed inputs for the fuzz targets: seeds DIR makes DIR/hlz, DIR/fhm and
// DIR/scene.
#include <cstdio>
#include <filesystem>
#include <random>
#include <string>
#include <vector>

#include "tools/lib/fhm.h"
#include "tools/lib/hlz_writer.h"
#include "tools/lib/ptasm.h"
#include "tools/lib/sample_scenes.h"

namespace {

bool write(const std::filesystem::path& path, const std::vector<uint8_t>& b) {
  FILE* f = std::fopen(path.c_str(), "wb");
  if (!f) return false;
  const bool ok = std::fwrite(b.data(), 1, b.size(), f) == b.size();
  return std::fclose(f) == 0 && ok;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: %s DIR\n", argv[0]);
    return 2;
  }
  const std::filesystem::path dir = argv[1];
  std::filesystem::create_directories(dir / "hlz");
  std::filesystem::create_directories(dir / "fhm");

  std::mt19937 rng(1);
  std::vector<std::vector<uint8_t>> inputs;
  inputs.push_back({});
  inputs.push_back(std::vector<uint8_t>(600, 'a'));
  std::vector<uint8_t> text;
  for (const char* w = "stage area route object camera light route area "; text.size() < 1500;)
    text.push_back(*w ? *w++ : ' ');
  inputs.push_back(text);
  std::vector<uint8_t> mixed(2000);
  for (auto& b : mixed) b = static_cast<uint8_t>(rng() % 12);
  inputs.push_back(mixed);

  bool ok = true;
  int n = 0;
  for (const auto& in : inputs) {
    for (uint32_t block : {65535u, 50u}) {
      tools::HlzOptions opt;
      opt.block_codes = block;
      const auto s = tools::hlz_compress(in, opt);
      if (s) ok &= write(dir / "hlz" / ("seed" + std::to_string(n++)), *s);
    }
  }

  tools::FhmWriter inner;
  inner.add(text);
  inner.add_empty();
  tools::FhmWriter outer;
  outer.add(inner.build());
  outer.add(mixed, 2);
  outer.add_empty();
  ok &= write(dir / "fhm" / "seed0", outer.build());
  ok &= write(dir / "fhm" / "seed1", inner.build());

  // Scenes: a byte of how they run, then the sample disc's scripts.
  std::filesystem::create_directories(dir / "scene");
  int k = 0;
  for (int vision : {0x0100, 0x0101, 0x1e01}) {
    for (int s = 0; s < tools::sample_scene_count(vision); ++s) {
      std::vector<uint8_t> scene = {static_cast<uint8_t>(k & 3)};
      const auto code = tools::pt_assemble_or_throw(tools::sample_scene_source(vision, s));
      scene.insert(scene.end(), code.begin(), code.end());
      ok &= write(dir / "scene" / ("seed" + std::to_string(k++)), scene);
    }
  }
  return ok ? 0 : 1;
}
