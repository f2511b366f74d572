#include "devtools/meter.h"

#include "platform/ee/io.h"
#include "system/gamework.h"

void rvResetMeter() {
  *T0_COUNT = 0;
  rvDG.meter_num = 0;
  rvDG.meter_cnt = 0;
  for (s32& w : rvDG.work_path) w = 0;
}

// Pending: the checkpoints and the meter's bars.
rvMETER* rvSetMeter() { return nullptr; }
void rvDrawWorkMeter() {}
