#include "frontend/lmjob.h"
#include "frontend/lmmain.h"
#include "system/gamework.h"

namespace {

// Until the pause screens exist a pause closes on the frame it opens, so
// that START never leaves play paused.
void close_pause() {
  td_jobcnt_next0 = pause_return;
  GameGbl.pause_flag2 = 0;
  lmTD_Change_Job();
}

}  // namespace

// Pending: the pause overlay, the vision-start caption, the vision-over
// screen and the rematch pause.
void lmTD_Job_Gam_Pause() { close_pause(); }
void lmTD_Job_Gam_VisionStart() {}
void lmTD_Job_Gam_VisionOver() {}
void lmTD_Job_Mom_Pause() { close_pause(); }
