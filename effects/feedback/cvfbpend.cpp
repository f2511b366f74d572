#include "effects/feedback/cvfbpend.h"

void cvInitJigen() {}

void cvInitKazedamaA() {}

CSonicModel* CParticleSwitchA::ptclModelData;

CLightningModel* CParticleElvilA::ptclModelData;

CLightningModel* CParticleElvilC::ptclModelData;

CLightningModel* CParticleElvilD::ptclModelData;

CSonicModel* CParticleJetimoA::ptclModelData;

CFVector CObjRazodStoneA::m_speed_table[CObjRazodStoneA::N_SPEED];

CBillBoard* CParticleOuguA::ptclModelData;

CBillBoard* CParticleBuppyB::ptclModelData;

CBillBoard* CParticleBuppyStoneA::ptclModelTable;
