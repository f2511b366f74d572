/*
 * Lays out wave and spray records behind a small head that holds their count, and supplies records
 * with usable starting values. Both builders share records_block; they differ in head size, count
 * position and, for spray, a leading particle byte.
 */
#include "tools/lib/wave_writer.h"

#include <cstring>

namespace tools {

namespace {

// A head of `head` zero bytes holding the record count as a 32-bit word at
// count_at, then the records.
template <class R>
std::vector<uint8_t> records_block(size_t head, size_t count_at, const std::vector<R>& records) {
  // Zero filling settles the head bytes that nobody writes; count_at + 4 must not exceed head.
  std::vector<uint8_t> out(head + records.size() * sizeof(R), 0);
  const uint32_t n = static_cast<uint32_t>(records.size());
  std::memcpy(out.data() + count_at, &n, 4);
  // An empty vector may return a null data(), which memcpy must not receive even for 0 bytes.
  if (!records.empty()) std::memcpy(out.data() + head, records.data(), records.size() * sizeof(R));
  return out;
}

}  // namespace

std::vector<uint8_t> build_wave_data(const std::vector<nobbWaveParam>& planes) {
  return records_block(NOBB_DATA_HEAD, 0, planes);
}

nobbWaveParam wave_plane(float x, float y, float z, float halfx, float halfz) {
  // Fields not named below stay 0.
  nobbWaveParam p{};
  const float trans[4] = {x, y, z, 1.0f};
  std::memcpy(p.trans, trans, sizeof trans);
  // Light comes from above (world y grows downward), slightly from the front.
  const float light0[4] = {0.0f, 0.8f, 0.6f, 0.0f};
  std::memcpy(p.light0, light0, sizeof light0);
  const float white[4] = {0.9f, 0.9f, 0.9f, 0.0f}, ambient[4] = {0.35f, 0.4f, 0.45f, 0.0f};
  std::memcpy(p.color0, white, sizeof white);
  std::memcpy(p.ambient, ambient, sizeof ambient);
  const float fog[4] = {0.55f, 0.7f, 0.8f, 0.0f};
  std::memcpy(p.fogcol, fog, sizeof fog);
  p.draw_enable = 1;
  p.prim = 4;  // triangle strip
  p.planesizex = halfx;
  p.planesizez = halfz;
  p.meshsizex = p.meshsizez = 200.0f;  // cells of 20 units
  p.height = 1.0f;
  p.intervalx = 0.02f;
  p.intervalz = 0.03f;
  p.radiusx = 6.0f;
  p.radiusz = 4.0f;
  p.texajust = 1.0f;
  p.speedx = 20.0f;
  p.speedz = 30.0f;
  p.alphablend = 0.8f;
  p.ajust_h_far = 0.0f;
  p.ajust_h_near = 1.0f;
  return p;
}

std::vector<uint8_t> build_spray_data(uint8_t total_ptcl, const std::vector<EuParam>& sources) {
  std::vector<uint8_t> out = records_block(EU_DATA_HEAD, 4, sources);
  // Byte 0 lies before the count at 4, so the two do not overlap and bytes 1 to 3 stay 0.
  out[0] = total_ptcl;
  return out;
}

EuParam spray_source(float x, float y, float z, uint8_t n_ptcl, int end_fr) {
  EuParam p{};
  const float pos[4] = {x, y, z, 1.0f};
  std::memcpy(p.pos, pos, sizeof pos);
  p.width = 20.0f;
  p.height = 0.5f;
  p.size = 0.5f;
  p.time = 0.2f;
  p.start_fr = 0;
  p.end_fr = end_fr;
  // The frame counter starts at its end, so the source begins idle.
  p.fr = end_fr;
  p.n_ptcl = n_ptcl;
  return p;
}

}  // namespace tools
