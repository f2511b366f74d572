#include "events/tsevent.h"

#include <cmath>

s16 tspt_deb;
s16 ts_corvyoff;
s16 tspt_flag;

// Pending: the seen-scene flags and the event-scene request.
void ts_cold_start() {
  tspt_deb = 0;
  ts_corvyoff = 0;
}

int ts_pt_check() { return (tspt_flag & 11) != 0 ? 1 : 0; }

float ts_pall_atan2(float y, float x) {
  if (x == 0.0f) return y >= 0.0f ? 1.570796f : -1.570796f;
  return std::atan2(y, x);
}
