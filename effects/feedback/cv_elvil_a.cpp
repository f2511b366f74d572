/*
 * Runs the electric arcs between a hero and an enemy as three emitters: a cloud around an owner, a
 * bolt joining the two and a burst of rings. Each emitter's OnMain makes a random draw for a new
 * arc and then calls Pass; an arc's Func ages it and moves or jitters it, and its MakePacket
 * builds a matrix that fits the lightning model to it. The entry points find clouds and bolts
 * again by their m_parent, so a cloud can be strengthened, faded or removed later. Owners are read
 * through pointers at each step and must outlive the arcs.
 */
#include "effects/feedback/cv_elvil_a.h"

#include <cmath>
#include <initializer_list>
#include <new>

#include "effects/feedback/cv_itemptcl_a.h"
#include "effects/feedback/cvaddenv.h"
#include "effects/feedback/cvfeedback.h"
#include "effects/feedback/cvptclpool.h"
#include "effects/feedback/cvsearch.h"
#include "effects/framework/cvflaer.h"
#include "effects/framework/cvsupport.h"
#include "system/gamework.h"
#include "world/k_math.h"

CLightningModel* CParticleElvilA::ptclModelData;
CLightningModel* CParticleElvilC::ptclModelData;
CLightningModel* CParticleElvilD::ptclModelData;

const CvUpdateRow<CObjElvilA> CObjElvilA::UpdateTable[CV_PHASES] = {
    &CObjParticle<CParticleElvilA>::OnInit, &CObjElvilA::OnMain, &CObjParticle<CParticleElvilA>::OnDelete};
const CvUpdateRow<CObjElvilC> CObjElvilC::UpdateTable[CV_PHASES] = {
    &CObjParticle<CParticleElvilC>::OnInit, &CObjElvilC::OnMain, &CObjParticle<CParticleElvilC>::OnDelete};
const CvUpdateRow<CObjElvilD> CObjElvilD::UpdateTable[CV_PHASES] = {
    &CObjParticle<CParticleElvilD>::OnInit, &CObjElvilD::OnMain, &CObjParticle<CParticleElvilD>::OnDelete};

namespace {

constexpr float kPi = 3.141592f, kTwoPi = 6.283184f, kQuarter = 1.570796f;
constexpr float kPuru = 0.8f;
constexpr float kAbove = -30.0f;  // the hero's end of the bolt and the burst's aim
constexpr int kSparkleColour = 8;
constexpr float kFlarePriolity = -50.0f;

float angle() { return kTwoPi * cvRandf() - kPi; }

// A record and its object bound in phase 0 at the origin, its blocks of
// three reserved and its clip box off; null, with everything claimed freed
// again, when a record or any block could not be had.
template <class S>
S* start(int total) {
  alignas(16) float origin[4] = {0.0f, 0.0f, 0.0f, 1.0f};
  _objwork* objw;
  S* obj;
  if (!CObjectManager<S, CGlobalContainer>::Build(objw, obj, origin)) return nullptr;
  new (obj) S;
  CObjectManager<S, CGlobalContainer>::SetDrEff(objw);
  if (!cvReserveParticles(objw, obj, total, S::N_SUB)) return nullptr;
  obj->m_clipbox.m_enable = 0;
  return obj;
}

// The cloud keyed by owner, or null.
CObjElvilA* cloud_of(_objwork* owner) {
  _objwork* objw;
  CObjElvilA* obj;
  return cvSearchObjwork<CObjElvilA, _objwork*>(objw, obj, owner) ? obj : nullptr;
}

// Removes the record found for key at once, if any.
template <class T>
void remove_of(_objwork* key) {
  _objwork* objw;
  T* obj;
  if (cvSearchObjwork<T, _objwork*>(objw, obj, key)) cvRemoveParticles(objw, obj);
}

// Writes a setting into the hero's and then the enemy's cloud.
void set_both(_objwork* enemy, float len, int create, CIVector c0, CIVector c1, int life) {
  // A missing cloud is skipped, not created, so this only changes clouds that an earlier call
  // started.
  for (_objwork* key : {cvGetPirwen(), enemy}) {
    if (CObjElvilA* a = cloud_of(key)) a->Set(len, create, &c0, &c1, life);
  }
}

// A new cloud on owner with its centre at the offset and one setting.
void start_cloud(_objwork* owner, float dy, float len, int create, CIVector c0, CIVector c1) {
  CObjElvilA* obj = start<CObjElvilA>(CObjElvilA::N_ALLOC);
  if (obj == nullptr) return;
  CParticleElvilA::CCommand& c = obj->m_command;
  c.m_parent = owner;
  c.m_color.Set(255, 255, 255, 64);
  c.m_posi.Set(0.0f, dy, 0.0f, 0.0f);
  obj->Set(len, create, &c0, &c1, 0);
}

// The spawn test of every arc emitter: a new particle from the first free
// slot when a draw's low byte is below create.
template <class O>
auto* spawn(O* obj, int create) {
  // The chance is create in 256: 64 gives a new arc about every fourth update, and 256 passes
  // every draw since the low byte is at most 255. Even then the result is null while all slots are
  // in use.
  const bool due = (cvRandStep() & 255) < create;
  return due ? obj->Search() : nullptr;
}

// Turns m so that z points along d: first about y, then about x.
void aim(CFMatrix& m, const CFVector& d) {
  // The x part is settled first, against the length of the yz part, because the turn about x that
  // follows leaves x alone and only shares out y and z. Only the direction of d counts, and a zero
  // d leaves m unturned.
  sceVu0RotMatrixY(m, m, std::atan2(d.x, _sqrt(d.y * d.y + d.z * d.z)));
  sceVu0RotMatrixX(m, m, -std::atan2(d.y, d.z));
}

void place(CFMatrix& m, const CFVector& at, CLightningModel::CWork* work) {
  alignas(16) FVECTOR t = {at.x, at.y, at.z, 0.0f};
  sceVu0TransMatrix(m, m, t);
  sceVu0MulMatrix(work->lvm, GameGbl.wvm, m);
}

}  // namespace

// ---- The particles.

void CParticleElvil::Age() {
  m_life = static_cast<s16>(m_life - 1);
  // Births can draw a life of 0, which ends on the first step just as a life of 1 does.
  if (m_life <= 0) Delete();
}

void CParticleElvil::Jitter() {
  // The offsets are replaced, not added to, so the points tremble about their places and do not
  // drift away.
  for (CFVector& p : m_param.m_puru) {
    const float x = kPuru * (cvRandf() - 0.5f);
    const float y = kPuru * (cvRandf() - 0.5f);
    const float z = kPuru * (cvRandf() - 0.5f);
    p.Set(x, y, z, 0.0f);
  }
}

void CParticleElvil::Spin(float* rot) {
  *rot += 0.1f;
  if (*rot > kPi) *rot -= kTwoPi;
}

void CParticleElvil::MakeDrawEnv(CGifPacket* pp, MODEL* model) {
  cvAddRepeatEnv(pp, model->m_tex0, model->m_texid, 1);  // decal: the texture's colour
}

int CParticleElvil::MakeBow(CIVector* color, CLightningModel::CWork* work, MODEL* model, CGifPacket* pp) {
  const CFVector &p0 = m_param.m_posi[0], &p1 = m_param.m_posi[1];
  CFVector& d = work->vf0;
  d.Set(p1.x - p0.x, p1.y - p0.y, p1.z - p0.z, 0.0f);
  work->center.Set((p0.x + p1.x) * 0.5f, (p0.y + p1.y) * 0.5f, (p0.z + p1.z) * 0.5f, 1.0f);
  // The model's x axis becomes the chord. Scaling x by half its length and centring on the
  // midpoint puts x = -1 on the first end and x = 1 on the second: for ends at z 0 and 60, half is
  // 30 and the centre 30.
  const float half = _sqrt(d.x * d.x + d.y * d.y + d.z * d.z) * 0.5f;
  CFMatrix m;
  sceVu0UnitMatrix(m);
  m.m[0][0] = half;
  m.m[1][1] = m_param.m_scale;
  // This turn has to come while the chord still lies along x, so that it swings the bulge round
  // the chord without moving the ends. The quarter turn then lays x along z, which is the axis aim
  // works on.
  sceVu0RotMatrixX(m, m, m_param.m_rotx);
  sceVu0RotMatrixY(m, m, -kQuarter);
  aim(m, d);
  place(m, work->center, work);
  return model->MakePacketB(pp, &m_param, color, work) ? 1 : 0;
}

void CParticleElvilA::Init(CCommand* cmd) {
  m_life = static_cast<s16>(cvRandStep() & 15);
  m_rotz = angle();
  m_roty = angle();
  m_param.m_rotx = angle();
  // The bulge is copied at birth, while Func reads the length anew each step. After a new setting,
  // living bows change their span at once but keep their old bulge.
  m_param.m_scale = cmd->m_len;
  m_param.m_width[0] = m_param.m_width[1] = 1.0f;
  m_param.m_begin = m_param.m_end = 4;
}

int CParticleElvilA::Func(CCommand* cmd) {
  Age();
  Spin(&m_param.m_rotx);
  const float* o = cmd->m_parent->posi;
  const float cx = o[0] + cmd->m_posi.x, cy = o[1] + cmd->m_posi.y, cz = o[2] + cmd->m_posi.z;
  const float sy = _sin(m_roty);
  // A polar direction with m_roty measured from z: at m_roty 0 and a length of 30 the ends lie 30
  // before and behind the centre along z, a chord of 60.
  const float ex = sy * _cos(m_rotz) * cmd->m_len, ey = sy * _sin(m_rotz) * cmd->m_len, ez = _cos(m_roty) * cmd->m_len;
  m_param.m_posi[0].Set(cx + ex, cy + ey, cz + ez, 1.0f);
  m_param.m_posi[1].Set(cx - ex, cy - ey, cz - ez, 1.0f);
  Jitter();
  return 1;
}

void CParticleElvilC::Init() {
  m_life = static_cast<s16>(cvRandStep() & 15);
  float d = 3.0f * cvRandf() + 3.0f;
  if (cvRandStep() & 0x100) d = -d;
  // The bulge starts within 2.5 of flat and then grows by 3 to 6 a step to one side, so the bolt
  // bows out quickly; a negative value bows it the other way.
  m_dscale = d;
  m_param.m_scale = 5.0f * cvRandf() - 2.5f;
  m_param.m_begin = m_param.m_end = 8;
  m_param.m_rotx = angle();
  m_param.m_width[0] = m_param.m_width[1] = 28.0f * cvRandf() + 7.0f;
}

int CParticleElvilC::Func(CCommand* cmd) {
  Age();
  m_param.m_scale += m_dscale;
  const float* h = cmd->m_pirwen->posi;
  const float* e = cmd->m_parent->posi;
  m_param.m_posi[0].Set(h[0] + cmd->m_posi.x, h[1] + cmd->m_posi.y, h[2] + cmd->m_posi.z, 1.0f);
  m_param.m_posi[1].Set(e[0], e[1], e[2], 1.0f);
  Jitter();
  return 1;
}

void CParticleElvilD::Init(CCommand* cmd) {
  m_life = static_cast<s16>(cvRandStep() % 40);
  m_rot = angle();
  m_param.m_begin = m_param.m_end = 4;
  // Each arc keeps the radius it was born with. The burst seems to grow because m_len rises
  // between births, so later arcs are wider.
  m_param.m_scale = cmd->m_len;
  m_param.m_rotx = 0.0f;
  m_param.m_width[0] = m_param.m_width[1] = 25.0f * cvRandf() + 5.0f;
}

int CParticleElvilD::Func(CCommand*) {
  Age();
  Spin(&m_rot);
  Jitter();
  return 1;
}

int CParticleElvilD::MakePacket(CCommand* cmd, MODEL* model, CGifPacket* pp) {
  CFMatrix m;
  sceVu0UnitMatrix(m);
  m.m[0][0] = m.m[1][1] = m_param.m_scale;
  sceVu0RotMatrixZ(m, m, m_rot);
  // Equal x and y scales keep the arc round, and it already lies across z, so unlike a bow it
  // needs no quarter turn before z is aimed along the axis.
  aim(m, cmd->m_muki);
  place(m, cmd->m_posi, &cmd->m_work);
  return model->MakePacketB(pp, &m_param, &cmd->m_color, &cmd->m_work) ? 1 : 0;
}

// ---- The emitters.

void CObjElvilA::Set(float len, int create, CIVector* c0, CIVector* c1, int life) {
  m_command.m_len = len;
  m_create = static_cast<s16>(create);
  m_life = static_cast<s16>(life);
  // A life of 0 means no countdown, so a new setting without a life also stops a fade that is
  // under way.
  m_dlife = life != 0 ? 1 : 0;
  m_color[0] = *c0;
  m_color[1] = *c1;
}

void CObjElvilA::OnMain(_objwork* objw) {
  if (m_dlife > 0) {
    m_life = static_cast<s16>(m_life - m_dlife);
    if (m_life < m_dlife) objw->bun0 = 2;
    // Alpha is capped by the frames left, not scaled: with 128 and a life of 90 it drops to 89 on
    // the first update and then loses one a frame, while an alpha of 32 holds until the last 31.
    if (m_life < m_color[0].a) m_color[0].a = m_life;
  }
  if (CParticleElvilA* p = spawn(this, m_create)) p->Init(&m_command);
  Pass();
}

void CObjElvilA::OnDrEff(_objwork*) {
  m_command.m_work.vsm = *reinterpret_cast<CFMatrix*>(GameGbl.vsm);
  if (CParticleElvilA::ptclModelData) cvDrawParticles(this, CParticleElvilA::ptclModelData);
  const float* o = m_command.m_parent->posi;
  CFVector at;
  at.Set(o[0] + m_command.m_posi.x, o[1] + m_command.m_posi.y, o[2] + m_command.m_posi.z, 1.0f);
  CObjFlaer::OnDrEff(&at, 2.0f * m_command.m_len, &m_color[0], &m_color[1], kFlarePriolity);
}

void CObjElvilC::OnMain(_objwork*) {
  for (int i = 0; i < N_PTCL; ++i) {
    alignas(16) float v[4];
    v[0] = 4.0f * cvRandf() - 2.0f;
    v[1] = 4.0f * cvRandf() - 2.0f;
    v[2] = 4.0f * cvRandf() - 2.0f;
    v[3] = 0.0f;
    cvSetItemptclA2(m_command.m_pirwen->posi, 0.0f, kSparkleColour, v);
  }
  if (CParticleElvilC* p = spawn(this, m_create)) p->Init();
  Pass();
}

void CObjElvilC::OnDrEff(_objwork*) {
  m_command.m_work.vsm = *reinterpret_cast<CFMatrix*>(GameGbl.vsm);
  if (CParticleElvilC::ptclModelData) cvDrawParticles(this, CParticleElvilC::ptclModelData);
}

void CObjElvilD::OnMain(_objwork* objw) {
  m_command.m_len += ZOOM_SPD;
  if (CParticleElvilD* p = spawn(this, m_create)) {
    p->Init(&m_command);
    // Only arcs that really start are counted, so a full block delays the end while m_len goes on
    // growing. From 40, the 41st arc takes the count to -1 and ends the burst; the first has a
    // radius of 3.5.
    m_life = static_cast<s16>(m_life - 1);
    if (m_life < 0) objw->bun0 = 2;
  }
  Pass();
}

void CObjElvilD::OnDrEff(_objwork*) {
  m_command.m_work.vsm = *reinterpret_cast<CFMatrix*>(GameGbl.vsm);
  if (CParticleElvilD::ptclModelData) cvDrawParticles(this, CParticleElvilD::ptclModelData);
}

// ---- Entry points.

void cvSetElvilA(OBJWORK* elvil) {
  if (cloud_of(elvil)) return;
  start_cloud(elvil, 0.0f, 30.0f, 64, {255, 255, 64, 32}, {128, 128, 0, 0});
}

void cvSetElvilB() {
  _objwork* hero = cvGetPirwen();
  // The old cloud goes first so that the hero has one at most, as the search by owner hands back a
  // single cloud.
  remove_of<CObjElvilA>(hero);
  start_cloud(hero, kAbove, 50.0f, 256, {255, 255, 128, 64}, {48, 48, 0, 0});
}

void cvSetElvilC(OBJWORK* enemy) {
  set_both(enemy, 50.0f, 256, {255, 255, 128, 128}, {128, 128, 0, 0}, 0);
  cvSetElvilD(enemy);
  CObjElvilC* obj = start<CObjElvilC>(CObjElvilC::N_ALLOC);
  if (obj == nullptr) return;
  CParticleElvilC::CCommand& c = obj->m_command;
  c.m_pirwen = cvGetPirwen();
  // The enemy is the key that cvDeleteElvilC looks the bolt up by. The bolt has no countdown of
  // its own and stays until that call.
  c.m_parent = enemy;
  c.m_color.Set(255, 255, 255, 64);
  c.m_posi.Set(0.0f, kAbove, 0.0f, 0.0f);
  obj->m_create = 256;
  obj->m_color[0].Set(255, 255, 128, 128);
  obj->m_color[1].Set(96, 96, 0, 0);
}

void cvSetElvilD(_objwork* enemy) {
  const float* h = cvGetPirwen()->posi;
  const float* e = enemy->posi;
  CObjElvilD* obj = start<CObjElvilD>(CObjElvilD::N_ALLOC);
  if (obj == nullptr) return;
  CParticleElvilD::CCommand& c = obj->m_command;
  c.m_posi.Set(e[0], e[1], e[2], e[3]);
  // Centre and axis are taken once, so the burst stays where the enemy stood even if either moves.
  // With the hero at the origin and the enemy at x 100, the axis is (-100, -30, 0).
  c.m_muki.Set(h[0] - e[0], h[1] + kAbove - e[1], h[2] - e[2], h[3] - e[3]);
  c.m_color.Set(255, 255, 255, 64);
  c.m_len = 0.0f;
  obj->m_create = 256;
  obj->m_life = 40;
  obj->m_color[0].Set(255, 255, 64, 32);
  obj->m_color[1].Set(128, 128, 0, 0);
}

void cvDeleteElvilC(OBJWORK* enemy) {
  // Both clouds, the hero's included, weaken and run out over 90 updates, while the bolt goes at
  // once.
  set_both(enemy, 30.0f, 64, {128, 128, 32, 128}, {64, 64, 0, 0}, 90);
  remove_of<CObjElvilC>(enemy);
}

void cvDeleteElvilA(OBJWORK* elvil) { remove_of<CObjElvilA>(elvil); }
