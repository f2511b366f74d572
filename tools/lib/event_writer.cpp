/*
 * Builds event records and nests them into containers. The event_ functions fill in a head or one
 * step, build_event_table writes a head followed by its steps, build_event_area puts the routes
 * beside the tables, and build_event_container gathers the areas in order.
 */
#include "tools/lib/event_writer.h"

#include <cstring>

#include "tools/lib/fhm.h"
#include "tools/lib/route_writer.h"

namespace tools {

namespace {

constexpr s32 kUnit = FX12_ONE;

yEvTBODY step(int type, int p0, int p1, int motion, int bank0, int bank1) {
  yEvTBODY b{};
  b.Type = type;
  // Points are stored in fixed point: point 3 becomes 3 * FX12_ONE.
  b.Point[0] = p0 * kUnit;
  b.Point[1] = p1 * kUnit;
  b.Bank[0] = bank0;
  b.Bank[1] = bank1;
  b.Motion = motion;
  b.SEprog = -1;
  return b;
}

template <class T>
void append(Bytes& out, const T& v) {
  // Copies the record's raw bytes, so T must be a plain record without pointers.
  const auto* p = reinterpret_cast<const uint8_t*>(&v);
  out.insert(out.end(), p, p + sizeof v);
}

}  // namespace

yEvTHEAD event_head(int model, int route) {
  yEvTHEAD h{};
  std::memcpy(h.Code, "EVT0", 4);
  h.Object = model;
  h.OutLine = 1;
  h.Route = route;
  for (int i = 0; i < yEV_POINT_MAX; ++i) {
    h.AppRt[i] = h.AppCnt[i] = -1;
    h.DelRt[i] = h.DelCnt[i] = -1;
  }
  h.RotPrm[0] = h.RotPrm[1] = 1;
  h.Scale = 100;
  return h;
}

yEvTBODY event_move(int from, int to, int s0, int s1, int bank0, int bank1, int motion) {
  yEvTBODY b = step(yEV_MOVE, from, to, motion, bank0, bank1);
  b.Speed[0] = s0;
  b.Speed[1] = s1;
  return b;
}

yEvTBODY event_motion(int at, int motion, int loops, int bank0, int bank1) {
  yEvTBODY b = step(yEV_MOTION, at, at, motion, bank0, bank1);
  b.MotLoop = loops;
  return b;
}

yEvTBODY event_stay(int at, int motion, int frames, int bank0, int bank1) {
  yEvTBODY b = step(yEV_STAY, at, at, motion, bank0, bank1);
  b.Stay = frames;
  return b;
}

Bytes build_event_table(const EventTable& table) {
  // Works on a copy: the step count replaces whatever the caller's head held, and the caller's
  // table is unchanged.
  yEvTHEAD h = table.head;
  h.TblNum = static_cast<s32>(table.steps.size());
  Bytes out;
  append(out, h);
  for (const yEvTBODY& b : table.steps) append(out, b);
  return out;
}

Bytes build_event_area(const EventArea& area) {
  FhmWriter w;
  // Only an area with neither tables nor routes becomes a single empty entry. With just one of
  // them, both entries are written, keeping routes first and tables second.
  if (area.tables.empty() && area.routes.empty()) {
    w.add_empty();
    return w.build();
  }
  FhmWriter tables;
  for (const EventTable& t : area.tables) tables.add(build_event_table(t));
  w.add(build_route_table(area.routes));
  w.add(tables.build());
  return w.build();
}

Bytes build_event_container(const std::vector<EventArea>& areas) {
  FhmWriter w;
  // An empty area is added too, so an area's index in the container is its index in the list.
  for (const EventArea& a : areas) w.add(build_event_area(a));
  return w.build();
}

}  // namespace tools
