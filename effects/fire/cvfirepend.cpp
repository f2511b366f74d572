#include "effects/fire/cvfirepend.h"

CBillBoardTwin<64, 64>* CParticleSmokeB::ptclModelData;

CBillBoardTwin2<64, 64>* CParticleExp01::ptclModelData;
CBillBoard* CParticleExp01::ptclModelData2;

CBillBoardSprite* CParticleHanabiB::ptclModelData;

CFVector* CObjHanabiA::m_speed_tbl;

CBillBoard* CParticleBosshitA::ptclModelData;

CFVector* CObjBosshitA::m_speed_tbl;

void CObjCoreA::Initialize() {}

void cvInitSmokeA() {}

void cvInitHahenA() {}

void cvInitShougrdA() {}

void cvInitFireSP() {}
