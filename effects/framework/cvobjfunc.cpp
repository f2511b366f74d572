/*
 * Runs one object record of the effect family per call: the record's stat1 picks a row of a
 * constant table, and that row's function takes the record from there. A row is either a plain
 * function or the Update of a manager; CObjectManager's Update picks a handler by bun0 and calls
 * it on the effect object held in Work. Nothing is remembered here between calls, so progress from
 * phase to phase lives in the record. Build stores a class's STAT1 in stat1, so the class's row
 * must sit at that very index, or Work would be cast to a different class.
 */
#include "effects/framework/cvobjfunc.h"

#include "devtools/cvobjtest.h"
#include "effects/environment/cvenv.h"
#include "effects/environment/cvlightninga.h"
#include "effects/environment/cvraina.h"
#include "effects/feedback/cv_aura_a.h"
#include "effects/feedback/cv_eb_mono_a.h"
#include "effects/feedback/cv_elvil_a.h"
#include "effects/feedback/cv_enemywave_a.h"
#include "effects/feedback/cv_itemptcl_a.h"
#include "effects/feedback/cv_itemptcl_b.h"
#include "effects/feedback/cv_shabon_a.h"
#include "effects/feedback/cv_switch_a.h"
#include "effects/feedback/cvfeedback.h"
#include "effects/fire/cvbosshita.h"
#include "effects/fire/cvcorea.h"
#include "effects/fire/cvexp01.h"
#include "effects/fire/cvfire.h"
#include "effects/fire/cvhanabi.h"
#include "effects/fire/cvsmokeb.h"
#include "effects/framework/cvcontainer.h"
#include "effects/framework/cvfixmodel.h"
#include "effects/framework/cvflaera.h"
#include "effects/framework/cvobject.h"

// Holds no data of its own: Search goes to the pool in SysGbl on each call, and this object just
// gives Instance() an address to return. The header only declares it, so exactly one source file
// has to define it.
CGlobalContainer CGlobalContainer::m_instance;

// The family table of the object pool has the same name; this one is the
// effect family's own.
namespace cvobjfunc {

// A row that names a plain function runs an effect with a phase table of its own; the
// others run CObjectManager<class, CGlobalContainer>::Update of the class
// named.
// Pending: the rows of the effect classes not written yet.
void (*const ObjJTbl[CV_EFFECT_TYPES])(_objwork*) = {
    nullptr,                                                         // 0: none
    cvObjTest,                                                       // 1
    nullptr,                                                         // 2: none
    cvObjFireB,                                                      // 3
    cvObjSmokeA,                                                     // 4
    CObjectManager<CObjSmokeB, CGlobalContainer>::Update,            // 5
    CObjectManager<CObjSmokeC, CGlobalContainer>::Update,            // 6
    CObjectManager<CObjSmokeD, CGlobalContainer>::Update,            // 7
    CObjectManager<CObjSmokeE, CGlobalContainer>::Update,            // 8
    cvObjExpcntA,                                                    // 9
    CObjectManager<CObjCoreA, CGlobalContainer>::Update,             // 10
    CObjectManager<CObjSonicA, CGlobalContainer>::Update,            // 11
    cvObjSparcA,                                                     // 12
    cvObjExp00,                                                      // 13
    CObjectManager<CObjExp01, CGlobalContainer>::Update,             // 14
    CObjectManager<CObjExp02, CGlobalContainer>::Update,             // 15
    cvObjHahenA,                                                     // 16
    cvObjShougrdA,                                                   // 17
    cvObjHamonA,                                                     // 18
    cvObjKazedamaA,                                                  // 19
    cvObjKazedamaB,                                                  // 20
    cvObjDummy,                                                      // 21
    CObjectManager<CObjHanabiA, CGlobalContainer>::Update,           // 22
    CObjectManager<CObjHanabitamaA, CGlobalContainer>::Update,       // 23
    CObjectManager<CObjHanabicntA, CGlobalContainer>::Update,        // 24
    CObjectManager<CObjEbWaveA, CGlobalContainer>::Update,           // 25
    CObjectManager<CObjEbMonoA, CGlobalContainer>::Update,           // 26
    CObjectManager<CObjEcWaveA, CGlobalContainer>::Update,           // 27
    CObjectManager<CObjEcMonoA, CGlobalContainer>::Update,           // 28
    nullptr,                                                         // 29: CObjTsumujiA
    nullptr,                                                         // 30: CObjKiryuA
    CObjectManager<CObjBosshitA, CGlobalContainer>::Update,          // 31
    CObjectManager<CObjSwitchA, CGlobalContainer>::Update,           // 32
    CObjectManager<CObjItemptclA, CGlobalContainer>::Update,         // 33
    CObjectManager<CObjItemptclB, CGlobalContainer>::Update,         // 34
    CObjectManager<CObjItemptclC, CGlobalContainer>::Update,         // 35
    CObjectManager<CObjElvilA, CGlobalContainer>::Update,            // 36
    CObjectManager<CObjElvilC, CGlobalContainer>::Update,            // 37
    CObjectManager<CObjElvilD, CGlobalContainer>::Update,            // 38
    CObjectManager<CObjTakiA, CGlobalContainer>::Update,             // 39
    CObjectManager<CObjShibukiAManager, CGlobalContainer>::Update,   // 40
    CObjectManager<CObjShibukiBManager, CGlobalContainer>::Update,   // 41
    CObjectManager<CObjShibukiC, CGlobalContainer>::Update,          // 42
    nullptr,                                                         // 43: CObjJetimoA
    nullptr,                                                         // 44: CObjHoushiA
    CObjectManager<CObjRainA, CGlobalContainer>::Update,             // 45
    CObjectManager<CObjLightningA, CGlobalContainer>::Update,        // 46
    CObjectManager<CObjFlaerA, CGlobalContainer>::Update,            // 47
    CObjFixedModelManager::Update,                                   // 48
    CObjPt0706_0ModelManager::Update,                                // 49
    nullptr,                                                         // 50: CObjBubbleAManager
    nullptr,                                                         // 51: CObjKazeA
    nullptr,                                                         // 52: CObjRazodStoneA
    CObjectManager<CObjAuraAManager, CGlobalContainer>::Update,      // 53
    nullptr,                                                         // 54: CObjOuguA
    nullptr,                                                         // 55: CObjBuppyB
    nullptr,                                                         // 56: CObjBuppyStoneA
    CObjectManager<CObjPoolA, CGlobalContainer>::Update,             // 57
    CObjectManager<CObjShizukuA, CGlobalContainer>::Update,          // 58
    CObjectManager<CObjHamonB, CGlobalContainer>::Update,            // 59
    nullptr,                                                         // 60: CObjTakiB
    CObjectManager<CObjShabonA, CGlobalContainer>::Update,           // 61
    CObjectManager<CDistortionContainer, CGlobalContainer>::Update,  // 62
    nullptr,                                                         // 63: none
};

}  // namespace cvobjfunc

// The record must be one in use, because stat0 is not looked at here. cvEraseObjwork clears stat0
// alone, so a freed record still carries its old stat1 and Work and would run a handler on memory
// already given back. A row may also free the record during the call, as CObjParticle::OnDelete
// does after its last particle is gone; that is why objw is not touched once the row returns, and
// a caller should not count on Work afterwards.
void cvObjFunc(OBJWORK* objw) {
  const int type = objw->stat1;
  // The range tests come first so that the table is indexed only with 1 to 63: 64 stops at the
  // second test, while 63 and 29 pass both and stop at their null rows. The record is left as it
  // was in these cases. Its stat0 stays set, so it keeps its place in the pool until something
  // else clears it.
  if (type <= 0 || type >= CV_EFFECT_TYPES || cvobjfunc::ObjJTbl[type] == nullptr) return;
  // For example, stat1 14 with bun0 1 reaches CObjectManager<CObjExp01, CGlobalContainer>::Update,
  // which calls entry 1 of CObjExp01's UpdateTable on the object in Work. A bun0 outside 0 to 2
  // makes that Update return without calling a handler.
  cvobjfunc::ObjJTbl[type](objw);
}
