#include "events/tspcam.h"

#include <cmath>

#include "events/tspall.h"

// Pending: the camera channels, holds and working modes.
void ts_pcam_init(FVECTOR*, FVECTOR*, float) {}
void ts_pcam_work_mae() {}
void ts_pcam_work() {}

void ts_pcam_pi2rot(FVECTOR* pos, FVECTOR* inte, FVECTOR* ang) {
  const float dx = (*inte)[0] - (*pos)[0];
  const float dy = (*inte)[1] - (*pos)[1];
  const float dz = (*inte)[2] - (*pos)[2];
  (*ang)[1] = -ts_pall_atan2(dx, dz);
  (*ang)[0] = ts_pall_atan2(dy, std::sqrt(dx * dx + dz * dz));
}
