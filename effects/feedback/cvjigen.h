// The dimension warp of an enemy spawner's portal: its state record, one
// step of it, its drawing and the release of what it allocated.
#pragma once

#include "platform/ee/memory.h"
#include "world/objwork.h"

struct JIGEN_WORK {
  s16 bun0;  // phase, 0 at the start
  s16 m_clip;
  float m_count;
  EEPtr<void> m_pwork;
};
static_assert(sizeof(JIGEN_WORK) == 12);

// Pending: least forms until the warp's drawing is written. The step
// counts the frames of the phase; the drawing draws nothing; the release
// frees the record's own block, when it has one.
void cvJigenAnime(OBJWORK* objw, JIGEN_WORK* jigen);
void cvJigenDraw(OBJWORK* objw, JIGEN_WORK* jigen);
void cvJigenDelete(JIGEN_WORK* jigen);
