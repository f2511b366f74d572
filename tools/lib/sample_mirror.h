// The sample stage's mirrors (area pack entries 12 and 13), written from the
// one description of the stages (sample_world.h): stage 1 area 1's flat wall
// mirror and area 0's curved mirror.
#pragma once

#include "tools/lib/mirror_writer.h"

namespace tools {

// The flat and the curved mirror data of a stage 1 area; empty when the area
// has none.
Bytes sample_flat_mirrors(int area);
Bytes sample_curved_mirrors(int area);
// The records they are written from.
std::vector<FlatMirror> sample_flat_mirror_records(int area);
std::vector<CurvedMirror> sample_curved_mirror_records(int area);

}  // namespace tools
