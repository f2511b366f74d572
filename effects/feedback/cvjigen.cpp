/*
 * Counts frames in a warp record from its first step on, and clears the block's pointer after
 * freeing it, so a repeated release does nothing.
 */
#include "effects/feedback/cvjigen.h"

#include "system/memory.h"

void cvJigenAnime(OBJWORK*, JIGEN_WORK* jigen) {
  if (jigen == nullptr) return;
  if (jigen->bun0 == 0) {
    jigen->bun0 = 1;
    jigen->m_count = 0.0f;
  }
  jigen->m_count += 1.0f;
}

void cvJigenDraw(OBJWORK*, JIGEN_WORK*) {}

void cvJigenDelete(JIGEN_WORK* jigen) {
  if (jigen == nullptr || !jigen->m_pwork) return;
  freemem(jigen->m_pwork.get());
  jigen->m_pwork = nullptr;
}
