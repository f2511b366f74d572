/*
 * Makes the model, hit map and route files of two test floors from the slab constants in the
 * header. Both floors share one shape and differ only in colours, and only the first gets a route.
 */
#include "tools/lib/mech_host.h"

#include "tools/lib/route_writer.h"
#include "tools/lib/sample_map.h"
#include "tools/lib/sample_stages.h"
#include "tools/lib/sample_vpa.h"
#include "tools/lib/sample_world.h"
#include "tools/lib/vpa_writer.h"

namespace tools {

namespace {

// The slab as an object model: its top at local y 0.
Bytes floor_model(uint32_t top, uint32_t side) {
  // Half the height: the box is centred at y 20, so it spans y 0 to 40. Along z the centre is 400
  // and the half length 500, giving -100 to 900.
  constexpr float kThick = 20.0f;
  Piece p;
  p.tex0 = sample_map_tex0()[0];
  const float cz = static_cast<float>(kTestFloorZ0 + kTestFloorZ1) / 2.0f;
  const float hz = static_cast<float>(kTestFloorZ1 - kTestFloorZ0) / 2.0f;
  p.quads = vpo_box_quads({0.0f, kThick, cz}, {static_cast<float>(kTestFloorHalfX), kThick, hz}, top, side);
  return build_vpo_model({p});
}

// The slab's top, seen from above.
Bytes floor_hit_map() {
  const double x0 = -kTestFloorHalfX, x1 = kTestFloorHalfX, z0 = kTestFloorZ0, z1 = kTestFloorZ1;
  sample::Area a;
  sample::Quad top;
  top.p = {sample::Vec3{x0, 0, z0}, sample::Vec3{x1, 0, z0}, sample::Vec3{x1, 0, z1}, sample::Vec3{x0, 0, z1}};
  a.floors = {top};
  return hit_map_of(a);
}

}  // namespace

std::vector<HostFile> test_floor_host_files() {
  // The route runs from z 0 to 800, which leaves 100 of floor beyond each end.
  const Bytes route = build_route_table({route_from_points({{0, 0, 0}, {0, 0, kTestFloorRouteEnd}}, false)});
  return {{"rovik/data/okuidouyuka.vpo", floor_model(0x80a0a0a0u, 0x80606060u)},
          {"rovik/data/okuidoyuka.hmp", floor_hit_map()},
          {"rovik/data/okuidoyuka.rt", route},
          {"rovik/data/yuka0630.vpo", floor_model(0x8080a0c0u, 0x80405060u)},
          {"rovik/data/yuka0630.hmp", floor_hit_map()}};
}

bool write_test_floor_host_files(const std::string& dir) { return write_host_files(dir, test_floor_host_files()); }

}  // namespace tools
