/*
 * Runs two bursts of six textured quads, one circling and shrinking into a moving enemy, the other
 * flying apart, and starts each together with a ring and stars. An entry point claims a record and
 * an object, OnInit sets the pieces on a circle, and OnMain then either steps the orbit or turns
 * the circle into flight speeds once and steps the flight. Both kinds share the particle class,
 * its drawing and one model, and nothing is drawn until Initialize has set that model up.
 */
#include "effects/feedback/cv_eb_mono_a.h"

#include <bit>
#include <cstdio>
#include <cstring>
#include <new>

#include "effects/environment/cvenv.h"
#include "effects/feedback/cv_enemywave_a.h"
#include "effects/feedback/cv_itemptcl_a.h"
#include "effects/feedback/cv_kazedama_b.h"
#include "effects/feedback/cvfbdraw.h"
#include "effects/feedback/cvfeedback.h"
#include "effects/feedback/cvptcldraw.h"
#include "effects/framework/cvsupport.h"
#include "effects/framework/cvtexmanager.h"
#include "platform/graph/gstypes.h"
#include "render/gspacket.h"
#include "system/debugtext.h"
#include "system/gamework.h"
#include "system/memory.h"
#include "world/k_math.h"

CParticleEbMonoA::CModel* CParticleEbMonoA::ptclModelData;
const CvUpdateRow<CObjEbMonoA> CObjEbMonoA::UpdateTable[CV_PHASES] = {&CObjEbMonoA::OnInit, &CObjEbMonoA::OnMain,
                                                                      &CObjParticle<CParticleEbMonoA>::OnDelete};
const CvUpdateRow<CObjEcMonoA> CObjEcMonoA::UpdateTable[CV_PHASES] = {&CObjEbMonoA::OnInit, &CObjEcMonoA::OnMain,
                                                                      &CObjParticle<CParticleEbMonoA>::OnDelete};

namespace {

constexpr int kSlots[6] = {6, 5, 7, 8, 9, 10};
constexpr float kPi = 3.141592f, kTwoPi = 6.283184f, kSixth = 1.047197f;
constexpr float kRadius = 60.0f, kRadiusSpread = 18.0f;
constexpr float kRotX = 1.570796f;
constexpr float kOrbitStep = 0.18f;
constexpr float kScaleMin = 0.7f, kScaleMax = 1.3f, kDScale = 0.09f;
constexpr float kShrink = 0.025f;
constexpr float kQuad = 28.0f;
constexpr float kFlightSpread = 0.04f, kGravity = 0.5f;
constexpr int kSparkleMask = 16;
constexpr int kBreakFade = 4, kCatchFade = 8;
constexpr int kCatchStars = 32, kBreakStars = 64;
constexpr float kCatchStarSpeed = 4.0f, kBreakStarSpeed = 6.0f;
constexpr u64 kPrimQuad = 0x254;  // triangle strip, textured, alpha blending, ST, context 2

// The translation part of m set to the point v (its w not used).
void translate_to(CFMatrix* m, const CFVector& v) {
  alignas(16) FVECTOR t = {v.x, v.y, v.z, 0.0f};
  sceVu0TransMatrix(*m, *m, t);
}

// Claims a record and the object, sets the command up and reserves the
// block of six; null (with nothing left claimed) when any of it fails.
template <class S>
S* start_debris(float* vf, int fade, float scale) {
  _objwork* objw;
  S* obj;
  if (!CObjectManager<S, CGlobalContainer>::Build(objw, obj, vf)) return nullptr;
  new (obj) S;
  CObjectManager<S, CGlobalContainer>::SetDrEff(objw);
  CParticleEbMonoA::CCommand& c = obj->m_command;
  std::memcpy(&c.m_posi, vf, sizeof c.m_posi);
  // Init later overwrites m_posi with each piece's offset, so the centre has to be kept here for
  // Init2 to start the flight from.
  c.m_org = c.m_posi;
  c.m_color.Set(128, 128, 128, 128);
  c.m_dcolor.Set(0, 0, 0, fade);
  c.m_scale = scale;
  c.m_rot = 0.0f;
  sceVu0UnitMatrix(c.m_lwm);
  obj->m_count = 0;
  obj->Reset(CObjEbMonoA::N_ALLOC, CObjEbMonoA::N_ALLOC);
  obj->m_clipbox.m_enable = 0;
  const auto* first = obj->m_objlist.first();
  if (first == obj->m_objlist.sentinel() || !first->m_param.m_begin) {
    obj->Release(objw);
    return nullptr;
  }
  return obj;
}

}  // namespace

void CParticleEbMonoA::Initialize() {
  ptclModelData = ee_ptr<CModel>(getBuff(1, sizeof(CModel), nullptr, nullptr));
  for (int k = 0; k < 6; ++k) ptclModelData->tbl[k].Init(kSlots[k], 1.0f);
}

void CParticleEbMonoA::Init(CCommand* cmd, float angle) {
  const float radius = kRadius + kRadiusSpread * cvRandf();
  cmd->m_posi.Set(_cos(angle) * radius, _sin(angle) * radius, 0.0f, 1.0f);
  m_posi = cmd->m_posi;
  m_rotx = kRotX;
  m_rot = 0.0f;
  m_rotz = 1.2f * cvRandf() - 0.6f;
  m_type = static_cast<u8>(cvRandStep() % 6);
  // Alpha is kept times 128 so that slow fades stay exact in an s16: 128 becomes 16384 and a fade
  // of 4 becomes 512 a frame. MakePacket shifts it back by 7.
  m_alpha = static_cast<s16>(cmd->m_color.a * 128);
  m_dalpha = static_cast<s16>(cmd->m_dcolor.w * 128);
  m_scale = 0.6f * cvRandf() + 0.7f;
  m_dscale = kDScale;
  sceVu0UnitMatrix(m_rmat);
}

int CParticleEbMonoA::Func(CCommand*) {
  m_scale += m_dscale;
  // The step that passes a limit is kept and only the direction flips, so the next step comes back
  // inside: 1.28 goes to 1.37, then to 1.28 again.
  if (m_scale < kScaleMin || m_scale > kScaleMax) m_dscale = -m_dscale;
  m_rot += kOrbitStep;
  if (m_rot > kPi) m_rot -= kTwoPi;
  sceVu0UnitMatrix(m_rmat);
  // The order matters: the first turn carries the piece round its circle in the XY plane, the
  // quarter turn about X lays that circle flat, and the last tilts it by up to 0.6 radians.
  sceVu0RotMatrixZ(m_rmat, m_rmat, m_rot);
  sceVu0RotMatrixX(m_rmat, m_rmat, m_rotx);
  sceVu0RotMatrixZ(m_rmat, m_rmat, m_rotz);
  return 1;
}

void CParticleEbMonoA::Init2(CCommand* cmd) {
  const float r = cvRandf();
  // The orbit offset gives the outward direction, so it must be read before m_posi becomes the
  // centre. An offset of 60 gives 2.4 a frame, and its y feeds the z speed because the circle lies
  // flat. Negative y is up, and gravity wears the launch speed of 2.1 to 7 down.
  m_speed.Set(m_posi.x * kFlightSpread, -4.9f * r - 2.1f, m_posi.y * kFlightSpread, 0.0f);
  m_posi = cmd->m_org;
  sceVu0UnitMatrix(m_rmat);
}

int CParticleEbMonoA::Func2(CCommand*) {
  for (int i = 0; i < 4; ++i) m_posi[i] += m_speed[i];
  m_speed.y += kGravity;
  m_alpha = static_cast<s16>(m_alpha - m_dalpha);
  // From 16384 in steps of 512, the 32nd step reaches 0 and deletes the piece. Testing against the
  // step instead of 0 keeps alpha from going negative.
  if (m_alpha < m_dalpha) Delete();
  return 1;
}

void CParticleEbMonoA::MakeDrawEnv(CGifPacket* pp, CModel*) {
  pp->Add(SCE_GS_ALPHA_2, 0x48);         // additive
  pp->Add(SCE_GS_ZBUF_2, 0x10a00008cu);  // Z writes masked
  pp->Add(SCE_GS_TEST_2, 0x73001);       // alpha test NEVER keeping colour only; Z GREATER
  pp->Add(SCE_GS_TEX1_2, 0x60);
  pp->Terminate(gspk::GIF_AD, 1, 0);
}

int CParticleEbMonoA::MakePacket(CCommand* cmd, CModel* model, CGifPacket* pp) {
  const CBillBoard& q = model->tbl[m_type % 6];
  auto tex0 = std::bit_cast<sceGsTex0>(q.m_tex0);
  tex0.TCC = 0;
  tex0.TFX = 0;
  tex0.CSM = 0;
  tex0.CSA = 1;
  tex0.CLD = 1;
  pp->Add(SCE_GS_TEX0_2, gspk::reg(tex0));
  pp->Add(SCE_GS_CLAMP_2, CTexManager::Instance()->RegionClamp(q.m_texid));
  pp->Terminate(gspk::GIF_AD, 1, 0);

  CIVector color = cmd->m_color;
  color.a = m_alpha >> 7;
  CFMatrix m;
  sceVu0MulMatrix(m, cmd->m_lwm, m_rmat);
  CFVector w;
  sceVu0ApplyMatrix(w, m, m_posi);
  // The orbit matrix has done its work once w is known, and m now shapes the quad. Width and
  // height change inversely: at 0.7 it is 19.6 wide and 40 high. The break pieces never run Func,
  // so they keep their first size.
  cvScaleMatrix(&m, kQuad * m_scale, kQuad / m_scale, 1.0f);
  sceVu0RotMatrixZ(m, m, m_rot);
  cvFacingMatrix(&m, w, m);

  // A corner out of range, or no corner on screen, rewinds to here, so no half-written strip is
  // left; the texture registers before it stay.
  const auto mark = pp->m_end;
  bool on_screen = false;
  for (int i = 0; i < 4; ++i) {
    CIVector v;
    cvVu0RotTransPers(v, m, const_cast<CFVector&>(q.m_point[i]), 0);
    if (!cvInRange(v)) {
      pp->m_end = mark;
      return 0;
    }
    on_screen = on_screen || cvOnScreen(v);
    const CFVector& t = q.m_texel[i];
    pp->Put(gspk::fbits(t.s), gspk::fbits(t.t), gspk::fbits(t.q), 0);
    cvPutColor(pp, color);
    cvPutXyz(pp, v, true);
  }
  if (!on_screen) {
    pp->m_end = mark;
    return 0;
  }
  pp->Terminate(SCE_GS_ST | SCE_GS_RGBAQ << 4 | SCE_GS_XYZ2 << 8, 3, kPrimQuad);
  return 1;
}

void CObjEbMonoA::Release(_objwork* objw) {
  free();
  Delete(Heap(), this);
  cvEraseObjwork(objw);
}

void CObjEbMonoA::OnInit(_objwork* objw) {
  // The six angles from -pi on; a seventh step would find the block full.
  for (float a = -kPi; a < kPi; a += kSixth) {
    CParticleEbMonoA* p = Search();
    // Six steps of 1.047197 end about 0.000002 short of kPi, so the loop can come round a seventh
    // time. Search then has no free slot, and the null test ends it harmlessly.
    if (p) p->Init(&m_command, a);
  }
  objw->bun0 = 1;
}

void CObjEbMonoA::OnMain(_objwork* objw) {
  m_count += 1;
  if (m_count == 1) {
    for (CParticleEbMonoA* p = Begin(); p; p = Next(p)) p->Init2(&m_command);
    sceVu0UnitMatrix(m_command.m_lwm);
    return;
  }
  int live = 0;
  for (CParticleEbMonoA* p = Begin(); p; p = Next(p)) {
    ++live;
    p->Func2(&m_command);
  }
  // Pieces are counted before they step, so those deleted in this pass still count. The flight
  // takes updates 2 to 33, and the release comes at update 34.
  if (live == 0) Release(objw);
}

void CObjEbMonoA::OnDrEff(_objwork*) {
  if (CParticleEbMonoA::ptclModelData) cvDrawParticles(this, CParticleEbMonoA::ptclModelData);
}

void CObjEcMonoA::OnMain(_objwork* objw) {
  cvFollowHeld(objw, &m_posi, &m_mochifuku);
  m_count += 1;
  // Update 40 only releases, so the ring shrinks 39 times, from 1 to 0.025, and never reaches zero
  // or turns inside out.
  const bool release = m_count >= N_ORBIT;
  if (!release) {
    m_command.m_scale -= kShrink;
    const float s = m_command.m_scale;
    cvScaleMatrix(&m_command.m_lwm, s, s, s);
    translate_to(&m_command.m_lwm, *m_posi);
    for (CParticleEbMonoA* p = Begin(); p; p = Next(p)) p->Func(&m_command);
  }
  if ((SysGbl.irqc & 1) == 0) {
    alignas(16) float speed[4];
    speed[0] = cvRandf() - 0.5f;
    speed[1] = cvRandf() - 0.5f;
    speed[2] = cvRandf() - 0.5f;
    speed[3] = 0.0f;
    cvSetItemptclA2(*m_posi, 0.0f, kSparkleMask, speed);
  }
  // This stays last because Release frees the object whose members the steps above use.
  if (release) Release(objw);
}

void cvSetEbMonoA(float* vf) { start_debris<CObjEbMonoA>(vf, kBreakFade, 0.0f); }

void cvSetEcMonoA(float* vf) {
  CObjEcMonoA* obj = start_debris<CObjEcMonoA>(vf, kCatchFade, 1.0f);
  if (obj == nullptr) {
    if (fontDispID == 5) std::printf("can't allocate objw.\n");
    return;
  }
  obj->m_mochifuku = cvGetMochifuku();
  // The pointer is kept, not the values, so vf must stay valid for as long as the debris lives;
  // OnMain reads it at each update.
  obj->m_posi = reinterpret_cast<CFVector*>(vf);
}

namespace {

// A composite at the enemy's position: its ring, its debris and n stars
// spun about the vertical, each started on its own.
void composite(OBJWORK* teki, void (*ring)(float*), void (*debris)(float*), int n, float speed) {
  // This is the enemy's own vector, not a copy: the catch debris holds on to it and so moves with
  // the enemy, while the break debris copies it and stays put.
  float* p = teki->posi;
  ring(p);
  debris(p);
  alignas(16) float spin[4] = {0.0f, 1.0f, 0.0f, 1.0f};
  for (int i = 0; i < n; ++i) cvSetKazedamaB2(p, spin, speed);
}

}  // namespace

void cvSetEnemyCatch(OBJWORK* teki) {
  composite(teki, cvSetEcWaveA, cvSetEcMonoA, kCatchStars, kCatchStarSpeed);
  cvAttachPoolA_Objwork(teki, 30.0f, 1.0f);
}

void cvSetEnemyBreak(OBJWORK* teki) {
  composite(teki, cvSetEbWaveA, cvSetEbMonoA, kBreakStars, kBreakStarSpeed);
  cvDetachPoolA_Objwork(teki);
}
