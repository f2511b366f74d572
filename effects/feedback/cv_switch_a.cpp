/*
 * Runs the glow of a switch as one effect object with a small pool of rings. The object's command
 * block is the shared state: OnMain fades its alpha and slows its growth speed, and the rings take
 * their sides, colour and strength from it. OnMain also starts new rings at growing intervals;
 * OnDrEff draws rings and flare once the clip box is found in view. cvSetSwitchA keeps the
 * caller's position pointer, which must stay valid until cvDeleteSwitchA, and the parent is the
 * key that call searches by.
 */
#include "effects/feedback/cv_switch_a.h"

#include <cstdio>
#include <cstring>
#include <new>

#include "effects/feedback/cv_sonic_a.h"
#include "effects/feedback/cvaddenv.h"
#include "effects/feedback/cvfbdraw.h"
#include "effects/feedback/cvfeedback.h"
#include "effects/feedback/cvptclpool.h"
#include "effects/feedback/cvsearch.h"
#include "effects/framework/cvflaer.h"
#include "effects/framework/cvsupport.h"
#include "system/debugtext.h"
#include "system/gamework.h"

CSonicModel* CParticleSwitchA::ptclModelData;
const CvUpdateRow<CObjSwitchA> CObjSwitchA::UpdateTable[CV_PHASES] = {
    &CObjParticle<CParticleSwitchA>::OnInit, &CObjSwitchA::OnMain, &CObjParticle<CParticleSwitchA>::OnDelete};

namespace {

constexpr float kPi = 3.141592f, kTwoPi = 6.283184f, kQuarter = 1.570796f;
constexpr float kAlpha = 64.0f, kZoomSpd = 5.0f, kZoomSpdEnd = 0.75f, kZoomDecay = 0.98f;
constexpr s16 kResetStep = 8;
constexpr float kInner = 0.25f;  // the band's width, as a part of the radius
constexpr float kLift = -20.0f;  // along the ring's normal, towards the camera
constexpr float kClip = 80.0f;
constexpr float kFlareScale = 40.0f, kFlarePriolity = -20.0f;
// In the GS's sixteenths of a pixel these limits span 768 by 352 pixels.
constexpr int kWinX0 = 0x6801, kWinX1 = 0x97ff, kWinY0 = 0x7501, kWinY1 = 0x8aff;

struct Kind {
  s16 loop;
  CIVector c0, c1;
};

// A value other than 24 or 25 gives the triangle. loop becomes the side count of
// CSonicModel::MakePacket, so it has to divide N_POINT.
const Kind& kind_of(int sw) {
  static const Kind kHex = {6, {128, 255, 128, 128}, {0, 255, 0, 128}};
  static const Kind kSquare = {4, {128, 128, 255, 128}, {0, 0, 255, 128}};
  static const Kind kTriangle = {3, {255, 192, 128, 128}, {128, 96, 0, 128}};
  return sw == 24 ? kHex : sw == 25 ? kSquare : kTriangle;
}

}  // namespace

// ---- A ring.

void CParticleSwitchA::Init(CCommand* cmd) {
  m_zoom = 0.0f;
  m_rot = cvRandf() * kTwoPi - kPi;
  // Copied at the start, so a ring already out keeps its pace while the command's speed falls for
  // later ones.
  m_zoomspd = cmd->m_zoomspd;
}

int CParticleSwitchA::Func(CCommand* cmd) {
  m_rot += 0.01f;
  // Keeps the angle between -pi and pi, the range the matrix rotation takes.
  if (m_rot > kPi) m_rot -= kTwoPi;
  m_zoom += m_zoomspd;
  // 0.0125 is 1 / FAR: at radius 40 with the effect's alpha at 64, the ring gets 32. The cast
  // drops the fraction, so a ring goes once its alpha is below 1, either by reaching FAR or
  // through the effect's own fade.
  m_alpha = static_cast<s16>((FAR - m_zoom) * 0.0125f * cmd->m_alpha);
  if (m_alpha < 1) Delete();
  return 1;
}

void CParticleSwitchA::MakeDrawEnv(CGifPacket* pp, MODEL* model) {
  cvAddRepeatEnv(pp, model->m_tex0, model->m_texid, 0);
}

int CParticleSwitchA::MakePacket(CCommand* cmd, MODEL* model, CGifPacket* pp) {
  float r[2];
  // The band scales with the ring: radius 40 gives edges at 30 and 40.
  CObjSonicA::Radii(m_zoom, m_zoom * kInner, r);
  CFMatrix lsm[2];
  alignas(16) FVECTOR lift = {0.0f, 0.0f, kLift, 0.0f};
  for (int i = 0; i < 2; ++i) {
    CFMatrix m;
    cvScaleMatrix(&m, r[i], r[i], r[i]);
    // The mesh lies flat, so the spin about Y has to come before the quarter turn about X that
    // stands it up; after that turn, Y would no longer be its normal.
    sceVu0RotMatrixY(m, m, m_rot);
    sceVu0RotMatrixX(m, m, kQuarter);
    sceVu0TransMatrix(m, m, lift);
    cvFacingMatrix(&lsm[i], cmd->m_posi.get(), m);
  }
  CIVector inner = cmd->m_color[1], outer = cmd->m_color[1];
  // Alpha 0 on the inner edge makes the band fade out towards the centre.
  inner.a = 0;
  outer.a = m_alpha;
  model->MakePacket(pp, lsm, &inner, &outer, cmd->m_loop, 0);
  return 1;
}

// ---- The effect.

void CObjSwitchA::OnMain(_objwork* objw) {
  std::memcpy(objw->posi, m_command.m_posi.get(), 3 * sizeof(float));
  CParticleSwitchA::CCommand& c = m_command;
  c.m_alpha -= c.m_dalpha;
  c.m_color[0].a = c.m_color[1].a = static_cast<int>(c.m_alpha);
  // With a life of 32 the fall is 2, and alpha reaches 0 on the 32nd update. With a fall of 0 this
  // is never true, and the glow stays until cvDeleteSwitchA.
  if (c.m_alpha < c.m_dalpha) objw->bun0 = 2;
  // The speed passes below 0.75 after 94 updates, which also stops the interval from growing:
  // m_reset ends at 1 + 94 * 8 = 753.
  if (c.m_zoomspd > kZoomSpdEnd) {
    c.m_zoomspd *= kZoomDecay;
    m_reset = static_cast<s16>(m_reset + kResetStep);
  }
  m_count = static_cast<s16>(m_count - 1);
  if (m_count < 0) {
    // The shift turns sixteenths into whole updates: 753 gives 47, so late rings start 48 updates
    // apart. If Search yields no ring, this one is skipped and the count runs on.
    m_count = static_cast<s16>(m_reset >> 4);
    if (CParticleSwitchA* p = Search()) p->Init(&c);
  }
  Pass();
}

bool CObjSwitchA::Visible(const _objwork* objw) const {
  const CClipBox& box = m_clipbox;
  if (!box.Enable()) return true;
  const float* at = objw->posi;
  const float* cam = GameGbl.cam.posi;
  bool inside = true;
  for (int k = 0; k < 3; ++k) {
    const float c = cam[k] - at[k];
    inside = inside && c > box.m_min[k] && c < box.m_max[k];
  }
  // With the camera inside the box, its corners may all lie off the picture, so this case is
  // settled before they are projected.
  if (inside) return true;
  // The corners, at full size and then drawn in a step each level.
  const int levels = box.m_level > 0 ? box.m_level : 1;
  for (int l = 0; l < levels; ++l) {
    // One level tests the full size alone; four would test 1, 0.75, 0.5 and 0.25. The bits of n
    // pick max or min per axis, so n = 5 is max x, min y, max z.
    const float s = static_cast<float>(levels - l) / static_cast<float>(levels);
    for (int n = 0; n < 8; ++n) {
      alignas(16) float p[4] = {at[0] + s * (n & 1 ? box.m_max.x : box.m_min.x),
                                at[1] + s * (n & 2 ? box.m_max.y : box.m_min.y),
                                at[2] + s * (n & 4 ? box.m_max.z : box.m_min.z), 1.0f};
      alignas(16) int v[4];
      cvRotTransPers(v, GameGbl.wsm, p);
      // A w of 0 or less is behind the camera, where x and y mean nothing.
      if (v[3] > 0 && v[0] >= kWinX0 && v[0] <= kWinX1 && v[1] >= kWinY0 && v[1] <= kWinY1) return true;
    }
  }
  return false;
}

void CObjSwitchA::OnDrEff(_objwork* objw) {
  m_clip = Visible(objw);
  if (!m_clip) return;
  if (CParticleSwitchA::ptclModelData) cvDrawParticles(this, CParticleSwitchA::ptclModelData);
  CObjFlaer::OnDrEff(reinterpret_cast<CFVector*>(objw->posi), kFlareScale, &m_command.m_color[0], &m_command.m_color[1],
                     kFlarePriolity);
}

// ---- Entry points.

void cvSetSwitchA(OBJWORK* parent, float* posi, int sw, int life) {
  _objwork* objw;
  CObjSwitchA* obj;
  if (!CObjectManager<CObjSwitchA, CGlobalContainer>::Build(objw, obj, parent->posi)) return;
  new (obj) CObjSwitchA;
  CObjectManager<CObjSwitchA, CGlobalContainer>::SetDrEff(objw);
  const Kind& k = kind_of(sw);
  CParticleSwitchA::CCommand& c = obj->m_command;
  c.m_parent = parent;
  c.m_posi = posi;
  c.m_color[0] = k.c0;
  c.m_color[1] = k.c1;
  c.m_loop = k.loop;
  c.m_zoomspd = kZoomSpd;
  c.m_alpha = kAlpha;
  c.m_dalpha = life != 0 ? kAlpha / static_cast<float>(life) : 0.0f;
  // A count of 0 falls below 0 on the first update, so the first ring starts at once.
  obj->m_count = 0;
  obj->m_reset = 1;
  if (!cvReserveParticles(objw, obj, CObjSwitchA::N_ALLOC, CObjSwitchA::N_SUB)) return;
  CClipBox& box = obj->m_clipbox;
  box.SetMin(-kClip, -kClip, -kClip);
  box.SetMax(kClip, kClip, kClip);
  box.SetEnable(1);
  box.m_level = 1;
  box.SetLwm(nullptr);
}

void cvDeleteSwitchA(OBJWORK* parent, int life) {
  _objwork* objw;
  CObjSwitchA* obj;
  if (!cvSearchObjwork<CObjSwitchA, _objwork*>(objw, obj, parent)) {
    if (fontDispID == 5) std::printf("Can't delete SwitchA\n");
    return;
  }
  if (life < 1) {
    cvRemoveParticles(objw, obj);
    return;
  }
  // The switch may free what the position points into right after this
  // call: the fade goes on at a copy kept in the record.
  std::memcpy(objw->posi, obj->m_command.m_posi.get(), 3 * sizeof(float));
  obj->m_command.m_posi = objw->posi;
  // Dividing the alpha left, not the starting one, lets the fade begin without a jump: 64 over a
  // life of 16 falls by 4 an update.
  obj->m_command.m_dalpha = obj->m_command.m_alpha / static_cast<float>(life);
}
