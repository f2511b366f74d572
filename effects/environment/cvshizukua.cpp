/*
 * Runs a pool of falling drops and turns each landing into other effects. OnMain counts down to
 * the next random drop, hands its start to Spawn and then updates the pool through Pass. Func
 * moves a drop and tests the stretch it just covered against the hero's plane, the pool patches
 * and the ground, in that order, and the first hit deletes it. The drop's speed at that moment
 * sets how strong the splash is.
 */
#include "effects/environment/cvshizukua.h"

#include "effects/environment/cvenvobj.h"
#include "effects/environment/cvhamonb.h"
#include "effects/environment/cvpoola.h"
#include "effects/environment/cvshibukic.h"
#include "effects/feedback/cvfbdraw.h"
#include "effects/feedback/cvptcldraw.h"
#include "effects/framework/cvsupport.h"
#include "system/gamework.h"
#include "world/k_math.h"
#include "world/raycrs.h"

CBillBoard* CParticleShizukuA::ptclModelData;
CObjShizukuA* CObjShizukuA::m_instance;
_objwork* CObjShizukuA::m_objw;
const CvUpdateRow<CObjShizukuA> CObjShizukuA::UpdateTable[CV_PHASES] = {
    &CObjParticle<CParticleShizukuA>::OnInit, &CObjShizukuA::OnMain, &CObjParticle<CParticleShizukuA>::OnDelete};

namespace {

constexpr int kGrey = 128;
constexpr int kAlpha = 64;
constexpr float kHigh = 300.0f;       // above the camera
constexpr float kOverHero = 47.5f;    // the hero's plane, above its position
constexpr float kHeroReach = 20.0f;   // around the hero on that plane
constexpr float kPoolMargin = 15.0f;  // splashes this far past a patch's half side
constexpr float kSplashArea = 5.0f;
constexpr float kSplashSpeed = 0.065f;
constexpr float kSide = 20.0f;  // of the drawn drop
constexpr int kRippleTop = 192;
constexpr u64 kBlend = 0x44;                                           // (Cs - Cd) As + Cd
constexpr u64 kColourOnly = 0x73001;                                   // alpha test NEVER keeping colour; Z GREATER
constexpr long kDripSe[2] = {0x0000025802A09903, 0x0000025802A09902};  // by the draw's low bit

}  // namespace

int CParticleShizukuA::Func(CCommand* cmd) {
  const CFVector p0 = m_posi;
  const float v = m_speed;
  m_speed = v + GRAV;
  m_posi.y += v;
  const CFVector p1 = m_posi;
  // Gaining 0.25 a frame from rest, a drop that hits nothing passes 120 on its 481st update, after
  // falling 28860.
  if (m_speed > SPEED_MAX) Delete();

  _objwork* hero = cvGetPirwen();
  cmd->m_pirwen = hero;
  CFVector x;
  if (hero != nullptr) {
    CFVector h, plane;
    h.Set(hero->posi[0], hero->posi[1] - kOverHero, hero->posi[2], 1.0f);
    // A level plane facing up, since -y is up here: with the hero at y 100 it lies at y 52.5.
    plane.Set(0.0f, -1.0f, 0.0f, h.y);
    if (cvEnvCross(p0, p1, plane, &x) && cvEnvDistance(h, x) < kHeroReach) {
      Splash(x, kSplashArea);
      CFVector at;
      at.Set(hero->posi[0], hero->posi[1], hero->posi[2], hero->posi[3]);
      Se(at);
      Delete();
      return 1;
    }
  }

  if (CObjPoolA* pool = CObjPoolA::Live(CObjPoolA::m_instance)) {
    for (CParticlePoolA* q = pool->Begin(); q; q = pool->Next(q)) {
      if (!cvEnvCross(p0, p1, q->m_param.m_plane, &x)) continue;
      const float d = cvEnvDistance(x, q->m_center), half = q->m_scale * 0.5f;
      // A patch of scale 30 has a half side of 15: a drop 10 from its centre splashes and ripples,
      // one 20 away only splashes, and one 30 away passes on to the next patch.
      if (d >= half + kPoolMargin) continue;
      Splash(x, kSplashArea);
      if (d < half) {
        // The patch's opacity, not its stored alpha, sets the ripple's.
        CFVector n = q->m_param.m_plane;
        // The more opaque the patch, the weaker the ripple.
        cvSetHamonB(x, n, kRippleTop - (q->m_alpha >> CParticlePoolA::ALPHA_SHIFT));
      }
      Se(x);
      Delete();
      return 1;
    }
  }

  CFVector a = p0, b = p1;
  u32 attr = 0;
  alignas(16) FVECTOR nrm = {0.0f, 0.0f, 0.0f, 0.0f};
  const float dist = RayCrsJudgzNLcol(a, b, &attr, nrm);
  if (dist < RAYCRS_NO_HIT) {
    CFVector g = p0;
    // The drop falls straight down, so the distance along its path can be added to y directly.
    g.y += dist;
    g.w = 1.0f;
    Splash(g, 0.0f);
    // The puddle is given the ground's normal reversed, all four components.
    alignas(16) float under[4] = {-nrm[0], -nrm[1], -nrm[2], -nrm[3]};
    cvSetPoolA(g, under, POOL_SCALE, ALPHA_SPEED, 0);
    Se(g);
    Delete();
  }
  return 1;
}

void CParticleShizukuA::Splash(CFVector& x, float area) {
  // At speed 20 this asks for 40 droplets with speed 1.3, which cvSetShibukiC squares to 1.69.
  // Below speed 0.5 the count truncates to 0 and nothing splashes.
  cvSetShibukiC(&x, area, m_speed * kSplashSpeed, static_cast<int>(2.0f * m_speed));
}

void CParticleShizukuA::Se(CVector<float>& pos) { CSound::On(kDripSe[cvRandStep() & 1], pos, 0); }

void CParticleShizukuA::MakeDrawEnv(CGifPacket* pp, CBillBoard* model) {
  cvEnvDrawEnv(pp, kBlend, kColourOnly, model->m_texid, 1);
}

int CParticleShizukuA::MakePacket(CCommand* cmd, CBillBoard* model, CGifPacket* pp) {
  CIVector c = cmd->m_color;
  c.a = m_alpha;
  CFMatrix m;
  cvScaleMatrix(&m, kSide, kSide, kSide);
  cvFacingMatrix(&m, m_posi, m);
  return cvEnvQuad(pp, model, m, c);
}

CObjShizukuA* CObjShizukuA::Instance() { return cvSingleton(m_instance, m_objw); }

bool CObjShizukuA::Init() {
  m_command.m_color.Set(kGrey, kGrey, kGrey, kAlpha);
  m_count = 0;
  m_clipbox.m_enable = 0;
  return cvEnvReset(this, N_ALLOC, N_ALLOC);
}

void CObjShizukuA::Spawn(const CFVector& pos) {
  CParticleShizukuA* p = Search();
  if (p == nullptr) return;
  m_command.m_posi = pos;
  p->m_posi = pos;
  p->m_speed = 0.0f;
  // With the colour's alpha at 64, drops get 32 to 63. The test on half avoids a remainder by zero
  // when that alpha is below 2.
  const int half = m_command.m_color.a / 2;
  p->m_alpha = static_cast<s16>(half > 0 ? half + cvRandStep() % half : 0);
}

void CObjShizukuA::OnMain(_objwork*) {
  m_count = static_cast<s16>(m_count - 1);
  if (m_count < 0) {
    // The count has to pass below zero, so values of 30 to 119 put 31 to 120 frames between drops.
    m_count = static_cast<s16>(30 + cvRandStep() % 90);
    const int r = cvRandStep() & 0xff;
    const FVECTOR& cam = GameGbl.cam.posi;
    _objwork* hero = cvGetPirwen();
    const float hx = hero ? hero->posi[0] : cam[0], hz = hero ? hero->posi[2] : cam[2];
    CFVector at;
    // 12 of 256 draws fall right over the hero, 88 land at 0.9 to 1.1 times the hero's distance
    // from the camera, and the other 156 at 0.5 to 2 times it. Without a hero the distance is 0,
    // so drops start straight above the camera.
    if (r < 12) {
      at.Set(hx, cam[1] - kHigh, hz, 1.0f);
    } else {
      const float dx = hx - cam[0], dz = hz - cam[2];
      float l = _sqrt(dx * dx + dz * dz);
      if (r < 100)
        l *= 0.9f + cvRandf() * (1.1f - 0.9f);
      else
        l *= 0.5f + cvRandf() * 1.5f;
      // The direction is the negated camera yaw, give or take 0.47 radians (27 degrees).
      const float a = -GameGbl.cam.ang[1] + cvRandf() * 0.9424776f - 0.4712388f;
      at.Set(cam[0] + l * _sin(a), cam[1] - kHigh, cam[2] + l * _cos(a), cam[3]);
    }
    Spawn(at);
  }
  Pass();
}

void CObjShizukuA::OnDrEff(_objwork*) {
  if (CParticleShizukuA::ptclModelData != nullptr) cvDrawParticles(this, CParticleShizukuA::ptclModelData);
}

void cvSetShizukuA(CVector<float>& pos) {
  // Making the record here also starts the random drops, because OnMain then runs on it.
  if (CObjShizukuA* obj = CObjShizukuA::Instance()) obj->Spawn(pos);
}
