// Route tables: the area's routes and its event routes.
#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include "world/route.h"

namespace tools {

using RoutePoint = std::array<double, 3>;  // world units

// The records of one route through the points, closing record included: a
// segment per pair of points (and back to the first for a loop), with the
// length rounded to whole units and the direction to 4.12.
std::vector<ROUTE> route_from_points(const std::vector<RoutePoint>& points, bool loop);

// One segment from a start point along a direction (normalised here).
ROUTE route_segment(const RoutePoint& start, const RoutePoint& dir, int length);
ROUTE route_close(const RoutePoint& at, uint16_t code);

// The table: count, offsets from the table's start, then each route's records.
std::vector<uint8_t> build_route_table(const std::vector<std::vector<ROUTE>>& routes);

}  // namespace tools
