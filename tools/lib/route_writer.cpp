/*
 * Turns paths of world points into fixed-point route records and packs several routes into one
 * byte table. route_from_points makes one record per pair of points through route_segment and ends
 * the list with route_close, whose code takes the place of a length in co. build_route_table
 * copies the finished records unchanged behind a header of offsets.
 */
#include "tools/lib/route_writer.h"

#include <cmath>
#include <cstring>

namespace tools {

namespace {

s32 fx20_12(double units) { return static_cast<s32>(std::lround(units * FX12_ONE)); }
s16 fx4_12(double unit) { return static_cast<s16>(std::lround(unit * FX12_ONE)); }

}  // namespace

ROUTE route_segment(const RoutePoint& start, const RoutePoint& dir, int length) {
  const double len = std::sqrt(dir[0] * dir[0] + dir[1] * dir[1] + dir[2] * dir[2]);
  ROUTE r{};
  // A zero direction, from two equal points or from route_close, skips the division and leaves vec
  // at zero.
  if (len > 0) {
    r.vec.vx = fx4_12(dir[0] / len);
    r.vec.vy = fx4_12(dir[1] / len);
    r.vec.vz = fx4_12(dir[2] / len);
  }
  r.posi.vx = fx20_12(start[0]);
  r.posi.vy = fx20_12(start[1]);
  r.posi.vz = fx20_12(start[2]);
  r.co = static_cast<u16>(length);
  return r;
}

ROUTE route_close(const RoutePoint& at, uint16_t code) {
  ROUTE r = route_segment(at, {0, 0, 0}, 0);
  r.co = code;
  return r;
}

std::vector<ROUTE> route_from_points(const std::vector<RoutePoint>& points, bool loop) {
  std::vector<ROUTE> out;
  const size_t n = points.size();
  // Three points give two segments, or three as a loop; the test for no points keeps the unsigned
  // n - 1 from wrapping.
  const size_t segs = loop ? n : (n > 0 ? n - 1 : 0);
  for (size_t i = 0; i < segs; ++i) {
    const RoutePoint& a = points[i];
    const RoutePoint& b = points[(i + 1) % n];
    const RoutePoint d = {b[0] - a[0], b[1] - a[1], b[2] - a[2]};
    const double len = std::sqrt(d[0] * d[0] + d[1] * d[1] + d[2] * d[2]);
    out.push_back(route_segment(a, d, static_cast<int>(std::lround(len))));
  }
  const RoutePoint end = n == 0 ? RoutePoint{0, 0, 0} : loop ? points[0] : points[n - 1];
  out.push_back(route_close(end, loop ? ROUTE_LOOP : ROUTE_END));
  return out;
}

std::vector<uint8_t> build_route_table(const std::vector<std::vector<ROUTE>>& routes) {
  std::vector<uint8_t> out(4 + 4 * routes.size(), 0);
  const uint32_t n = static_cast<uint32_t>(routes.size());
  std::memcpy(out.data(), &n, 4);
  while (out.size() % 16 != 0) out.push_back(0);
  for (size_t i = 0; i < routes.size(); ++i) {
    // Taken before the insert, so it marks this route's first record: with four routes the 20-byte
    // header is padded to 32, the first offset.
    const uint32_t off = static_cast<uint32_t>(out.size());
    std::memcpy(out.data() + 4 + 4 * i, &off, 4);
    const auto* b = reinterpret_cast<const uint8_t*>(routes[i].data());
    out.insert(out.end(), b, b + routes[i].size() * sizeof(ROUTE));
  }
  return out;
}

}  // namespace tools
