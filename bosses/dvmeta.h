// Boss 1's ball behaviours: each ball runs the behaviour its mode names, a
// small state machine of its own stepped by sub.
#pragma once

#include "bosses/dvboss01.h"

// Behaviours, the rows of ObjMetaTbl.
enum {
  dvM_NULL,
  dvM_STOP,
  dvM_SETXY,
  dvM_SETY,
  dvM_JUMP_P,
  dvM_JUMP,
  dvM_JUMP2,
  dvM_JUMPH,
  dvM_RTMOVEJ,
  dvM_RTMOVE,
  dvM_EMERGE,
  dvM_EXPL,
  dvM_EXPL2,
  dvM_RET_SEL,
  dvM_RET0,
  dvM_RET1,
  dvM_ANGER_ARM,
  dvM_ANGER_ARM2,
  dvM_ANGER_H,
  dvM_FIRE,
  dvM_ROTY,
  dvM_ROTYJ,
  dvM_ROTYJONE,
  dvM_HDROT,
  dvM_LAGJUMP,
  dvM_LAGJROT,
  dvM_DEF_POSE,
  dvM_DEF_POSE2,
  dvM_GROW_NAIL,
  dvM_SHORT_NAIL,
  dvM_ACT_END,
  DV_META_MODES
};
static_assert(DV_META_MODES == 31);

// Runs the ball's behaviour for one boss step.
void dvMeta(OBJWORK* objw, dvMetaData* mm);
