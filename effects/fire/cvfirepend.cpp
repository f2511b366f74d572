/*
 * Defines two static pointers, null at start, and empty set-up functions.
 */
#include "effects/fire/cvfirepend.h"

CBillBoardSprite* CParticleHanabiB::ptclModelData;

CFVector* CObjHanabiA::m_speed_tbl;

void cvInitHahenA() {}

void cvInitShougrdA() {}

void cvInitFireSP() {}
