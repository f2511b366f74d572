/*
 * Starts a burst as up to four independent emitters, then flies, fades and draws their streaks
 * until none is left. cvSetBosshitA builds and fills each emitter; its phases then spread the
 * particles, step them and remove blocks, object and record. A particle keeps only its position,
 * speed and fade, while size and colour come from the emitter's command at drawing time. The
 * direction table and the quad model are shared and must exist before a burst can show streaks.
 */
#include "effects/fire/cvbosshita.h"

#include <new>

#include "effects/environment/cvenvobj.h"
#include "effects/feedback/cvptcldraw.h"
#include "effects/fire/cvfire.h"
#include "effects/framework/cvlensflaer.h"
#include "effects/framework/cvsupport.h"
#include "system/gamework.h"
#include "world/k_math.h"

CBillBoard* CParticleBosshitA::ptclModelData;
CFVector* CObjBosshitA::m_speed_tbl;
const CvUpdateRow<CObjBosshitA> CObjBosshitA::UpdateTable[CV_PHASES] = {&CObjBosshitA::OnInit, &CObjBosshitA::OnMain,
                                                                        &CObjParticle<CParticleBosshitA>::OnDelete};

namespace {

constexpr u64 kAdd = 0x48;            // Cs As + Cd
constexpr u64 kColourOnly = 0x33001;  // alpha test NEVER keeping colour; Z ALWAYS
constexpr float kFlaerFade = 0.021111111f;
constexpr float kTwoPi = 6.283184f, kPi = 3.141592f;

struct Emitter {
  float speed, zoomx, zoomy;
  int r, g, b;
  s16 ptclnum, dalpha, flaer;
};
// ptclnum is the stride through the 125 directions, so the first row throws 125 / 10 = 12 large
// streaks and the others 125 each. It must not be 0, as Count divides by it.
constexpr Emitter kEmitter[CObjBosshitA::N_EMITTER] = {
    {20.0f, 10.0f, 5.0f, 128, 64, 32, 10, 6, 1},
    {18.0f, 1.8f, 0.9f, 255, 128, 32, 1, 2, 0},
    {28.0f, 1.2f, 0.6f, 192, 16, 0, 1, 2, 0},
    {40.0f, 1.2f, 0.6f, 192, 16, 0, 1, 2, 0},
};

float length3(const CFVector& v) { return _sqrt(v.x * v.x + v.y * v.y + v.z * v.z); }

}  // namespace

// The limit is tested after the subtraction. With a step of 6, 255 falls to 9 after 41 steps and
// to 3 on the 42nd, which deletes the particle; a step of 2 takes 127.
void CParticleBosshitA::Func(CCommand*) {
  m_posi.x += m_speed.x;
  m_posi.y += m_speed.y;
  m_posi.z += m_speed.z;
  m_alpha = static_cast<s16>(m_alpha - m_dalpha);
  if (m_alpha < m_dalpha) Delete();
}

void CParticleBosshitA::MakeDrawEnv(CGifPacket* pp, CBillBoard* model) {
  cvEnvDrawEnv(pp, kAdd, kColourOnly, model->m_texid, 0);
}

int CParticleBosshitA::MakePacket(CCommand* cmd, CBillBoard* model, CGifPacket* pp) {
  // The long axis along the flight, the short one across it and the line
  // of sight; the quad's corners at half of each either side.
  const float v = length3(m_speed);
  if (v == 0.0f) return 0;
  // The long axis comes out (v + 12) * zoomy long: speed 20 and zoomy 5 give 160.
  const float len = (v + 12.0f) * cmd->m_zoomy / v;
  CFVector a, b, eye;
  a.Set(m_speed.x * len, m_speed.y * len, m_speed.z * len, 0.0f);
  const FVECTOR& cam = GameGbl.cam.posi;
  eye.Set(m_posi.x - cam[0], m_posi.y - cam[1], m_posi.z - cam[2], 0.0f);
  b.Set(a.y * eye.z - a.z * eye.y, a.z * eye.x - a.x * eye.z, a.x * eye.y - a.y * eye.x, 0.0f);
  const float bl = length3(b);
  // The cross product vanishes when the flight points straight along the line of sight, which
  // leaves no width direction to scale.
  if (bl == 0.0f) return 0;
  const float w = cmd->m_zoomx / bl;
  CFMatrix local, m;
  local.Row(0).Set(2.0f * b.x * w, 2.0f * b.y * w, 2.0f * b.z * w, 0.0f);
  local.Row(1).Set(2.0f * a.x, 2.0f * a.y, 2.0f * a.z, 0.0f);
  local.Row(2).Set(0.0f, 0.0f, 1.0f, 0.0f);
  local.Row(3).Set(m_posi.x, m_posi.y, m_posi.z, 1.0f);
  sceVu0MulMatrix(m, GameGbl.wsm, local);
  CIVector c = cmd->m_color;
  c.a = m_alpha;
  return cvEnvQuad(pp, model, m, c);
}

void CObjBosshitA::OnInit(_objwork* objw) {
  CFMatrix m;
  sceVu0UnitMatrix(m);
  // Scaling by m_speed turns the table's unit directions into speeds. One random rotation serves
  // the whole emitter, so its pattern turns as a whole.
  m.m[0][0] = m.m[1][1] = m.m[2][2] = m_speed;
  const float rx = cvRandf() * kTwoPi - kPi;
  const float ry = cvRandf() * kTwoPi - kPi;
  const float rz = cvRandf() * kTwoPi - kPi;
  sceVu0RotMatrixX(m, m, rx);
  sceVu0RotMatrixY(m, m, ry);
  sceVu0RotMatrixZ(m, m, rz);
  if (m_speed_tbl != nullptr) {
    for (int k = 0; k < Count(); ++k) {
      CParticleBosshitA* p = Search();
      if (p == nullptr) break;
      sceVu0ApplyMatrix(p->m_speed, m, m_speed_tbl[k * m_ptclnum]);
      p->m_speed.x *= 1.0f + cvRandf() * 0.02f;
      p->m_speed.y *= 1.0f + cvRandf() * 0.02f;
      p->m_speed.z *= 1.0f + cvRandf() * 0.02f;
      p->m_speed.w = 0.0f;
      p->m_posi = m_command.m_posi;
      p->m_alpha = 255;
      p->m_dalpha = m_command.m_dalpha;
    }
  }
  objw->bun0 = 1;
}

void CObjBosshitA::OnMain(_objwork* objw) {
  if (Pass() == 0) {
    free();
    Delete(Heap(), this);
    cvEraseObjwork(objw);
    // The object is freed by now, so m_life must not be touched.
    return;
  }
  // The life only times the flare, which ends after 30 frames; the emitter ends with its
  // particles.
  m_life -= 1.0f;
}

void CObjBosshitA::OnDrEff(_objwork* objw) {
  if (CParticleBosshitA::ptclModelData != nullptr) cvDrawParticles(this, CParticleBosshitA::ptclModelData);
  if (m_flaer != 0 && m_life > FLAER_LIFE) cvLensFlaer(objw->posi, (m_life - FLAER_LIFE) * kFlaerFade);
}

float cvBosshitScale(const float* pos) {
  const FVECTOR& cam = GameGbl.cam.posi;
  const float dx = pos[0] - cam[0], dy = pos[1] - cam[1], dz = pos[2] - cam[2];
  // The scale passes 1 at about 667 units from the camera; at 2000 it is 3.
  const float s = 0.0015f * _sqrt(dx * dx + dy * dy + dz * dz);
  return s > 1.0f ? s : 1.0f;
}

void cvSetBosshitA(float* pos) {
  if (pos == nullptr) return;
  const float s = cvBosshitScale(pos);
  for (const Emitter& e : kEmitter) {
    _objwork* objw;
    CObjBosshitA* obj;
    if (!CObjectManager<CObjBosshitA, CGlobalContainer>::Build(objw, obj, pos)) continue;
    new (obj) CObjBosshitA;
    CObjectManager<CObjBosshitA, CGlobalContainer>::SetDrEff(objw);
    CParticleBosshitA::CCommand& c = obj->m_command;
    c.m_posi.Set(pos[0], pos[1], pos[2], 1.0f);
    c.m_color.Set(e.r, e.g, e.b, 128);
    c.m_speed.Set(0.0f, 0.0f, 0.0f, 0.0f);
    c.m_zoomx = e.zoomx * s;
    c.m_zoomy = e.zoomy * s;
    c.m_dalpha = e.dalpha;
    // Speed takes the same factor as width and length, so the spread of the burst keeps pace with
    // its streaks.
    obj->m_speed = e.speed * s;
    obj->m_life = CObjBosshitA::LIFE;
    obj->m_ptclnum = e.ptclnum;
    obj->m_flaer = e.flaer;
    obj->m_clipbox.m_enable = 0;
    if (!cvEnvReset(obj, obj->Count(), CParticleBosshitA::N_BLOCK)) {
      obj->free();
      Delete(Heap(), obj);
      cvEraseObjwork(objw);
    }
  }
}
