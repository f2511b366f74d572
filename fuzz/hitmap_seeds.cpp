// Writes seed inputs for fuzz_hitmap: hitmap_seeds DIR makes hit maps from
// the tools' writer, each followed by a ray's two points.
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "tools/lib/hitmap_writer.h"

namespace {

using tools::HitTriangle;

// Closing flushes buffered bytes and can fail too, so its result counts; it comes first in the
// condition so that the file is closed even after a short write.
bool write(const std::filesystem::path& path, const std::vector<uint8_t>& b) {
  FILE* f = std::fopen(path.c_str(), "wb");
  if (!f) return false;
  const bool ok = std::fwrite(b.data(), 1, b.size(), f) == b.size();
  return std::fclose(f) == 0 && ok;
}

// Splits the quad along its a-c diagonal, so the corners must be given in order around the edge.
void quad(std::vector<HitTriangle>& t, tools::HitPoint a, tools::HitPoint b, tools::HitPoint c, tools::HitPoint d,
          uint32_t attr) {
  t.push_back({{a, b, c}, attr});
  t.push_back({{a, c, d}, attr});
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: %s DIR\n", argv[0]);
    return 2;
  }
  const std::filesystem::path dir = argv[1];
  std::filesystem::create_directories(dir);

  std::vector<HitTriangle> floor, room;
  quad(floor, {0, 0, 0}, {300, 0, 0}, {300, 0, 300}, {0, 0, 300}, 1);
  room = floor;
  quad(room, {150, -100, 0}, {150, -100, 300}, {150, 0, 300}, {150, 0, 0}, 2);
  quad(room, {0, -50, 0}, {300, -30, 0}, {300, -30, 300}, {0, -50, 300}, 3);
  // Each ray crosses a surface: the first meets the floor at y = 0, the second the wall at x =
  // 150, the third the sloping sheet at y = -50 + 20 * 120 / 300 = -42 and then the floor.
  struct Seed {
    const std::vector<HitTriangle>* tris;
    tools::HitGridSize size;
    float ray[6];
  } seeds[] = {
      {&floor, {200, 200}, {100, -20, 100, 100, 20, 100}},
      {&room, {100, 50}, {50, -10, 80, 250, -10, 80}},
      {&room, {64, 64}, {120, -80, 40, 120, 10, 40}},
  };
  bool ok = true;
  int n = 0;
  for (const Seed& s : seeds) {
    std::vector<uint8_t> in = tools::build_hit_map(*s.tris, s.size);
    const auto* r = reinterpret_cast<const uint8_t*>(s.ray);
    // The ray goes last, as the fuzzer takes the final 24 bytes for it and the rest for the map.
    in.insert(in.end(), r, r + sizeof s.ray);
    ok &= write(dir / ("seed" + std::to_string(n++)), in);
  }
  return ok ? 0 : 1;
}
