/*
 * Drives short-lived blast flashes, each a fire streak stretched from a start to an end point,
 * with a growing glow at the start. The set functions start smoke or dust first, then fill a Flash
 * and hand it to start, which builds the emitter and its pool. The phases try a spawn every fourth
 * frame while the life lasts, then let the particles fade out and release the record. CObjExp01
 * adds a fire hit check at its point on each main and delete step. Drawing needs both models held
 * by CParticleExp01.
 */
#include "effects/fire/cvexp01.h"

#include <cmath>
#include <new>

#include "effects/fire/cvfire.h"
#include "effects/fire/cvproc.h"
#include "effects/framework/cvsupport.h"
#include "effects/framework/cvtexmanager.h"
#include "platform/graph/gstypes.h"
#include "platform/vu/libvu0.h"
#include "render/gspacket.h"
#include "stage/ugsub.h"
#include "system/gamework.h"
#include "world/k_math.h"

CBillBoardTwin2<64, 64>* CParticleExp01::ptclModelData;
CBillBoard* CParticleExp01::ptclModelData2;

const CvUpdateRow<CObjExp02> CObjExp02::UpdateTable[CV_PHASES] = {&CObjExp02::OnInit, &CObjExp02::OnMain,
                                                                  &CObjExp02::OnDelete};
const CvUpdateRow<CObjExp01> CObjExp01::UpdateTable[CV_PHASES] = {&CObjExp02::OnInit, &CObjExp01::OnMain,
                                                                  &CObjExp01::OnDelete};

namespace {

constexpr int kCreate = 4;  // frames between spawn attempts
constexpr u16 kAlpha = 0xff00, kDAlpha = 0x0a00;
constexpr float kGlowGrowth = 10.0f;
constexpr u64 kStripPrim = 0x254;  // triangle strip, textured, blended, context 2
constexpr u64 kStripRegs = SCE_GS_ST | SCE_GS_RGBAQ << 4 | SCE_GS_XYZF2 << 8;
constexpr u64 kFireAlpha = 0x58;  // Cs * Ad + Cd
constexpr u64 kGlowAlpha = 0x48;  // Cs * As + Cd

// The flash of a blast: what a set function gives its record.
struct Flash {
  float area[4];
  float direction[4];
  int color[3];
  float zoom, dzoom, dzoom2;
  int life;
};

// The board dust by material: the puff's colour and the flash's (none for
// the last).
constexpr int kDustMaterials = 4;
const int kDustColor[kDustMaterials][4] = {
    {255, 255, 255, 40}, {255, 255, 255, 40}, {255, 255, 128, 40}, {255, 255, 255, 24}};
constexpr int kFlashColor[kDustMaterials - 1][3] = {{48, 48, 48}, {24, 24, 24}, {32, 32, 16}};

template <class T>
void start(float* posi, const Flash& f) {
  _objwork* objw;
  T* obj;
  if (!CObjectManager<T, CGlobalContainer>::Build(objw, obj, posi)) return;
  new (obj) T;
  CObjectManager<T, CGlobalContainer>::SetDrEff(objw);
  obj->m_area.Set(f.area[0], f.area[1], f.area[2], f.area[3]);
  obj->m_direction.Set(f.direction[0], f.direction[1], f.direction[2], 0.0f);
  obj->m_color.Set(f.color[0], f.color[1], f.color[2], 0);
  obj->m_zoom = f.zoom;
  obj->m_dzoom = f.dzoom;
  obj->m_dzoom2 = f.dzoom2;
  obj->m_life = static_cast<s16>(f.life);
  obj->m_create = 0;
  // The pool holds as many particles as the life counts. With a life of 1, the second attempt four
  // frames later finds the only particle still in use, so a single flash appears.
  if (!cvProcReset(obj, f.life)) {
    Delete(Heap(), obj);
    cvEraseObjwork(objw);
  }
}

// Projects the n corners of points through m; false when one does not fit
// the GS or none lies in the screen window.
bool project(CIVector* xy, CFMatrix* m, CFVector* points, int n) {
  bool seen = false;
  for (int k = 0; k < n; ++k) {
    cvVu0RotTransPers(xy[k], *m, points[k], 0);
    if (!cvFits16(xy[k])) return false;
    seen = seen || cvInWindow(xy[k].x, xy[k].y);
  }
  return seen;
}

void quad(CGifPacket* pk, const CFVector* texel, float ds, float dt, const CIVector& rgba, int a, const CIVector* xy) {
  for (int k = 0; k < 4; ++k) cvTwinVertex(pk, texel[k].s + ds, texel[k].t + dt, rgba, a, xy[k]);
  pk->Terminate(kStripRegs, 3, kStripPrim);
}

// The streak's model to screen: the quad moved up a tenth, stretched along
// its y to the screen length of the streak, turned on screen to point from
// the start to the end, then placed facing the camera at the start. False
// when the particle cannot be measured on screen.
bool streak_matrix(CFMatrix* m, const CParticleExp01& p) {
  alignas(16) CFMatrix base;
  cvFaceCameraMatrix(&base, 1.0f, p.m_posi[0]);
  alignas(16) float o[4] = {0.0f, 0.0f, 0.0f, 1.0f}, x1[4] = {1.0f, 0.0f, 0.0f, 1.0f};
  alignas(16) float s0[4], s1[4], e[4];
  cvRotTransPers(s0, base, o);
  cvRotTransPers(s1, base, x1);
  // One unit to the right must also go right on screen, or the division below has no usable scale.
  // The negated form rejects a NaN as well.
  if (!(s1[0] > s0[0])) return false;
  const float k = 1.0f / (s1[0] - s0[0]);  // world units of one screen unit there
  alignas(16) float end[4] = {p.m_posi[1].x, p.m_posi[1].y, p.m_posi[1].z, 1.0f};
  cvRotTransPers(e, GameGbl.wsm, end);
  const float dx = e[0] - s0[0], dy = e[1] - s0[1];
  // The length is measured on screen and turned back into world units at the start's depth: 50
  // screen units at k = 2 give 100. A streak pointing towards the camera thus comes out short.
  const float len = k * std::sqrt(dx * dx + dy * dy);
  // Screen y grows downwards, so an end straight above the start gives an angle of 0, and one
  // straight to the right a quarter turn.
  const float angle = std::atan2(dx, -dy);
  sceVu0UnitMatrix(*m);
  alignas(16) float up[4] = {0.0f, -0.1f, 0.0f, 0.0f};
  sceVu0TransMatrix(*m, *m, up);
  alignas(16) CFMatrix scale;
  sceVu0UnitMatrix(scale);
  scale.m[0][0] = scale.m[2][2] = p.m_zoom;
  // The added 1 keeps a streak without length at the size m_zoom instead of flattening it to
  // nothing.
  scale.m[1][1] = p.m_zoom * (len + 1.0f);
  sceVu0MulMatrix(*m, scale, *m);
  // The turn must follow the stretch, or the quad would be lengthened along the wrong direction.
  sceVu0RotMatrixZ(*m, *m, angle);
  sceVu0MulMatrix(*m, base, *m);
  return true;
}

}  // namespace

void CParticleExp01::Func() {
  m_zoom += m_dzoom;
  m_dzoom += m_dzoom2;
  m_zoom2 += kGlowGrowth;
  m_alpha = static_cast<u16>(m_alpha - m_dalpha);
  // The alpha counts in 256ths, 255 falling by 10 a step. After 24 steps 3840 is left and after
  // the 25th 1280, which is not above the step of 2560, so the particle is freed before the
  // unsigned value could wrap.
  if (m_alpha <= m_dalpha) {
    m_stat0 = 0;
    return;
  }
  cvScrollLayer(&m_stq[0]);
  cvScrollLayer(&m_stq[1]);
}

void CObjExp02::OnInit(_objwork* objw) { objw->bun0 = 1; }

void CObjExp02::OnMain(_objwork* objw) {
  m_create = static_cast<s16>(m_create - 1);
  if (m_create <= 0) {
    m_create = kCreate;
    if (CParticleExp01* p = Search(m_begin)) {
      const float rx = cvRandf() - 0.5f, ry = cvRandf() - 0.5f, rz = cvRandf() - 0.5f;
      p->m_posi[0].Set(objw->posi[0] + rx * m_area.x, objw->posi[1] + ry * m_area.y, objw->posi[2] + rz * m_area.z,
                       objw->posi[3]);
      // The loop covers w too; start set the direction's w to 0, so the end keeps the start's w.
      for (int i = 0; i < 4; ++i) p->m_posi[1][i] = p->m_posi[0][i] + m_direction[i];
      p->m_color = m_color;
      p->m_zoom = m_zoom;
      p->m_dzoom = static_cast<float>((1.0 + static_cast<double>(cvRandf()) * 0.1) * static_cast<double>(m_dzoom));
      p->m_dzoom2 = m_dzoom2;
      p->m_zoom2 = 0.0f;
      p->m_alpha = kAlpha;
      p->m_dalpha = kDAlpha;
      for (CFVector& l : p->m_stq) {
        const float ds = cvRandf() * 0.08f - 0.04f;
        // For a cvRandf from 0 to 1 this step lies between 0.04 and 0.08, so the fire runs one way
        // along t while s may drift either way.
        const float dt = cvRandf() * 0.04f + 0.04f;
        l.Set(1.0f, 1.0f, ds, dt);
      }
    }
    // Attempts count whether or not a particle was free. The phase ends below 0, so a life of 1 is
    // used up by the second attempt, on the fifth frame.
    m_life = static_cast<s16>(m_life - 1);
    if (m_life < 0) objw->bun0 = 2;
  }
  cvProcUpdate(*this);
}

void CObjExp02::OnDelete(_objwork* objw) { cvProcFinish(this, objw); }

void CObjExp01::OnMain(_objwork* objw) {
  CObjExp02::OnMain(objw);
  UgFire00HitCheckPos(objw->posi);
}

void CObjExp01::OnDelete(_objwork* objw) {
  // The last frame frees the record; its point still burns in it.
  alignas(16) float at[4] = {objw->posi[0], objw->posi[1], objw->posi[2], objw->posi[3]};
  CObjExp02::OnDelete(objw);
  UgFire00HitCheckPos(at);
}

void CObjExp02::OnDrEff(_objwork*) {
  CBillBoardTwin2<64, 64>* const streak = CParticleExp01::ptclModelData;
  CBillBoard* const glow = CParticleExp01::ptclModelData2;
  if (streak == nullptr || glow == nullptr) return;  // no area set-up yet
  CvPacketPair pair(CV_SPAD_BUF0, CV_SPAD_BUF1);
  CGifPacket* pk = &pair.Packet();
  alignas(16) CFMatrix m;
  alignas(16) CIVector xy[4];
  for (CParticleExp01* p = Begin(); p; p = Next(p)) {
    CIVector rgba = p->m_color;
    rgba.a = p->m_alpha >> 8;
    bool built = false;
    // Both tests come before anything is added to the packet, so a failed streak leaves it empty
    // and the glow can still be drawn alone.
    if (streak_matrix(&m, *p) && project(xy, &m, streak->m_point, 4)) {
      // The mask must go first: the fire layers are multiplied by the alpha already in the frame
      // buffer.
      cvTwinMaskEnv(pk, streak->m_tex0[0], streak->m_texid[0]);
      quad(pk, streak->m_texel[0], 0.0f, 0.0f, rgba, rgba.a, xy);
      const CTexManager::FENV e = cvTwinLayerEnv(pk, kFireAlpha, streak->m_tex0[1], streak->m_texid[1]);
      for (const CFVector& l : p->m_stq) {
        quad(pk, streak->m_texel[1], l.s * e.w, l.t * e.h, rgba, 0, xy);
        cvTwinLayerEnd(pk);
      }
      built = true;
    }
    cvFaceCameraMatrix(&m, p->m_zoom2, p->m_posi[0]);
    if (project(xy, &m, glow->m_point, 4)) {
      pk->Add(SCE_GS_ALPHA_2, kGlowAlpha);
      pk->Add(SCE_GS_TEST_2, 0x73001);
      pk->Add(SCE_GS_TEX0_2, glow->m_tex0);
      pk->Add(SCE_GS_CLAMP_2, CTexManager::Instance()->RegionClamp(glow->m_texid));
      pk->Terminate(gspk::GIF_AD, 1, 0);
      quad(pk, glow->m_texel, 0.0f, 0.0f, rgba, rgba.a, xy);
      built = true;
    }
    if (built) pair.Send();
  }
  pair.Close();
}

void cvSetExp01(float* posi, float* area, float, int life) {
  cvSetSmokeB(posi, area, 2.0f, life);
  // Up is negative y, so the streak rises 9 units. Growth starts at 4 or a little more and loses
  // 0.15 a step, so it stays positive over the particle's 25 steps and the flash never shrinks.
  const Flash f = {{area[0], area[1], area[2], area[3]}, {0, -9.0f, 0, 0}, {255, 96, 64}, 0.0f, 4.0f, -0.15f, life};
  start<CObjExp01>(posi, f);
}

void cvSetExp02(float* posi, float* direction) {
  cvSetSmokeD(posi, direction);
  const Flash f = {{0, 0, 0, 0}, {direction[0], direction[1], direction[2], 0}, {255, 96, 64}, 0.0f, 8.0f, -0.3f, 1};
  start<CObjExp02>(posi, f);
}

void cvSetBoardEffectA(float* posi, float* normal, int material) {
  if (material < 0 || material >= kDustMaterials) return;  // no such ground
  const float len = std::sqrt(normal[0] * normal[0] + normal[1] * normal[1] + normal[2] * normal[2]);
  // The colour table is const, so the cast holds only as long as cvSetSmokeG does not write
  // through the pointer.
  cvSetSmokeG(posi, const_cast<int*>(kDustColor[material]), len);
  // kFlashColor has one row fewer than kDustColor, so the last material must leave here, with dust
  // alone, before it indexes past the table.
  if (material == kDustMaterials - 1) return;
  const int* c = kFlashColor[material];
  // The size swells from 40 to about 46 in five steps, then shrinks as the growth falls below 0.
  const Flash f = {{32, 0, 32, 0}, {normal[0], normal[1], normal[2], 0}, {c[0], c[1], c[2]}, 40.0f, 2.0f, -0.4f, 1};
  alignas(16) float at[4] = {posi[0], posi[1] - 10.0f, posi[2], 1.0f};
  start<CObjExp02>(at, f);
}

void cvSetBoardEffectB(float*, float*, int) {}
