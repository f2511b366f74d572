/*
 * Runs the ring-emitting auras. The set functions pick a preset, take a free emitter from the
 * single manager and start it; the manager's OnMain then steps each emitter, and OnDrEff draws
 * their rings with one shared quad model. An emitter that follows an owner goes on until
 * cvDeleteAuraA turns it to fading, while a timed one gets there by itself, and the end of the
 * fade releases it. The rings read colour, size and place from their emitter's command, so a
 * change there shows on all of its rings at once.
 */
#include "effects/feedback/cv_aura_a.h"

#include <cstring>

#include "effects/environment/cvenvobj.h"
#include "effects/feedback/cvfbdraw.h"
#include "effects/feedback/cvfeedback.h"
#include "effects/feedback/cvptcldraw.h"
#include "effects/framework/cvsingleton.h"
#include "effects/framework/cvsupport.h"
#include "effects/framework/cvtexmanager.h"
#include "platform/graph/gstypes.h"
#include "render/gspacket.h"
#include "system/debugtext.h"
#include "system/memory.h"

CBillBoard* CParticleAuraA::ptclModelData;
CObjAuraAManager* CObjAuraAManager::m_instance;
_objwork* CObjAuraAManager::m_record;
const CvUpdateRow<CObjAuraAManager> CObjAuraAManager::UpdateTable[CV_PHASES] = {
    &CObjAuraAManager::OnInit, &CObjAuraAManager::OnMain, &CObjAuraAManager::OnDelete};

namespace {

constexpr float kPi = 3.141592f;
constexpr int kEmitStep = 1000;   // the accumulator's cost of one ring
constexpr int kFade = 2;          // alpha lost per update while fading
constexpr int kTimedLife = 50;    // updates of a spot's aura before it fades
constexpr u64 kPrimQuad = 0x254;  // triangle strip, textured, blended, context 2

constexpr int N_PRESET = 6;

// The item and spot presets, built at every call as the callers expect
// them fresh.
void presets_a(INIT_PARAM (&p)[N_PRESET]) {
  // The first three numbers are not brightnesses: they choose a fade curve for each channel in
  // MakePacket. The fourth is the alpha.
  static constexpr int kColour[N_PRESET][4] = {{1, 1, 0, 24}, {0, 0, 1, 32}, {1, 0, 1, 24},
                                               {1, 1, 0, 48}, {0, 0, 1, 64}, {1, 0, 1, 48}};
  for (int i = 0; i < N_PRESET; ++i) {
    std::memset(static_cast<void*>(&p[i]), 0, sizeof p[i]);
    const bool item = i < 3;
    p[i].m_offset.Set(0.0f, item ? -40.0f : 0.0f, 0.0f, 0.0f);
    p[i].m_color.Set(kColour[i][0], kColour[i][1], kColour[i][2], kColour[i][3]);
    p[i].m_scale = item ? 180.0f : 120.0f;
    p[i].m_priolity = item ? 0.0f : 20.0f;
    p[i].m_zoom_speed_min = 0.5f;
    p[i].m_zoom_speed_max = 2.0f;
    p[i].m_rot_speed = 0.015f;
  }
}

void presets_b(INIT_PARAM (&p)[N_PRESET]) {
  static constexpr int kColour[3][3] = {{1, 1, 0}, {0, 0, 1}, {1, 0, 1}};
  // Presets 3 to 5 repeat 0 to 2 through the remainder.
  for (int i = 0; i < N_PRESET; ++i) {
    std::memset(static_cast<void*>(&p[i]), 0, sizeof p[i]);
    p[i].m_color.Set(kColour[i % 3][0], kColour[i % 3][1], kColour[i % 3][2], 16);
    p[i].m_scale = 250.0f;
    p[i].m_priolity = -60.0f;
    p[i].m_zoom_speed_min = 8.0f;
    p[i].m_zoom_speed_max = 10.0f;
    p[i].m_rot_speed = 0.02f;
  }
}

// A free emitter started from preset p at posi with life, or null.
CObjAuraA* start(const INIT_PARAM& p, CFVector& posi, int life) {
  CObjAuraAManager* mgr = CObjAuraAManager::Instance();
  if (mgr == nullptr) return nullptr;
  CObjAuraA* e = mgr->Search();
  if (e == nullptr) return nullptr;
  CIVector color = p.m_color;
  // Init gives back its own blocks when it fails, so nothing is left to undo here.
  if (!e->Init(posi, color, p.m_scale, p.m_priolity, p.m_zoom_speed_min, p.m_zoom_speed_max, p.m_rot_speed, life))
    return nullptr;
  return e;
}

// Where an emitter's rings sit.
void place_of(const CParticleAuraA::CCommand& cmd, float* out) {
  if (cmd.m_objw) {
    const float* at = cmd.m_objw->posi;
    // The owner's position is read afresh at every call, which makes the rings move along with it.
    for (int i = 0; i < 3; ++i) out[i] = at[i] + cmd.m_offset[i];
  } else {
    for (int i = 0; i < 3; ++i) out[i] = cmd.m_posi[i];
  }
  out[3] = 1.0f;
}

}  // namespace

void CParticleAuraA::Func(CCommand* cmd) {
  m_rot += m_rot_spd;
  // Keeps the angle between -pi and pi, the range sceVu0RotMatrixZ works with. One correction is
  // enough because a ring turns far less than a full circle per update.
  if (m_rot < -kPi) m_rot += 2.0f * kPi;
  if (m_rot > kPi) m_rot -= 2.0f * kPi;
  m_zoom += m_zoom_spd;
  if (m_zoom > cmd->m_scale) Delete();
}

void CParticleAuraA::MakeDrawEnv(CGifPacket* pp, CBillBoard* model) {
  CTexManager* tm = CTexManager::Instance();
  pp->Add(SCE_GS_TEX1_2, 0x60);     // bilinear
  pp->Add(SCE_GS_ALPHA_2, 0x48);    // additive
  pp->Add(SCE_GS_TEST_2, 0x73001);  // alpha test NEVER keeping colour only; Z GREATER
  pp->Add(SCE_GS_TEX0_2, tm->Tex0(model->m_texid, 0, 0));
  pp->Add(SCE_GS_CLAMP_2, tm->RegionRepeat(model->m_texid));
  pp->Terminate(gspk::GIF_AD, 1, 0);
}

int CParticleAuraA::MakePacket(CCommand* cmd, CBillBoard* model, CGifPacket* pp) {
  // t falls from 1 at birth to 0 at full size; Func deletes rings beyond that, so it does not go
  // negative. Halfway, with zoom 90 of 180, a channel marked 1 has 127 and one marked 0 has 255 *
  // 0.25 = 63. Each ring thus starts white and drifts to the aura's colour.
  const float t = (cmd->m_scale - m_zoom) / cmd->m_scale;
  const auto channel = [t](int sel) {
    return sel == 1 ? static_cast<int>(255.0f * t) : static_cast<int>(255.0f * t * t);
  };
  CIVector c;
  c.Set(channel(cmd->m_color.r), channel(cmd->m_color.g), channel(cmd->m_color.b), cmd->m_color.a);
  return Draw(cmd, model, pp, c, m_zoom, m_rot);
}

int CParticleAuraA::Draw(CCommand* cmd, CBillBoard* model, CGifPacket* pp, const CIVector& c, float zoom, float rot) {
  CFMatrix m;
  cvScaleMatrix(&m, zoom, zoom, 1.0f);
  sceVu0RotMatrixZ(m, m, rot);
  alignas(16) FVECTOR at;
  place_of(*cmd, at);
  cvFacingMatrix(&m, at, m);
  // The depth of all four corners: corner 0 moved towards or away from the
  // camera by the bias.
  CFVector near = model->m_point[0];
  near.z += cmd->m_priolity;
  CIVector depth;
  cvVu0RotTransPers(depth, m, near, 0);

  auto* out = reinterpret_cast<CPacketStrip::REGS*>(pp->Buffer());
  bool range = true, screen = false;
  for (int i = 0; i < CBillBoard::N_VERTEX; ++i) {
    CPacketStrip::REGS& r = out[i];
    cvVu0RotTransPers(r.xyz, m, model->m_point[i], 0);
    // All corners share one depth, so the quad is tested against the scene as a flat card and the
    // bias moves it as a whole.
    r.xyz.z = depth.z;
    r.xyz.w = 0;
    r.stq = model->m_texel[i];
    r.rgba = c;
    range = range && cvInRange(r.xyz);
    screen = screen || cvOnScreen(r.xyz);
  }
  // The corners are already written at the buffer's position, but without Advance the next quad
  // simply overwrites them.
  if (!range || !screen) return 0;
  pp->Advance(3 * CBillBoard::N_VERTEX);
  pp->Terminate(CPacketStrip::GIF_REGS, CPacketStrip::GIF_NREG, kPrimQuad);
  return 1;
}

bool CObjAuraA::Init(CFVector& posi, CIVector& color, float scale, float priolity, float zoom_speed_min,
                     float zoom_speed_max, float rot_speed, int life) {
  CParticleAuraA::CCommand& cmd = m_command;
  cmd.m_objw = nullptr;
  cmd.m_posi = posi;
  cmd.m_color = color;
  cmd.m_scale = scale;
  cmd.m_priolity = priolity;
  cmd.m_zoom_speed_min = zoom_speed_min;
  cmd.m_zoom_speed_max = zoom_speed_max;
  cmd.m_rot_speed = rot_speed;
  cmd.m_offset.Set(0.0f, 0.0f, 0.0f, 0.0f);
  // cvSetAuraA switches this to MODE_FOLLOW right after the start, and the life of 0 it passes is
  // then not counted.
  m_mode = MODE_TIMED;
  m_life = static_cast<s16>(life);
  m_count = 0;
  m_clipbox.m_enable = 0;
  if (!cvEnvReset(this, N_PARTICLE, N_PARTICLE_SUB)) {
    Release();
    return false;
  }
  return true;
}

void CObjAuraA::Release() {
  free();
  m_stat0 = 0;
}

int CObjAuraA::Step() {
  CParticleAuraA::CCommand& cmd = m_command;
  // The top growth speed also sets the emission rate. At 2.0 the counter gains 200 per update: it
  // stands at 1000 after five, one short of the threshold, and the sixth releases a ring and
  // leaves 200. At 10.0 it gains 1000 and gives one ring per update from the second on. The sum
  // has to stay within 16 bits.
  m_count = static_cast<s16>(m_count + static_cast<int>(cmd.m_zoom_speed_max * 100.0f));
  while (m_count >= kEmitStep + 1) {
    if (CParticleAuraA* p = Search()) {
      p->m_zoom = 0.0f;
      // Separate declarators are evaluated from left to right, so the random numbers are used up
      // in a fixed order.
      const float u1 = cvRandf(), u2 = cvRandf(), u3 = cvRandf();
      p->m_zoom_spd = cmd.m_zoom_speed_min + (cmd.m_zoom_speed_max - cmd.m_zoom_speed_min) * u1;
      p->m_rot = u2 * 2.0f * kPi - kPi;
      p->m_rot_spd = cmd.m_rot_speed * (u3 - 0.5f);
    }
    // Paid even when no ring was free: the missed ring is dropped instead of being owed, and the
    // loop is sure to end.
    m_count = static_cast<s16>(m_count - kEmitStep);
  }
  const int handled = Pass();
  switch (m_mode) {
    case MODE_TIMED:
      m_life = static_cast<s16>(m_life - 1);
      // A life of 50 reaches 0 on the 50th update and -1 on the 51st, which changes the mode;
      // alpha begins to fall on the one after.
      if (m_life < 0) m_mode = MODE_FADE;
      break;
    case MODE_FADE:
      cmd.m_color.a -= kFade;
      // An alpha of 16 falls to 2 in seven updates and is released at 0 on the eighth. New rings
      // keep coming during the fade, only dimmer.
      if (cmd.m_color.a < kFade) Release();
      break;
    default:
      break;
  }
  return handled;
}

bool CObjAuraAManager::Init() { return cvEnvReset(this, ALLOC, ALLOC_SUB); }

CObjAuraAManager* CObjAuraAManager::Instance() { return cvSingleton(m_instance, m_record); }

void CObjAuraAManager::OnInit(_objwork* objw) { objw->bun0 = 1; }

void CObjAuraAManager::OnMain(_objwork*) {
  for (CObjAuraA* e = Begin(); e; e = Next(e)) {
    const int n = e->Step();
    UgPrint(5, 2, 20, scr_p[5], const_cast<char*>("cnt..%d"), n);
  }
}

// The manager lives as long as its area.
void CObjAuraAManager::OnDelete(_objwork*) {}

void CObjAuraAManager::OnDrEff(_objwork*) {
  if (CParticleAuraA::ptclModelData == nullptr) return;
  for (CObjAuraA* e = Begin(); e; e = Next(e)) cvDrawParticles(e, CParticleAuraA::ptclModelData);
}

CObjAuraA* cvSetAuraA(OBJWORK* objw, int color) {
  if (objw == nullptr || color < 0 || color >= N_PRESET) return nullptr;
  INIT_PARAM p[N_PRESET];
  presets_a(p);
  CFVector at;
  std::memcpy(&at, objw->posi, sizeof at);
  CObjAuraA* e = start(p[color], at, 0);
  if (e == nullptr) return nullptr;
  // These come after the start because Init clears the owner and the offset and sets the timed
  // mode.
  e->m_command.m_objw = objw;
  e->m_mode = CObjAuraA::MODE_FOLLOW;
  e->m_command.m_offset = p[color].m_offset;
  return e;
}

CObjAuraA* cvSetAuraB(float* posi, int color) {
  if (posi == nullptr || color < 0 || color >= N_PRESET) return nullptr;
  INIT_PARAM p[N_PRESET];
  presets_b(p);
  CFVector at;
  std::memcpy(&at, posi, sizeof at);
  return start(p[color], at, kTimedLife);
}

void cvDeleteAuraA(OBJWORK* objw) {
  CObjAuraAManager* mgr = CObjAuraAManager::Instance();
  if (mgr == nullptr) return;
  for (CObjAuraA* e = mgr->Begin(); e; e = mgr->Next(e)) {
    CParticleAuraA::CCommand& cmd = e->m_command;
    // A null owner matches nothing, so auras at fixed spots are left alone.
    if (cmd.m_objw.get() != objw || objw == nullptr) continue;
    // The owner may be freed while the aura fades: it fades where the
    // owner last was.
    place_of(cmd, cmd.m_posi);
    // Cleared only after place_of has read the owner; from here on the rings take their place from
    // m_posi, which already includes the offset.
    cmd.m_objw = nullptr;
    e->m_mode = CObjAuraA::MODE_FADE;
    // Ends just one aura per call, the first one found for this owner.
    return;
  }
}
