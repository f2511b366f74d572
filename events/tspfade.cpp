#include "events/tspfade.h"

#include "events/tsevent.h"
#include "events/tspall.h"

void ts_pfade_init(TS_FADE* f) {
  *f = TS_FADE{};
  ts_corvyoff = 0;
}

void ts_pfade_sinit() { ts_pfade_init(&ppsys.fade); }

// Pending: the fades' steps and their drawing.
void ts_pfade_set(TS_FADE*, u8, u8, u8, u8) {}
void ts_pfade_in(TS_FADE*, u8, u8, u8, u8, u16) {}
void ts_pfade_out(TS_FADE*, u8, u8, u8, u8, u16) {}
void ts_pfade_x(TS_FADE*, u16) {}
void ts_pfade_work(TS_FADE*) {}
void ts_pfade_draw(TS_FADE*) {}

// Pending: the wipe's drawing; its count runs already, or a skipped scene
// would never end.
void ts_pt_skipdraw(TS_PSYS* ps) {
  if (tspt_flag == 8) {
    tspt_flag = 0;
    return;
  }
  if ((ps->flag & PSYS_SKIP) && ps->skipcnt != 0) ps->skipcnt -= 1;
}
