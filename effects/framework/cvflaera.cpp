/*
 * Drives a flare by a signed alpha step: while it is positive the running update only brightens
 * the disc, and afterwards it changes the radius and sheds three sparkles a call. Finishing is set
 * off from outside, by a new step and bun0 2, and ends with the object freeing itself and its
 * record. Both starters share one build routine and differ only in their FLAERSET.
 */
#include "effects/framework/cvflaera.h"

#include <cstring>

#include "effects/feedback/cvfeedback.h"
#include "effects/framework/cvflaer.h"
#include "effects/framework/cvsupport.h"

const CvUpdateRow<CObjFlaerA> CObjFlaerA::UpdateTable[CV_PHASES] = {&CObjFlaerA::OnInit, &CObjFlaerA::OnMain,
                                                                    &CObjFlaerA::OnDelete};

namespace {

struct FLAERSET {
  float scale;
  float zoom_run, zoom_finish;
  s16 alpha_speed;
};
constexpr FLAERSET kFlaerA = {180.0f, -4.0f, -0.025f, 3};
constexpr FLAERSET kFlaerB = {15.0f, 0.0f, 2.0f, 32};

// The sparkles' colour number and size factor.
constexpr int kSparkColor = 16;
constexpr float kSparkZoom = 8.0f;

_objwork* set_flaer(float* posi, const FLAERSET& set) {
  _objwork* objw;
  CObjFlaerA* obj;
  if (!CObjFlaerAManager::Build(objw, obj, posi)) return nullptr;
  CObjFlaerAManager::SetDrEff(objw);
  obj->m_color[0].Set(192, 224, 255, 0);
  obj->m_color[1].Set(32, 96, 128, 0);
  obj->m_scale = set.scale;
  obj->m_zoom_speed[0] = set.zoom_run;
  obj->m_zoom_speed[1] = set.zoom_finish;
  obj->m_alpha_speed = set.alpha_speed;
  return objw;
}

bool is_flaer(const _objwork* objw) {
  return objw && objw->stat0 == CV_EFFECT_FAMILY && objw->stat1 == CObjFlaerA::STAT1 && objw->Work;
}

// A step of the effects' generator spread over -0.3 .. 0.3.
float spark_speed() { return cvRandf() * 0.6f - 0.3f; }

}  // namespace

void CObjFlaerA::OnInit(_objwork* objw) { objw->bun0 = 1; }

void CObjFlaerA::OnMain(_objwork* objw) {
  m_color[0].a += m_alpha_speed;
  if (m_alpha_speed > 0) {
    // From alpha 0, step 3 gives 255 on call 85 and is clamped on call 86; step 32 is clamped on
    // call 8.
    if (m_color[0].a >= 256) {
      m_color[0].a = 255;
      m_alpha_speed = 0;
    }
    return;
  }
  // The test precedes the step: 180 falls by 4 for 42 calls and rests at 12, while a start at 15
  // never moves.
  if (m_scale > SCALE_MIN) m_scale += m_zoom_speed[0];
  for (int i = 0; i < 3; ++i) {
    CFVector speed;
    speed.x = spark_speed();
    speed.y = spark_speed();
    speed.z = spark_speed();
    speed.w = 0.0f;
    cvSetItemptclA3(objw->posi, m_scale * 0.125f, kSparkColor, speed, kSparkZoom);
  }
  if (m_color[0].a < 192) {
    m_color[0].a = 192;
    m_alpha_speed = 0;
  }
}

void CObjFlaerA::OnDelete(_objwork* objw) {
  if (m_scale < SCALE_MAX) m_scale += m_zoom_speed[1];
  m_color[0].a += m_alpha_speed;
  // Alpha 0 still lives: from 255 at -2 a call, the 128th call gives -1 and ends the flare.
  if (m_color[0].a >= 0) return;
  m_color[0].a = 0;
  m_alpha_speed = 0;
  // The object is gone after this, so its fields are written before and only the record is touched
  // after.
  Delete(Heap(), this);
  cvEraseObjwork(objw);
}

void CObjFlaerA::OnDrEff(_objwork* objw) {
  CFVector at;
  std::memcpy(&at, objw->posi, sizeof at);
  at.w = 1.0f;
  CObjFlaer::OnDrEff(&at, m_scale, &m_color[0], &m_color[1], PRIOLITY);
}

_objwork* cvSetFlaerA(float* posi) { return set_flaer(posi, kFlaerA); }
_objwork* cvSetFlaerB(float* posi) { return set_flaer(posi, kFlaerB); }

void cvDeleteFlaerA(_objwork* objw, int alpha_speed) {
  if (!is_flaer(objw)) return;
  static_cast<CObjFlaerA*>(objw->Work.get())->m_alpha_speed = static_cast<s16>(alpha_speed);
  objw->bun0 = 2;
}

void cvLocateFlaerA(_objwork* objw, float* vf) {
  if (!is_flaer(objw) || vf == nullptr) return;
  std::memcpy(objw->posi, vf, sizeof(FVECTOR));
}
