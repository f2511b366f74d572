/*
 * Turns an explosion number into a group of effects started over a few frames. cvSetExplosion
 * allocates a preset, fill writes its blast offsets and spark values, and claim hands it to an
 * object record whose reg0 counts the frames. ObjMain reads that count to choose what to start,
 * and in the end frees both the preset and the record. The thunder strike takes none of this path:
 * its bolt and fire are started directly.
 */
#include "effects/fire/cvexpcnta.h"

#include <cstring>

#include "effects/environment/cvlightninga.h"
#include "effects/feedback/cv_sonic_a.h"
#include "effects/fire/cvcorea.h"
#include "effects/fire/cvfire.h"
#include "effects/fire/cvproc.h"
#include "effects/framework/cvobject.h"
#include "effects/framework/cvsupport.h"
#include "system/gamework.h"
#include "system/memory.h"

namespace {

struct Preset {
  int num;
  float at[5][3];
  s16 n[5];
};
// Presets 0 to 2; preset 1 fills five sub-blasts but runs three.
constexpr Preset kPreset[3] = {
    {5, {{-5, 44, 56}, {9, 244, 0}, {14, 284, 100}, {10, 500, -50}, {-180, -22, 27}}, {32, 16, 24, 16, 8}},
    {3, {{-22, -125, 142}, {-60, -30, -300}, {170, -50, 67}, {-23, -205, 2}, {-75, -81, -100}}, {12, 16, 8, 16, 8}},
    {5, {{285, 41, 364}, {294, -130, 128}, {387, 34, 278}, {178, -110, 270}, {72, -14, 88}}, {32, 16, 24, 16, 8}},
};
constexpr int kRandomBlasts = 3;
constexpr s16 kRandomNum = 8;
constexpr float kArea = 160.0f;
constexpr float kSpread = 300.0f;

alignas(16) constexpr float kStrikeTop[4] = {-1294.88f, -994.0f, 1611.36f, 1.0f};
alignas(16) constexpr float kStrikeFoot[4] = {-1294.88f, -294.0f, 1611.36f, 1.0f};

// Clearing first leaves every entry that no branch writes at zero. Preset 1 copies five offsets
// but sets m_expnum to 3, so its last two entries get no area and ObjMain's loop does not reach
// them.
void fill(EXP_DATA* d, int exp_id) {
  std::memset(static_cast<void*>(d), 0, sizeof *d);
  if (exp_id >= 0 && exp_id < 3) {
    const Preset& p = kPreset[exp_id];
    for (int i = 0; i < 5; ++i) {
      d->m_exp[i].m_posi.Set(p.at[i][0], p.at[i][1], p.at[i][2], 1.0f);
      d->m_exp[i].m_num = p.n[i];
    }
    d->m_expnum = static_cast<s16>(p.num);
  } else {
    for (int i = 0; i < kRandomBlasts; ++i) {
      // With a random value from 0 to 1 the offset is centred on the point: 0.25 * 300 - 150 gives
      // -75.
      const float x = cvRandf() * kSpread - kSpread * 0.5f;
      const float y = cvRandf() * kSpread - kSpread * 0.5f;
      const float z = cvRandf() * kSpread - kSpread * 0.5f;
      d->m_exp[i].m_posi.Set(x, y, z, 1.0f);
      d->m_exp[i].m_num = kRandomNum;
    }
    d->m_expnum = kRandomBlasts;
  }
  for (int i = 0; i < d->m_expnum; ++i) d->m_exp[i].m_area = kArea;
  EXP_DATA_SPARC& s = d->m_sparc[0];
  s.m_color.Set(128, 32, 0, 128);
  s.m_gravity = 0.2f;
  s.m_num = 32;
  s.m_alpha = 1;
}

// On false the caller still owns data; on true it belongs to the record and ObjMain deletes it.
bool claim(float* vf, EXP_DATA* data) {
  _objwork* objw = SearchOBJWORK(SysGbl.objwork, SysGbl.n_objw);
  if (objw == nullptr) return false;
  cvProcBind(objw, cvexpcnta::STAT1, 1, data, vf, true);  // no init phase
  objw->reg0 = 0;
  return true;
}

void ObjInit(_objwork*) {}
void ObjDelete(_objwork*) {}

// The count goes up last, so the first call sees 0, the ninth starts the ring and the seventeenth
// frees everything. That last branch has to return at once, because d and the record are given up
// there.
void ObjMain(_objwork* objw) {
  const int n = objw->reg0;
  auto* d = static_cast<EXP_DATA*>(objw->Work.get());
  if (n == cvexpcnta::END_FRAME) {
    Delete(Heap(), d);
    cvEraseObjwork(objw);
    return;
  }
  if (n == cvexpcnta::RING_FRAME) cvSetSonicA(objw->posi);
  if (n == 0) {
    cvSetCoreA(objw->posi);
    EXP_DATA_SPARC& s = d->m_sparc[0];
    // One call makes at most 32 sparks, so two calls give 64.
    for (int i = 0; i < 2; ++i) cvSetSparcA(objw->posi, s.m_num, s.m_alpha, &s.m_color, s.m_gravity);
    for (int i = 0; i < d->m_expnum; ++i) {
      const EXP_DATA_EXP00& e = d->m_exp[i];
      alignas(16) float p[4] = {objw->posi[0] + e.m_posi.x, objw->posi[1] + e.m_posi.y, objw->posi[2] + e.m_posi.z,
                                1.0f};
      cvSetExp00(p, e.m_area, e.m_num);
    }
  }
  objw->reg0 = n + 1;
}

const CvPhaseTable ObjFuncTbl = {ObjInit, ObjMain, ObjDelete, nullptr};

}  // namespace

void cvSetExpcntA(float* vf, EXP_DATA* objw2) { claim(vf, objw2); }

void cvObjExpcntA(_objwork* objw) { cvProcDispatch(ObjFuncTbl, objw); }

// pos is not read for a strike, which has fixed points.
void cvSetExplosion(int type, float* pos) {
  if (type == cvexpcnta::STRIKE) {
    // Without a storm in the area there is no bolt; the fire still burns.
    if (CObjLightningA* storm = CObjLightningA::m_instance) {
      CFVector top, foot;
      top.Set(kStrikeTop[0], kStrikeTop[1], kStrikeTop[2], kStrikeTop[3]);
      foot.Set(kStrikeFoot[0], kStrikeFoot[1], kStrikeFoot[2], kStrikeFoot[3]);
      storm->Create(top, foot);
    }
    alignas(16) float foot[4] = {kStrikeFoot[0], kStrikeFoot[1], kStrikeFoot[2], kStrikeFoot[3]};
    cvSetFireB(foot);
    return;
  }
  const u32 mem = getmem(sizeof(EXP_DATA));
  if (cvMemFailed(mem)) return;
  auto* data = ee_ptr<EXP_DATA>(mem);
  fill(data, type);
  // A controller that cannot start gives its preset back.
  if (!claim(pos, data)) freemem(data);
}
