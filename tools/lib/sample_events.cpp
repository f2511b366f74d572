/*
 * Builds the event data of stage 1, area by area, and packs it into one container. Area 0 gets its
 * event routes and a single table, whose head sets the actor's start and removal and whose steps
 * move, animate and then hold it.
 */
#include "tools/lib/sample_events.h"

#include "tools/lib/route_writer.h"
#include "tools/lib/sample_models.h"
#include "tools/lib/sample_stages.h"
#include "tools/lib/sample_world.h"

namespace tools {

EventArea sample_event_area(int area) {
  using namespace sample;
  EventArea a;
  if (area != 0) return a;
  for (const Route& r : stage1_area(area).event_routes) a.routes.push_back(route_from_points(r.points, r.loop));
  EventTable t;
  t.head = event_head(kSampleJointedModel, 0);
  t.head.AppNum = 1;  // the area's start: route -1, position -1
  t.head.DelNum = 1;
  t.head.DelRt[0] = 0;
  t.head.DelCnt[0] = kA0EvDelCnt;
  t.head.Shadow = 1;
  t.head.DefRot[1] = kA0EvTurn;
  t.steps = {event_move(0, kA0EvWalk, kA0EvSpeed0, kA0EvSpeed1, 0, kA0EvBank, kSampleWalk),
             event_motion(kA0EvWalk, kSampleWalk, kA0EvMotLoops, kA0EvBank, 0),
             event_stay(kA0EvWalk, kSampleJump, kA0EvStay)};
  a.tables.push_back(t);
  return a;
}

Bytes sample_event_container() {
  std::vector<EventArea> areas;
  // Areas without events are still added, empty, so that an entry's place stays its area number.
  for (int a = 0; a < kSampleAreas; ++a) areas.push_back(sample_event_area(a));
  return build_event_container(areas);
}

}  // namespace tools
