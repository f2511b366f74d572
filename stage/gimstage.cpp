#include "stage/gimstage.h"

// Pending: the gimmick packs of the stages and the fixed gimmicks of areas.
void GimStageInit(int) {}
void GimAreaInit(int) {}
