/*
 * Draws pick-up flashes as tilted rings of sprites with a flare in the middle, either one ring in
 * a single colour or three rainbow rings held in one object. set_flash builds the record and Init
 * rolls tilt and sprite sizes; updates then spin, widen and fade the ring until bun0 asks for
 * deletion. Drawing copies the model and the ring into the scratchpad and builds the packet there,
 * so DMA waits must separate each use of that memory.
 */
#include "effects/feedback/cv_itemptcl_b.h"

#include <algorithm>

#include "effects/feedback/cv_itemptcl_a.h"
#include "effects/feedback/cvfbdraw.h"
#include "effects/feedback/cvfeedback.h"
#include "effects/framework/cvflaer.h"
#include "effects/framework/cvsupport.h"
#include "effects/framework/cvtexmanager.h"
#include "platform/dma/libdma.h"
#include "platform/ee/memory.h"
#include "system/gamework.h"
#include "system/memory.h"

CBillBoardSprite* CObjItemptclB::ptclModelData;
const CvUpdateRow<CObjItemptclB> CObjItemptclB::UpdateTable[CV_PHASES] = {
    &CObjItemptclB::OnInit, &CObjItemptclB::OnMain, &CObjItemptclB::OnDelete};
const CvUpdateRow<CObjItemptclC> CObjItemptclC::UpdateTable[CV_PHASES] = {
    &CObjItemptclC::OnInit, &CObjItemptclC::OnMain, &CObjItemptclC::OnDelete};

// The fourth column is unused in drawing, which takes alpha from the ring's m_color.
const CIVector itemptcl_rainbow[CObjItemptclB::N_SPRITE] = {
    {{255}, {0}, {0}, {0}},   {{255}, {63}, {0}, {0}},  {{255}, {127}, {0}, {0}}, {{255}, {191}, {0}, {0}},
    {{255}, {255}, {0}, {0}}, {{192}, {255}, {0}, {0}}, {{128}, {255}, {0}, {0}}, {{64}, {255}, {0}, {0}},
    {{0}, {255}, {0}, {0}},   {{0}, {192}, {63}, {0}},  {{0}, {128}, {127}, {0}}, {{0}, {64}, {191}, {0}},
    {{0}, {0}, {255}, {0}},   {{63}, {0}, {192}, {0}},  {{127}, {0}, {128}, {0}}, {{191}, {0}, {64}, {0}},
};

namespace {

constexpr int kSlot = 17;
constexpr float kPi = 3.141592f;
constexpr float kStep = kPi / 8.0f;  // between two sprites of the ring
constexpr float kSpin = 0.1f;
constexpr float kSlow = 0.98f;
constexpr float kFlarePriolity = -30.0f;
constexpr float kRingGrowth[CObjItemptclC::N_RING] = {3.0f, 4.5f, 6.0f};

// The scratchpad while a ring is drawn.
struct RingSpad : ::SPAD_TYPE {
  CBillBoardSprite model;
  CObjItemptclB ring;
  CGifPacket::CData buffer[128];
};
static_assert(sizeof(RingSpad) <= ee::kScratchSize);

// Corrects by a single turn, which is enough because the angle moves by 0.1 per update from within
// the range.
float wrap(float a) {
  if (a > kPi) return a - 2.0f * kPi;
  if (a < -kPi) return a + 2.0f * kPi;
  return a;
}

}  // namespace

void CObjItemptclB::Initialize() {
  ptclModelData = cvAreaBuff<CBillBoardSprite>("CObjItemptclB");
  if (ptclModelData == nullptr) return;
  ptclModelData->Init(kSlot, 1.0f);
  // Drawn modulated, without the texture's alpha.
  ptclModelData->m_tex0 = CTexManager::Instance()->Tex0(kSlot, 0, 0);
}

void CObjItemptclB::InitSub(float dzoom) {
  m_dzoom = dzoom;
  m_rot = -kPi;
  m_zoom = 0.0f;
  m_roty = cvRandf() * 2.0f * kPi - kPi;
  m_rotz = cvRandf() * 2.0f * kPi - kPi;
  // Sizes vary per sprite: a draw of 0 gives 3, and a draw of 0.5 gives 18.
  for (float& s : m_scale) s = (cvRandf() * 10.0f + 1.0f) * 3.0f;
}

void CObjItemptclB::Init(int color) {
  InitSub(DZOOM);
  m_color = *cvGetColor(color);
  m_color.a = 255;
  std::fill(m_color2, m_color2 + N_SPRITE, m_color);
}

void CObjItemptclB::Init(int color, float dzoom) {
  InitSub(dzoom);
  m_color = *cvGetColor(color);
  m_color.a = 255;
  std::copy(itemptcl_rainbow, itemptcl_rainbow + N_SPRITE, m_color2);
}

void CObjItemptclB::OnInit(_objwork* objw) { objw->bun0 = 1; }

void CObjItemptclB::OnMain(_objwork* objw) {
  // Alpha starts at 255, so the 42nd update leaves 3 and ends the ring. The growth step loses 2%
  // each time, which brings a single ring that starts at 1.5 to a radius of about 43 by then.
  m_color.a -= D_ALPHA;
  if (m_color.a < D_ALPHA) objw->bun0 = 2;
  m_rot += kSpin;
  m_zoom += m_dzoom;
  m_dzoom *= kSlow;
  m_rot = wrap(m_rot);
}

void CObjItemptclB::OnDelete(_objwork* objw) {
  // The object is freed here, so no member may be touched afterwards; the record is separate and
  // goes last.
  Delete(Heap(), this);
  cvEraseObjwork(objw);
}

void CObjItemptclB::OnDrEff(_objwork* objw) {
  if (ptclModelData == nullptr) return;
  auto* spad = ee_ptr<RingSpad>(ee::kScratchBase);
  // An earlier transfer may still be reading the scratchpad, so it has to finish before the copies
  // overwrite it.
  sceDmaSync(DmaChGIF, 0, 0);
  cvCopyToSpad(&spad->model, ptclModelData, sizeof(CBillBoardSprite));
  cvCopyToSpad(&spad->ring, this, sizeof(CObjItemptclB));
  // Called on the scratchpad copy, so the members read in OnDrEffSub come from there and not from
  // the heap object.
  spad->ring.OnDrEffSub(objw->posi);
}

void CObjItemptclB::OnDrEffSub(float* posi) {
  auto* spad = ee_ptr<RingSpad>(ee::kScratchBase);
  CBillBoardSprite* model = &spad->model;
  CGifPacket pk;
  pk.Init(spad->buffer);
  CParticleItemptclA::MakeDrawEnv(&pk, model);
  model->Open(&pk);
  const int a = m_color.a;
  float angle = m_rot;
  for (int i = 0; i < N_SPRITE; ++i) {
    // The ring's point: (m_zoom, 0, 0) about z by the sprite's angle, then
    // about y and z by the ring's tilt, at posi.
    CFMatrix turn;
    sceVu0UnitMatrix(turn);
    sceVu0RotMatrixZ(turn, turn, angle);
    sceVu0RotMatrixY(turn, turn, m_roty);
    sceVu0RotMatrixZ(turn, turn, m_rotz);
    // The VU0 routines load whole quadwords, so these vectors need 16-byte alignment.
    alignas(16) FVECTOR at = {posi[0], posi[1], posi[2], 0.0f};
    sceVu0TransMatrix(turn, turn, at);
    alignas(16) FVECTOR local = {m_zoom, 0.0f, 0.0f, 1.0f};
    alignas(16) FVECTOR point;
    sceVu0ApplyMatrix(point, turn, local);
    const CIVector& c2 = m_color2[i];
    CIVector c;
    // Half the alpha is added as white: pure red at alpha 200 is drawn as (255, 100, 100) and
    // deepens as it fades.
    c.Set(std::min(c2.r + (a >> 1), 255), std::min(c2.g + (a >> 1), 255), std::min(c2.b + (a >> 1), 255), a);
    cvPutFacingSprite(model, point, m_scale[i], c);
    // Sixteen steps of pi/8 close the circle, and the sprites keep their spacing as m_rot spins
    // them together.
    angle += kStep;
    if (angle > kPi) angle -= 2.0f * kPi;
  }
  cvCloseSprites(&pk, model);
  sceDmaSync(DmaChGIF, 0, 0);
  pk.SendFromSPAD();
  // Waits until the packet has left the scratchpad, because the flare reuses that memory.
  sceDmaSync(DmaChGIF, 0, 0);

  // The flare draws through the scratchpad too: what it needs is copied out
  // first.
  CIVector c0, c1;
  c0.Set(255, 255, 255, a);
  c1.Set(m_color.r, m_color.g, m_color.b, 0);
  alignas(16) CFVector centre;
  centre.Set(posi[0], posi[1], posi[2], posi[3]);
  CObjFlaer::OnDrEff(&centre, m_zoom * 0.5f, &c0, &c1, kFlarePriolity);
}

void CObjItemptclC::Init(int color) {
  // Each ring rolls its own tilt, sizes and flare colour; the mask does not affect the rainbow
  // sprites.
  for (int k = 0; k < N_RING; ++k) m_itemptclB[k].Init(color, kRingGrowth[k]);
}

void CObjItemptclC::OnInit(_objwork* objw) { objw->bun0 = 1; }

void CObjItemptclC::OnMain(_objwork* objw) {
  // All three rings start at alpha 255 and fade in step, so they ask for deletion in the same
  // update and none is cut short.
  for (CObjItemptclB& b : m_itemptclB) b.OnMain(objw);
}

void CObjItemptclC::OnDelete(_objwork* objw) {
  // The rings are members of this object and go with it; their own OnDelete must not run, as it
  // would free them separately.
  Delete(Heap(), this);
  cvEraseObjwork(objw);
}

void CObjItemptclC::OnDrEff(_objwork* objw) {
  // The rings take turns in the same scratchpad area, which works because each draw waits for its
  // own transfer before returning.
  for (CObjItemptclB& b : m_itemptclB) b.OnDrEff(objw);
}

namespace {

template <class T>
void set_flash(float* vf, int color) {
  _objwork* objw;
  T* obj;
  if (!CObjectManager<T, CGlobalContainer>::Build(objw, obj, vf)) return;
  CObjectManager<T, CGlobalContainer>::SetDrEff(objw);
  obj->Init(color);
}

}  // namespace

void cvSetItemptclB(float* vf, int color) { set_flash<CObjItemptclB>(vf, color); }
void cvSetItemptclC(float* vf, int color) { set_flash<CObjItemptclC>(vf, color); }
