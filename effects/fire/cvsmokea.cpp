/*
 * Runs standing smoke sources whose puffs rise, drift and darken the picture. cvInitSmokeA builds
 * the shared puff model; cvSetSmokeA claims a record that starts directly in the main phase, where
 * CParticleWork::Func spawns and steps the puffs. ObjDraw runs through DrEff and feeds back into
 * that: it tests the source's boxes and leaves the answer in m_clip, which decides whether the
 * next update does anything. DrawPuffs then batches the visible puffs into scratchpad packets.
 */
#include "effects/fire/cvsmokea.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>

#include "effects/fire/cvfire.h"
#include "effects/framework/cvsupport.h"
#include "effects/framework/cvtexmanager.h"
#include "platform/graph/gstypes.h"
#include "render/gspacket.h"
#include "system/gamework.h"
#include "system/memory.h"

using cvsmokea::CParticle;
using cvsmokea::CParticleWork;
using cvsmokea::CWorkSmokeA;

namespace cvsmokea {

CPtclModel* ptclModelData;
CPtclModel* ptclModel;

// Negative y is up; the large box reaches far in +x, where the smoke drifts.
alignas(16) const float vMin[4] = {-20.0f, -800.0f, -111.0f, 0.0f};
alignas(16) const float vMax[4] = {550.0f, 0.0f, 230.0f, 0.0f};
alignas(16) const float vMin2[4] = {-10.0f, -400.0f, -56.0f, 0.0f};
alignas(16) const float vMax2[4] = {275.0f, 0.0f, 115.0f, 0.0f};

namespace {

constexpr float kPi = 3.141592f, kTwoPi = 6.283184f;
constexpr u64 kStripPrim = 0x254;  // triangle strip, textured, blended, context 2
// The registers must be listed in the order in which cvTwinVertex writes its three quadwords.
constexpr u64 kStripRegs = SCE_GS_ST | SCE_GS_RGBAQ << 4 | SCE_GS_XYZF2 << 8;

}  // namespace

void CParticle::Func() {
  for (int i = 0; i < 4; ++i) {
    m_posi[i] += m_speed[i];
    m_speed[i] += m_dspeed[i];
  }
  m_life = static_cast<s16>(m_life - 1);
  if (m_life < 0) m_stat0 = 0;
  m_rot += m_drot;
  m_zoom += m_dzoom;
  if (m_rot > kPi) {
    m_rot -= kTwoPi;
  } else if (m_rot < -kPi) {
    m_rot += kTwoPi;
  }
  if (m_count < 128) m_count = static_cast<s16>(m_count + 4);
}

// The distance is the sum of the three axis distances, each cut to a whole number. With m_create
// at 16 the rate is 16 up to 1000, 8 at 5000 (16 - 16 * 4000 / 8000) and 0 at 9000.
int CParticleWork::Rate(const float* posi) const {
  const FVECTOR& cam = GameGbl.cam.posi;
  int d = 0;
  for (int i = 0; i < 3; ++i) d += std::abs(static_cast<int>(cam[i] - posi[i]));
  return d < NEAR ? m_create : m_create - m_create * (d - NEAR) / FADE;
}

void CParticleWork::Func(_objwork* objw) {
  if (m_clip == 0) return;  // out of sight: everything waits
  const int rate = Rate(objw->posi);
  if ((cvRandStep() & 0xff) < rate) {
    if (CParticle* p = Search(m_begin)) {
      const float u1 = cvRandf(), u2 = cvRandf(), u3 = cvRandf();
      // The same o sets both place and speed, so a puff that starts off centre in x or z is also
      // pushed further that way and the column widens as it rises.
      const float o[4] = {2.0f * u1 - 1.0f, u2, 2.0f * u3 - 1.0f, 0.0f};
      p->m_posi[0] = objw->posi[0] + o[0] * m_area;
      p->m_posi[1] = objw->posi[1];
      p->m_posi[2] = objw->posi[2] + o[2] * m_area;
      p->m_posi[3] = objw->posi[3];
      for (int i = 0; i < 4; ++i) {
        p->m_speed[i] = m_speed0[i] + m_speed1[i] * o[i];
        p->m_dspeed[i] = m_dspeed0[i] + m_dspeed1[i] * o[i];
      }
      // m_life1 is a divisor here, so it must not be 0.
      p->m_life = static_cast<s16>(m_life0 + cvRandStep() % m_life1);
      p->m_rot = cvRandf() * kTwoPi - kPi;
      p->m_drot = cvRandf() * 0.01f - 0.005f;
      p->m_zoom = (cvRandf() * 0.4f + 0.6f) * 180.0f;
      p->m_dzoom = cvRandf() * 0.2f + 0.05f;
      p->m_count = 0;
    }
  }
  // Named in full because the Func of this class hides the base's version without arguments.
  CObjwork<CParticle>::Func();
}

int DrawPuffs(const CParticleWork& pw) {
  auto* model = ee_ptr<CPtclModel>(CV_SPAD_BUF2);
  std::memcpy(static_cast<void*>(model), ptclModelData, sizeof *model);
  ptclModel = model;

  CvPacketPair pair(CV_SPAD_BUF0, CV_SPAD_BUF1);
  CGifPacket* pk = &pair.Packet();
  pk->Add(SCE_GS_ALPHA_2, 0x42);  // (0 - Cs) * As + Cd: the smoke darkens
  pk->Add(SCE_GS_ZBUF_2, 0x10a00008cull);
  pk->Add(SCE_GS_TEST_2, 0x73001);  // colour only, the frame's alpha kept
  pk->Add(SCE_GS_TEX0_2, CTexManager::Instance()->Tex0(model->m_texid, 1, 0));
  pk->Add(SCE_GS_TEX1_2, 0x60);
  pk->Add(SCE_GS_CLAMP_2, CTexManager::Instance()->RegionClamp(model->m_texid));
  pk->Terminate(gspk::GIF_AD, 1, 0);
  pair.Send();

  int packets = 0, in_packet = 0;
  alignas(16) CFMatrix m;
  alignas(16) CIVector xy[4];
  for (CParticle* p = pw.Begin(); p; p = pw.Next(p)) {
    cvFaceCameraMatrix(&m, p->m_zoom, p->m_posi, p->m_rot);
    bool fits = true, seen = false;
    for (int k = 0; k < 4 && fits; ++k) {
      cvVu0RotTransPers(xy[k], m, model->m_point[k], 0);
      fits = cvFits16(xy[k]);
      seen = seen || cvInWindow(xy[k].x, xy[k].y);
    }
    // Decided before any vertex is written: the packet may already hold earlier puffs of the
    // batch, and a Cancel would drop those too.
    if (!fits || !seen) continue;
    alignas(16) CIVector rgba;
    // The smaller of fade-in and fade-out. m_count reaches 128 after 32 steps; with a shift of 1
    // the remaining life takes over below 256, so a full puff with 100 frames left has alpha 50.
    rgba.Set(pw.m_color[0], pw.m_color[1], pw.m_color[2], std::min<int>(p->m_count, p->m_life >> pw.m_color[3]));
    for (int k = 0; k < 4; ++k) cvTwinVertex(pk, model->m_texel[k].s, model->m_texel[k].t, rgba, rgba.a, xy[k]);
    pk->Terminate(kStripRegs, 3, kStripPrim);
    if (++in_packet == BATCH) {
      pair.Send();
      ++packets;
      in_packet = 0;
    }
  }
  // Sends the unfilled last batch: 23 puffs go out as 10, 10 and 3, and the result is 3, since the
  // environment packet is not counted.
  if (in_packet > 0) {
    pair.Send();
    ++packets;
  }
  pair.Close();
  return packets;
}

}  // namespace cvsmokea

namespace {

CParticleWork& work_of(_objwork* objw) { return static_cast<CWorkSmokeA*>(objw->Work.get())->m_pwork; }

// Does not advance bun0, so a record in phase 0 would stay idle; cvSetSmokeA therefore claims in
// phase 1.
void ObjInit(_objwork*) {}

void ObjMain(_objwork* objw) { work_of(objw).Func(objw); }

// Nothing sets this phase: the source ends with its area.
void ObjDelete(_objwork* objw) {
  CParticleWork& pw = work_of(objw);
  CObjwork<CParticle>& pool = pw;
  pool.Func();
  cvProcRelease(objw, static_cast<CWorkSmokeA*>(objw->Work.get()), &pw);
}

void ObjDraw(_objwork* objw) {
  CParticleWork& pw = work_of(objw);
  // Stored before the model is tested, so a source in sight keeps running even when there is no
  // model to draw.
  pw.m_clip =
      cvBoxSeen(objw->posi, cvsmokea::vMin, cvsmokea::vMax) || cvBoxSeen(objw->posi, cvsmokea::vMin2, cvsmokea::vMax2)
          ? 1
          : 0;
  if (pw.m_clip == 0 || cvsmokea::ptclModelData == nullptr) return;
  cvsmokea::DrawPuffs(pw);
}

const CvPhaseTable ObjFuncTbl = {ObjInit, ObjMain, ObjDelete, nullptr};

}  // namespace

void cvObjSmokeA(_objwork* objw) { cvProcDispatch(ObjFuncTbl, objw); }

void cvInitSmokeA(int) {
  cvsmokea::ptclModelData = cvNewBillBoard(cvsmokea::SLOT);
  cvsmokea::ptclModel = cvsmokea::ptclModelData;
}

_objwork* cvSetSmokeA(float* pos) {
  // The last argument passes the caller's w through to the record, and Func copies it into each
  // puff.
  _objwork* objw = cvProcClaim(cvsmokea::STAT1, 1, sizeof(CWorkSmokeA), pos, true);
  if (objw == nullptr) return nullptr;
  CParticleWork& pw = work_of(objw);
  const int color[4] = {128, 128, 128, 1};
  const float speed0[4] = {0.4f, -1.2f, 0.0f, 0.0f}, speed1[4] = {0.1f, -0.3f, 0.2f, 0.0f};
  // Up is negative y, so the positive y acceleration brakes the rise: 400 frames turn -1.2 into
  // -0.8.
  const float dspeed0[4] = {0.0002f, 0.001f, 0.0002f, 0.0f}, dspeed1[4] = {0.0003f, 0.0f, 0.0f, 0.0f};
  std::memcpy(pw.m_color, color, sizeof color);
  std::memcpy(pw.m_speed0, speed0, sizeof speed0);
  std::memcpy(pw.m_speed1, speed1, sizeof speed1);
  std::memcpy(pw.m_dspeed0, dspeed0, sizeof dspeed0);
  std::memcpy(pw.m_dspeed1, dspeed1, sizeof dspeed1);
  pw.m_life0 = 320;
  pw.m_life1 = 128;
  pw.m_area = 20.0f;
  pw.m_create = 16;
  pw.m_clip = 1;  // seen until a draw says otherwise, as the placed fire
  if (!cvProcReset(&pw, cvsmokea::N_POOL)) {
    cvProcAbort(objw);
    return nullptr;
  }
  objw->DrEff = ObjDraw;
  return objw;
}
