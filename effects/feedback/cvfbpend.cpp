/*
 * Gives the shared model pointers, which start null, and the speed table their storage; both init
 * calls do nothing.
 */
#include "effects/feedback/cvfbpend.h"

void cvInitJigen() {}

void cvInitKazedamaA() {}

CSonicModel* CParticleJetimoA::ptclModelData;

CFVector CObjRazodStoneA::m_speed_table[CObjRazodStoneA::N_SPEED];

CBillBoard* CParticleOuguA::ptclModelData;

CBillBoard* CParticleBuppyB::ptclModelData;

CBillBoard* CParticleBuppyStoneA::ptclModelTable;
