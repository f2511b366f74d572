/*
 * Fills the direction and stone velocity tables that effects read, and resets the static pointers
 * of the effect classes. The two table makers write into the caller's array and keep no state of
 * their own, apart from the random generator that the stones advance. The reset only nulls
 * pointers and frees no memory.
 */
#include "effects/framework/cvareainit.h"

#include "effects/environment/cvbubblea.h"
#include "effects/environment/cvenv.h"
#include "effects/environment/cvenvpend.h"
#include "effects/environment/cvraina.h"
#include "effects/feedback/cv_aura_a.h"
#include "effects/feedback/cv_eb_mono_a.h"
#include "effects/feedback/cv_elvil_a.h"
#include "effects/feedback/cv_itemptcl_b.h"
#include "effects/feedback/cv_shabon_a.h"
#include "effects/feedback/cv_switch_a.h"
#include "effects/feedback/cvfbpend.h"
#include "effects/fire/cvbosshita.h"
#include "effects/fire/cvcorea.h"
#include "effects/fire/cvexp01.h"
#include "effects/fire/cvhanabi.h"
#include "effects/fire/cvsmokeb.h"
#include "effects/framework/cvcontainer.h"
#include "effects/framework/cvflaer.h"
#include "effects/framework/cvlensflaer.h"
#include "world/k_math.h"

namespace {

constexpr float kPi = 3.141592f;
// This is exactly twice kPi also as a float. A one-point ring therefore steps from -kPi to exactly
// kPi and stops after its single point.
constexpr float kTwoPi = 6.283184f;

}  // namespace

int cvMakeSpeedTable(CFVector* out, int max, float s, float c) {
  int made = 0;
  for (float a = 0.0f; a < kPi; a += s) {
    const float sa = _sin(a);
    // The ring's radius is sa, so its circumference divided by c gives the count, rounded down:
    // with c = 1 and a = 1, 6.283 * 0.841 is 5.29 and n is 5. The test for zero keeps the pole
    // from dividing by it. c must be above 0.
    const int n = sa == 0.0f ? 0 : static_cast<int>(kTwoPi / (c / sa));
    const float ca = _cos(a);
    // A ring without room for two points is one point.
    const float d = n == 0 ? kTwoPi : kTwoPi / static_cast<float>(n);
    float b = -kPi;
    do {
      // Checked before each write, so a full table ends the work in the middle of a ring and a max
      // of 0 writes nothing.
      if (made == max) return made;
      out[made++].Set(_cos(b) * sa, ca, _sin(b) * sa, 0.0f);
      b += d;
    } while (b < kPi);
  }
  return made;
}

void cvMakeStoneTable(CFVector* out, int n) {
  for (int i = 0; i < n; ++i) {
    // A remainder of 257 can reach 256, so the fraction includes 1 as well as 0; 128 gives an
    // angle of 0 here and a scale of 3 for t.
    const float a = static_cast<float>(cvRandStep() % 257) / 256.0f * kTwoPi - kPi;
    const float b = static_cast<float>(cvRandStep() % 257) / 256.0f * kTwoPi - kPi;
    const float t = static_cast<float>(cvRandStep() % 257) / 256.0f * 2.0f + 2.0f;
    const float ca = _cos(a);
    // The 0.3 is taken off before the scaling: angles of 0 with t = 2 give (0, -0.6, 2).
    out[i].Set(t * (_sin(b) * ca), t * (-_sin(a) - 0.3f), t * (_cos(b) * ca), 0.0f);
  }
}

void cvClearAreaPointers() {
  // Takes pointers of differing types by reference and nulls each one. A new static pointer into
  // area memory has to join one of these lists, or it keeps its old address.
  auto clear = [](auto*&... p) { ((p = nullptr), ...); };
  clear(CParticleSmokeB::ptclModelData, CParticleExp01::ptclModelData, CParticleExp01::ptclModelData2,
        CParticleHanabiB::ptclModelData, CObjHanabiA::m_speed_tbl, CParticleEbMonoA::ptclModelData,
        CParticleTsumujiA::ptclModelData, CParticleKiryuA::ptclModelData, CParticleBosshitA::ptclModelData,
        CObjBosshitA::m_speed_tbl, CParticleSwitchA::ptclModelData, CParticleElvilA::ptclModelData,
        CParticleElvilC::ptclModelData, CParticleElvilD::ptclModelData, CParticleTakiA::ptclModelData,
        CParticleShibukiA::ptclModelData, CParticleShibukiC::ptclModelData, CParticleJetimoA::ptclModelData,
        CParticleHoushiA::ptclModelData, CParticleBubbleA::ptclModelData, CParticleKazeA::ptclModelTable,
        CParticleAuraA::ptclModelData, CParticleOuguA::ptclModelData, CParticleBuppyB::ptclModelData,
        CParticleBuppyStoneA::ptclModelTable, CParticlePoolA::ptclModelData, CParticleShizukuA::ptclModelData,
        CParticleHamonB::ptclModelData, CObjItemptclB::ptclModelData, CObjShabonA::modelData);
  clear(CObjKiryuA::m_objw, CObjTakiA::m_instance, CObjShibukiBManager::m_instance, CObjShibukiC::m_instance,
        CObjHoushiA::m_objw, CObjBubbleAManager::m_instance, CObjAuraAManager::m_instance, CObjPoolA::m_instance,
        CObjShizukuA::m_instance, CObjHamonB::m_instance);
  CObjRainA::Initialize();
  clear(CObjCoreA::modelData);
  clear(flaerModelData, flaerModel, CObjFlaer::modelData, CDistortionContainer::m_instance);
}
