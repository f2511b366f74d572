#include "effects/fire/cvfirepend.h"

CBillBoardSprite* CParticleHanabiB::ptclModelData;

CFVector* CObjHanabiA::m_speed_tbl;

CBillBoard* CParticleBosshitA::ptclModelData;

CFVector* CObjBosshitA::m_speed_tbl;

void CObjCoreA::Initialize() {}

void cvInitHahenA() {}

void cvInitShougrdA() {}

void cvInitFireSP() {}
