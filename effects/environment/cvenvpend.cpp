#include "effects/environment/cvenvpend.h"

void cvInitHamonA() {}

CBillBoardSprite* CParticleTsumujiA::ptclModelData;

CBillBoard* CParticleKiryuA::ptclModelData;

_objwork* CObjKiryuA::m_objw;

CTakiModel* CParticleTakiA::ptclModelData;

CObjTakiA* CObjTakiA::m_instance;

CBillBoard* CParticleShibukiA::ptclModelData;

void CObjShibukiAManager::Initialize() {}

CObjShibukiBManager* CObjShibukiBManager::m_instance;

CBillBoardSprite* CParticleHoushiA::ptclModelData;

_objwork* CObjHoushiA::m_objw;

CBillBoardSprite* CParticleBubbleA::ptclModelData;

CObjBubbleAManager* CObjBubbleAManager::m_instance;

CBillBoard* CParticleKazeA::ptclModelTable;
