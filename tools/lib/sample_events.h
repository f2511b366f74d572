// Stage 1's event objects (sample_world.h): area 0's actor, which walks its
// event route beside route 0; the stage's other areas have none.
#pragma once

#include "tools/lib/event_writer.h"

namespace tools {

EventArea sample_event_area(int area);
// The container of stage 1's areas.
Bytes sample_event_container();

}  // namespace tools
