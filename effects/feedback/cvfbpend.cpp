#include "effects/feedback/cvfbpend.h"

void cvInitJigen() {}

void cvInitKazedamaA() {}

void CObjItemptclB::Initialize() {}

CSonicModel* CParticleJetimoA::ptclModelData;

CFVector CObjRazodStoneA::m_speed_table[CObjRazodStoneA::N_SPEED];

CBillBoard* CParticleAuraA::ptclModelData;

CObjAuraAManager* CObjAuraAManager::m_instance;

CBillBoard* CParticleOuguA::ptclModelData;

CBillBoard* CParticleBuppyB::ptclModelData;

CBillBoard* CParticleBuppyStoneA::ptclModelTable;

void CObjShabonA::Initialize() {}
