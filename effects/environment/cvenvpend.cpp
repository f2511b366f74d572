/*
 * Defines the effect classes' shared model and record pointers, all null at program start, and an
 * empty cvInitHamonA.
 */
#include "effects/environment/cvenvpend.h"

void cvInitHamonA() {}

CBillBoardSprite* CParticleTsumujiA::ptclModelData;

CBillBoard* CParticleKiryuA::ptclModelData;

_objwork* CObjKiryuA::m_objw;

CBillBoardSprite* CParticleHoushiA::ptclModelData;

_objwork* CObjHoushiA::m_objw;

CBillBoardSprite* CParticleBubbleA::ptclModelData;

CBillBoard* CParticleKazeA::ptclModelTable;
