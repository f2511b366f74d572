#include "effects/fire/cvfirepend.h"

CBillBoard* CParticleBosshitA::ptclModelData;

CFVector* CObjBosshitA::m_speed_tbl;

void CObjCoreA::Initialize() {}
