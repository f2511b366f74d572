/*
 * Plays fireworks as a chain of three objects, each moved through its phases by bun0. The launcher
 * counts frames and starts a shell; the shell climbs until gravity turns its speed downwards, and
 * its OnDelete starts the burst; the burst's two spheres live until their sparks have faded. The
 * spheres share one sprite and one table of directions, and draw or spawn nothing while these are
 * null. Shell drawing and sphere set-up both use the scratchpad as work space, so nothing kept
 * there survives them.
 */
#include "effects/fire/cvhanabi.h"

#include <cstring>

#include "effects/environment/cvenvobj.h"
#include "effects/feedback/cvfbdraw.h"
#include "effects/feedback/cvptcldraw.h"
#include "effects/framework/cveffect.h"
#include "effects/framework/cvsingleton.h"
#include "effects/framework/cvsupport.h"
#include "effects/framework/cvtexmanager.h"
#include "platform/dma/libdma.h"
#include "platform/ee/memory.h"
#include "platform/graph/gstypes.h"
#include "render/gspacket.h"
#include "stage/ugout.h"
#include "system/gamework.h"

CBillBoardSprite* CParticleHanabiB::ptclModelData;
CFVector* CObjHanabiA::m_speed_tbl;

const CvUpdateRow<CObjHanabiA> CObjHanabiA::UpdateTable[CV_PHASES] = {&CObjHanabiA::OnInit, &CObjHanabiA::OnMain,
                                                                      &CObjParticle<CParticleHanabiB>::OnDelete};
const CvUpdateRow<CObjHanabitamaA> CObjHanabitamaA::UpdateTable[CV_PHASES] = {
    &CObjHanabitamaA::OnInit, &CObjHanabitamaA::OnMain, &CObjHanabitamaA::OnDelete};
const CvUpdateRow<CObjHanabicntA> CObjHanabicntA::UpdateTable[CV_PHASES] = {
    &CObjHanabicntA::OnInit, &CObjHanabicntA::OnMain, &CObjHanabicntA::OnDelete};

namespace {

constexpr float kPi = 3.141592f;
constexpr float kTwoPi = 6.283184f;
constexpr u64 kZbufMasked = 0x10a00008cu;
constexpr u64 kAdditive = 0x48;       // Cs x As + Cd
constexpr u64 kColourOnly = 0x73001;  // alpha test NEVER keeping colour only; Z GREATER

// The shell's scratchpad: its packet buffers, then a copy of the shell.
struct ShellSpad : ::SPAD_TYPE {
  // Two buffers of 209 quadwords take 6688 bytes, which after the 384 of the base puts the shell's
  // copy at 7072.
  CGifPacket::CData buffer[2][209];
  CObjHanabitamaA tama;
};
static_assert(offsetof(ShellSpad, buffer) == 384 && offsetof(ShellSpad, tama) == 7072);
static_assert(sizeof(ShellSpad) == 7424);

float centred(float area) { return cvRandf() * area - area / 2.0f; }
u8 low_byte() { return static_cast<u8>(cvRandStep() & 0xff); }

// A burst colour: two random components, the third what is left of a
// first random byte, and an opacity of 128 to 158.
CIVector burst_colour() {
  // With a budget of 200 and k = 1, draws of 90 and 50 leave 60 for c[0]. A budget of 100 would
  // leave -40, which becomes 0.
  const int budget = low_byte();
  const int k = cvRandStep() % 3;
  int c[3];
  c[k] = low_byte();
  c[(k + 1) % 3] = low_byte();
  const int rest = budget - c[k] - c[(k + 1) % 3];
  c[(k + 2) % 3] = rest > 0 ? rest : 0;
  CIVector out;
  out.Set(c[0], c[1], c[2], 128 + cvRandStep() % 31);
  return out;
}

// The first wait lets an earlier transfer finish; the second makes the buffer free to be rewritten
// as soon as this returns.
void send_and_wait(CGifPacket* pk) {
  sceDmaSync(DmaChGIF, 0, 0);
  pk->SendFromSPAD();
  sceDmaSync(DmaChGIF, 0, 0);
}

}  // namespace

// ---- the burst

int CParticleHanabiB::Func(CCommand*) {
  // w moves too, but the speed's w is 0, so the position keeps its w of 1.
  for (int i = 0; i < 4; ++i) m_posi[i] += m_speed[i];
  m_speed.y += GRAV;
  // Slowing after gravity limits the fall: the y speed settles towards 1.92 a frame, where (1.92 +
  // 0.08) x 0.96 gives 1.92 again.
  for (int i = 0; i < 4; ++i) m_speed[i] *= GENSOKU;
  m_alpha = static_cast<u16>(m_alpha - m_dalpha);
  // A spark goes as soon as less than one step is left, so the unsigned subtraction above cannot
  // wrap in a later frame.
  if (m_alpha < m_dalpha) Delete();
  return 1;
}

void CParticleHanabiB::MakeDrawEnv(CGifPacket* pp, CBillBoardSprite* model) {
  cvEnvDrawEnv(pp, kAdditive, kColourOnly, model->m_texid, 0);  // RGB only, modulated
}

int CParticleHanabiB::MakePacket(CCommand* cmd, CBillBoardSprite* model, CGifPacket*) {
  CIVector c;
  // The colour is shared by the whole sphere, while the opacity is the spark's own with its
  // fraction dropped: 32768 gives 128.
  c.Set(cmd->m_color.r, cmd->m_color.g, cmd->m_color.b, m_alpha >> 8);
  cvPutFacingSprite(model, m_posi, ZOOM, c);
  return 1;
}

void CParticleHanabiB::ClosePacket(CGifPacket* pp, CBillBoardSprite* model, int) { cvCloseSprites(pp, model); }

bool CObjHanabiA::Init(float* posi, float speed) {
  m_command.m_color = burst_colour();
  m_speed = speed;
  m_command.m_posi.Set(posi[0], posi[1], posi[2], 1.0f);
  m_command.m_speed.Set(0.0f, 0.0f, 0.0f, 0.0f);
  Reset(N_ALLOC, CParticleHanabiB::N_BLOCK);
  // y grows downwards, so the box reaches twice as far below the burst point as above it, leaving
  // room for falling sparks.
  m_clipbox.SetMin(-600.0f, -500.0f, -600.0f);
  m_clipbox.SetMax(600.0f, 1000.0f, 600.0f);
  m_clipbox.m_enable = 1;
  m_clipbox.m_level = 1;
  m_clipbox.m_lwm = nullptr;
  m_clip = false;
  int have = 0;
  // Adds up what the pool's blocks really hold. Two blocks of 48 alone would make 96, and Init
  // would report failure.
  for (NODE* n = m_objlist.first(); n != m_objlist.sentinel(); n = n->m_next) have += n->m_param.capacity();
  return have == N_ALLOC;
}

void CObjHanabiA::OnInit(_objwork* objw) {
  CFMatrix& lsm = ee_ptr<::SPAD_TYPE>(ee::kScratchBase)->lsm;
  sceVu0UnitMatrix(lsm);
  for (int i = 0; i < 3; ++i) lsm.m[i][i] = m_speed;
  // One random turn serves the whole table, so the sphere keeps its shape but no two bursts need
  // face the same way. The scale put in before it turns the directions into speeds.
  sceVu0RotMatrixX(lsm, lsm, cvRandf() * kTwoPi - kPi);
  sceVu0RotMatrixY(lsm, lsm, cvRandf() * kTwoPi - kPi);
  sceVu0RotMatrixZ(lsm, lsm, cvRandf() * kTwoPi - kPi);
  const CFVector* dir = m_speed_tbl;
  for (int i = 0; dir != nullptr && i < LOOP; ++i) {
    // A table shorter than LOOP leaves zero rows, which are no direction.
    if (dir[i].x == 0.0f && dir[i].y == 0.0f && dir[i].z == 0.0f) continue;
    CParticleHanabiB* p = Search();
    if (p == nullptr) break;
    alignas(16) float d[4] = {dir[i].x, dir[i].y, dir[i].z, 0.0f};
    sceVu0ApplyMatrix(m_command.m_speed, lsm, d);
    p->m_posi = m_command.m_posi;
    // A separate stretch of up to 2% on each axis roughens the sphere slightly.
    for (int k = 0; k < 3; ++k) p->m_speed[k] = m_command.m_speed[k] * (1.0f + cvRandf() * 0.01999998f);
    p->m_speed.w = 0.0f;
    p->m_alpha = static_cast<u16>(m_command.m_color.a * 256);
    // The loss is 256 to 511 a frame from a start of 32768 to 40448, so sparks go out at different
    // times, after 64 to 158 frames.
    p->m_dalpha = static_cast<u16>(256 + low_byte());
  }
  objw->bun0 = 1;
}

void CObjHanabiA::OnMain(_objwork* objw) {
  // There is no frame count for the sphere; the sparks delete themselves in Func, and Pass
  // returning 0 ends it.
  if (Pass() == 0) objw->bun0 = 2;
}

void CObjHanabiA::OnDrEff(_objwork* objw) {
  m_clip = m_clipbox.Check(reinterpret_cast<CFMatrix*>(GameGbl.wsm), objw->posi);
  if (!m_clip || CParticleHanabiB::ptclModelData == nullptr) return;
  cvDrawParticles(this, CParticleHanabiB::ptclModelData);
}

void cvSetHanabiA(float* posi) {
  for (int i = 0; i < 2; ++i) {
    _objwork* objw;
    CObjHanabiA* obj;
    // When one sphere cannot be built the rest are not tried, but a sphere already started goes on
    // alone.
    if (!cvBuildEmitter(objw, obj, posi, posi, static_cast<float>(i + 3) * 3.0f + 10.0f)) return;
  }
}

// ---- the shell

void CObjHanabitamaA::Init(CFVector* posi, CFVector* speed, CIVector* color) {
  m_posi.Set(posi->x, posi->y, posi->z, 1.0f);
  m_speed = *speed;
  m_color = *color;
  m_grav = 0.5f;
  m_zanzou.Init(m_posi);
  m_reserve.Set(0.0f, 0.0f, 0.0f, 0.0f);
}

void CObjHanabitamaA::OnInit(_objwork* objw) { objw->bun0 = 1; }

void CObjHanabitamaA::OnMain(_objwork* objw) {
  for (int i = 0; i < 4; ++i) m_posi[i] += m_speed[i];
  m_speed.y += m_grav;
  // Only the trail point is scattered; m_posi stays on the true path. The scatter follows the
  // speed, from 24.75 in the first frame down to nothing at the top.
  const float s = m_speed.y * 0.5f;
  CFVector point;
  point.x = m_posi.x + cvRandf() * s;
  point.y = m_posi.y + cvRandf() * s;
  point.z = m_posi.z + cvRandf() * s;
  point.w = m_posi.w;
  m_zanzou.Update(point);
  // The y speed reaches 0 after 100 frames and 0.5 in the 101st, which ends the climb.
  if (m_speed.y > 0.0f) objw->bun0 = 2;
  m_color.a -= 1;
  // From 100 this is reached after 99 frames, so the trail is gone just before the burst.
  if (m_color.a < 2) objw->DrEff = nullptr;
}

void CObjHanabitamaA::OnDelete(_objwork* objw) {
  // Must come before Delete, because m_posi lies in the object being freed.
  cvSetHanabiA(m_posi);
  Delete(Heap(), this);
  cvEraseObjwork(objw);
}

void CObjHanabitamaA::OnDrEff(_objwork*) {
  auto* spad = ee_ptr<ShellSpad>(ee::kScratchBase);
  cvCopyToSpad(&spad->tama, this, sizeof(CObjHanabitamaA));
  CGifPacket pk;
  pk.Init(spad->buffer[0]);
  pk.Add(SCE_GS_ALPHA_2, kAdditive);
  pk.Add(SCE_GS_ZBUF_2, kZbufMasked);
  pk.Add(SCE_GS_TEST_2, kColourOnly);
  pk.Terminate(gspk::GIF_AD, 1, 0);
  send_and_wait(&pk);

  const CObjHanabitamaA& t = spad->tama;
  pk.Init(spad->buffer[1]);
  cvZanzouMakePacket(&pk, t.m_zanzou, t.m_color, t.m_color.a, WIDTH);
  send_and_wait(&pk);

  // Buffer 0 can be used again here because send_and_wait has already seen its first packet out.
  pk.Init(spad->buffer[0]);
  cvSetEff2GsEnv(&pk);
  send_and_wait(&pk);
}

void cvSetHanabitamaA(float* posi) {
  typedef CObjectManager<CObjHanabitamaA, CGlobalContainer> Manager;
  _objwork* objw;
  CObjHanabitamaA* obj;
  if (!Manager::Build(objw, obj, posi)) return;
  Manager::SetDrEff(objw);
  CFVector at, speed;
  at.Set(posi[0], posi[1], posi[2], 1.0f);
  // With m_grav at 0.5 the climb is 50 + 49.5 + ... + 0.5 = 2525 units. The launcher's HEIGHT of
  // 2500 relies on this, so change them together.
  speed.Set(0.0f, -50.0f, 0.0f, 0.0f);
  CIVector colour;
  colour.Set(255, 128, 64, 100);
  obj->Init(&at, &speed, &colour);
}

// ---- the launcher

void CObjHanabicntA::OnInit(_objwork* objw) {
  // A count of 0 makes the first OnMain launch at once, without waiting out m_reset.
  m_count = 0;
  m_reset = objw->reg0;
  objw->bun0 = 1;
}

void CObjHanabicntA::OnMain(_objwork* objw) {
  static const int EV_DELETE = 1;
  // The low bytes are read as signed, so 0xff means -1, not 255.
  const int first = static_cast<s8>(objw->reg1 & 0xff), count = static_cast<s8>(objw->reg2 & 0xff);
  // Tested before the countdown, so no shell leaves in the frame that stops the launcher.
  if (UgZakoPoseCheckMini(first, count, objw) == EV_DELETE) {
    UgOutFlagReset(objw);
    objw->bun0 = 2;
    return;
  }
  // The count must drop below 0, which is why a reset of 180 gives a launch every 181 frames.
  if (--m_count >= 0) return;
  // Launched below the launcher by about a shell's climb, so that the
  // shells burst near its height.
  alignas(16) float at[4];
  at[0] = objw->posi[0] + centred(AREA);
  at[1] = objw->posi[1] + HEIGHT + centred(AREA);
  at[2] = objw->posi[2] + centred(AREA);
  at[3] = 1.0f;
  cvSetHanabitamaA(at);
  m_count = m_reset;
}

void CObjHanabicntA::OnDelete(_objwork* objw) {
  Delete(Heap(), this);
  cvEraseObjwork(objw);
}

void cvSetHanabicntA(float* posi, int) {
  typedef CObjectManager<CObjHanabicntA, CGlobalContainer> Manager;
  _objwork* objw;
  CObjHanabicntA* obj;
  if (!Manager::Build(objw, obj, posi)) return;
  Manager::SetDrEff(objw);
  objw->reg0 = 180;
  // No re-typing range: an empty one never stops it.
  objw->reg1 = 0;
  objw->reg2 = 0;
}
