/*
 * Fills the effect models with fixed geometry and the texture words of their slots, and gives
 * their packets a common start and send. Quads and sprites pair unit corners with the slot's
 * picture, rings and bolts sample a circle, and the waterfall model keeps GS state alone.
 * Rectangles and TEX0 values are copied at Init and do not follow a later change of the slot.
 */
#include "effects/framework/cvmodel.h"

#include "effects/framework/cvtexmanager.h"
#include "platform/dma/libdma.h"
#include "render/packet.h"

namespace {

enum Corner { TOP_LEFT, TOP_RIGHT, BOTTOM_LEFT, BOTTOM_RIGHT };

// A corner of the slot's picture as (s, t, 1).
void texel(CFVector* out, int slot, Corner c) {
  CTexManager::FENV e;
  CTexManager::Instance()->Get(&e, slot);
  const bool right = c == TOP_RIGHT || c == BOTTOM_RIGHT, bottom = c == BOTTOM_LEFT || c == BOTTOM_RIGHT;
  out->Set(right ? e.x + e.w : e.x, bottom ? e.y + e.h : e.y, 1.0f, 0.0f);
}

// n must be 4 or 2, since any other count is read from the two-entry table. One corner value picks
// both position and texel: for n 2, i 1 gives (0.5, 0.5) with the picture's bottom right.
void corners(CFVector* points, CFVector* texels, int slot, int n) {
  static constexpr float kQuad[4][2] = {{-0.5f, -0.5f}, {0.5f, -0.5f}, {-0.5f, 0.5f}, {0.5f, 0.5f}};
  static constexpr Corner kOf4[4] = {TOP_LEFT, TOP_RIGHT, BOTTOM_LEFT, BOTTOM_RIGHT};
  static constexpr Corner kOf2[2] = {TOP_LEFT, BOTTOM_RIGHT};
  for (int i = 0; i < n; ++i) {
    const Corner c = n == 4 ? kOf4[i] : kOf2[i];
    points[i].Set(kQuad[c][0], kQuad[c][1], 0.0f, 1.0f);
    texel(&texels[i], slot, c);
  }
}

// Points of the unit circle from angle -pi on, by the system's series.
void ring(CFVector* out, int n, float step, bool xz) {
  for (int k = 0; k < n; ++k) {
    const float a = -3.141592f + static_cast<float>(k) * step;
    if (xz)
      out[k].Set(_cos(a), 0.0f, _sin(a), 1.0f);
    else
      out[k].Set(_cos(a), _sin(a), 0.0f, 1.0f);
  }
}

}  // namespace

void CPrimitive::Open(CGifPacket* pp) {
  // The packet is rebuilt in the same memory, which a running transfer would still be reading.
  sceDmaSync(DmaChGIF, 0, 0);
  pp->Init(pp->m_buf);
}

void CPrimitive::Terminate(CGifPacket* pp) {
  pp->SendFromSPAD();
  sceDmaSync(DmaChGIF, 0, 0);
}

void CBillBoard::Init(int slot, float) {
  corners(m_point, m_texel, slot, 4);
  m_tex0 = CTexManager::Instance()->Tex0(slot);
  m_texid = static_cast<s16>(slot);
}

void CBillBoardSprite::Init(int slot, float) {
  corners(m_point, m_texel, slot, 2);
  m_tex0 = CTexManager::Instance()->Tex0(slot);
  m_texid = static_cast<s16>(slot);
}

template <int N>
void CBillBoardFrames<N>::Init(int slot0, int slot1) {
  const int slots[2] = {slot0, slot1};
  for (int f = 0; f < 2; ++f) {
    corners(m_point, m_texel[f], slots[f], N);
    m_texid[f] = static_cast<s16>(slots[f]);
    // Both modulate; frame 1 ignores the texture's alpha.
    m_tex0[f] = CTexManager::Instance()->Tex0(slots[f], f == 0 ? 1 : 0, 0);
  }
}

// The body of Init is visible only here, so each N in use has to be instantiated here.
template class CBillBoardFrames<2>;
template class CBillBoardFrames<4>;

void CSonicModel::Init(int slot) {
  // The step is a 24th of a turn, so the first point is not repeated at the end; point 6 lies at
  // (0, 0, -1).
  ring(m_point, N_POINT, 0.2617993f, true);
  m_tex0 = CTexManager::Instance()->Tex0(slot);
  m_texid = static_cast<s16>(slot);
}

void CLightningModel::Init(int slot) {
  // Sixteen steps of a 16th of a half turn: point 8 is at angle -pi/2 and point 16 at 0.
  ring(m_point, N_POINT, 0.1963495f, false);
  m_tex0 = CTexManager::Instance()->Tex0(slot);
  m_texid = static_cast<s16>(slot);
}

void CTakiModel::Init(int slot0, int slot1, int slot2) {
  const int slots[N_TEX] = {slot0, slot1, slot2};
  // Pass 0 writes depth only; passes 1 and 2 blend by the frame's alpha,
  // pass 1 with an alpha test that never passes and keeps the colour.
  static constexpr u64 kAlpha[N_TEX] = {0x4a, 0x54, 0x54};
  static constexpr u64 kTest[N_TEX] = {0x70000, 0x73001, 0x70000};
  for (int i = 0; i < N_TEX; ++i) {
    m_texid[i] = static_cast<s16>(slots[i]);
    // As with the billboard frames, a first argument of 1 takes the texture's alpha, here for the
    // depth pass alone.
    m_tex0[i] = i == 0 ? CTexManager::Instance()->Tex0(slots[i], 1, 0) : CTexManager::Instance()->Tex0(slots[i], 0, 1);
    m_gs_alpha[i] = kAlpha[i];
    m_gs_test[i] = kTest[i];
  }
}
