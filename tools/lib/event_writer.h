// The event-object container of a stage (stage data entry 2 of the phase-1
// file): one entry per area, each an FHM of one entry (no event objects)
// or of two (the area's event route table and the container of its event
// tables, each table a head and its steps). Shares the game's records
// (stage/yevent.h).
#pragma once

#include <cstdint>
#include <vector>

#include "stage/yevent.h"
#include "world/route.h"

namespace tools {

using Bytes = std::vector<uint8_t>;

struct EventTable {
  yEvTHEAD head;  // TblNum is written from steps
  std::vector<yEvTBODY> steps;
};

// An area without tables (and routes) has no event objects.
struct EventArea {
  std::vector<std::vector<ROUTE>> routes;
  std::vector<EventTable> tables;
};

// A head with no appearance or deletion point in use (all -1), scale 100,
// routes followed in pitch and yaw, outline on.
yEvTHEAD event_head(int model, int route);
// Steps: a move along the event route from `from` to `to` (whole units) at
// speeds s0 to s1 (20.12 a frame), banking from bank0 to bank1 degrees; a
// motion played `loops` times and a stay of `frames` frames, both where the
// route position `at` (whole units) is. No sound, flag, light set 0, model
// variant 0.
yEvTBODY event_move(int from, int to, int s0, int s1, int bank0, int bank1, int motion);
yEvTBODY event_motion(int at, int motion, int loops, int bank0 = 0, int bank1 = 0);
yEvTBODY event_stay(int at, int motion, int frames, int bank0 = 0, int bank1 = 0);

Bytes build_event_table(const EventTable& table);
Bytes build_event_area(const EventArea& area);
Bytes build_event_container(const std::vector<EventArea>& areas);

}  // namespace tools
