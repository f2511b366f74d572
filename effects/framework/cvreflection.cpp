/*
 * Places a reflecting quad in the world and draws it in two passes over the same projected
 * corners. CParam::Init sets the corners and derives their plane, and has to run before
 * MakePacket, which reads both. MakePacket projects the corners once and sends them with the
 * surface's own texture. It then replaces only their alpha and texture coordinates and sends them
 * again with the reflection's texture.
 */
#include "effects/framework/cvreflection.h"

#include <cmath>

#include "effects/framework/cvstrip.h"
#include "effects/framework/cvsupport.h"
#include "platform/graph/gstypes.h"
#include "render/gspacket.h"

namespace {

using REGS = CPacketStrip::REGS;

// Pass 1: the colour kept ((0 - 0) As + Cd), every pixel writing colour and
// alpha but no Z; pass 2: blend by the frame's alpha ((Cs - Cd) Ad + Cd),
// writing RGB only. Both test Z GEQUAL.
constexpr u64 kPass1Alpha = 0x4a;
constexpr u64 kPass1Test = 0x51001;
constexpr u64 kPass2Alpha = 0x54;
constexpr u64 kPass2Test = 0x53001;
// Triangle strip, flat, textured, blended, context 2.
constexpr u64 kPrim = gspk::prim(gspk::PRIM_TRISTRIP, gspk::PRIM_TME | gspk::PRIM_ABE | gspk::PRIM_CTXT2);
static_assert(kPrim == 0x254);

float dot3(const CFVector& a, const CFVector& b) { return a.x * b.x + a.y * b.y + a.z * b.z; }

// A zero vector stays as it is instead of dividing by zero. A quad whose edges give a zero cross
// product so gets a zero plane, and the mirrored camera falls on the camera itself.
void normalise3(CFVector& v) {
  const float len = std::sqrt(dot3(v, v));
  if (len == 0.0f) return;
  v.x /= len;
  v.y /= len;
  v.z /= len;
}

void state(CGifPacket* pp, u64 alpha, u64 test, u64 tex0, u64 clamp) {
  pp->Add(SCE_GS_ALPHA_2, alpha);
  pp->Add(SCE_GS_TEST_2, test);
  pp->Add(SCE_GS_TEX0_2, tex0);
  pp->Add(SCE_GS_CLAMP_2, clamp);
  pp->Terminate(gspk::GIF_AD, 1, 0);
}

void vertices(CGifPacket* pp, const REGS* v) {
  auto* out = reinterpret_cast<REGS*>(pp->Buffer());
  for (int i = 0; i < CReflection::N_VERTEX; ++i) out[i] = v[i];
  pp->Advance(3 * CReflection::N_VERTEX);
  pp->Terminate(CPacketStrip::GIF_REGS, CPacketStrip::GIF_NREG, kPrim);
}

}  // namespace

void CReflection::Init(int id_base, int id_reflect) {
  CBillBoard::Init(id_base, 1.0f);
  m_texid = static_cast<s16>(id_reflect);
  m_tex0 = CTexManager::Instance()->Tex0(id_reflect);
  CTexManager::Instance()->Get(&m_fenv, id_reflect);
}

// The normal is (p1 - p0) x (p2 - p0); the fourth corner is not read and is taken to lie in the
// plane. With p0 = (0, 5, 0), p1 = (1, 5, 0), p2 = (0, 5, 1) it is (0, -1, 0) and w is 5.
void CReflection::CParam::MakePlane() {
  CFVector a, b, n;
  a.Set(m_point[1].x - m_point[0].x, m_point[1].y - m_point[0].y, m_point[1].z - m_point[0].z, 0.0f);
  b.Set(m_point[2].x - m_point[0].x, m_point[2].y - m_point[0].y, m_point[2].z - m_point[0].z, 0.0f);
  n.Set(a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x, 0.0f);
  normalise3(n);
  m_plane.Set(n.x, n.y, n.z, -dot3(m_point[0], n));
}

void CReflection::CParam::Init(CReflection& model, CMatrix<float>& lwm) {
  for (int i = 0; i < N_VERTEX; ++i) sceVu0ApplyMatrix(m_point[i], lwm, model.CBillBoard::m_point[i]);
  MakePlane();
}

void CReflection::CParam::Init(CReflection&, CVector<float>* vtx) {
  for (int i = 0; i < N_VERTEX; ++i) m_point[i] = vtx[i];
  MakePlane();
}

bool CReflection::MakePacket(CGifPacket* pp, CParam* param, CMatrix<float>* wsm, CVector<float>* camera,
                             CVector<int>* ci0) {
  state(pp, kPass1Alpha, kPass1Test, CBillBoard::m_tex0, CBillBoard::m_clamp);

  // The corners gather in a local array, so a refused surface leaves no vertices in the packet.
  REGS v[N_VERTEX];
  bool on_screen = false;
  for (int i = 0; i < N_VERTEX; ++i) {
    v[i].rgba = *ci0;
    cvVu0RotTransPers(v[i].xyz, *wsm, param->m_point[i], 0);
    const u32 flags = CPacketStrip::ClipFlags(v[i].xyz);
    if ((flags & CPacketStrip::CLIP_FLG_Z) == 0) return false;
    on_screen = on_screen || (flags & CPacketStrip::CLIP_FLG_XY) != 0;
    // The fourth word arrives as 16 w, so 32 means w = 2 and gives Q = 0.5. It may be cleared only
    // after this, since in the output it is the ADC word.
    const float q = v[i].xyz.w != 0 ? 16.0f / static_cast<float>(v[i].xyz.w) : 0.0f;
    v[i].xyz.w = 0;
    const CFVector& tx = CBillBoard::m_texel[i];
    v[i].stq.Set(tx.x * q, tx.y * q, q, 0.0f);
  }
  if (!on_screen) return false;
  vertices(pp, v);

  state(pp, kPass2Alpha, kPass2Test, m_tex0, m_clamp);
  const CFVector& plane = param->m_plane;
  // The camera's signed distance to the plane, negated; moving twice that along the normal mirrors
  // it. For the plane (0, -1, 0, 5) and a camera at y = 2, d is -3 and the mirrored y is 8.
  const float d = -(dot3(plane, *camera) + plane.w);
  CFVector mirrored;
  mirrored.Set(camera->x + 2.0f * d * plane.x, camera->y + 2.0f * d * plane.y, camera->z + 2.0f * d * plane.z, 1.0f);
  const float left = m_fenv.x, top = m_fenv.y, width = m_fenv.w, height = m_fenv.h;
  for (int i = 0; i < N_VERTEX; ++i) {
    // The blend takes its factor from the frame, so the vertex alpha plays no part. Positions and
    // Q are kept, which makes both passes cover the same pixels.
    v[i].rgba.a = 0;
    const float q = v[i].stq.q;
    CFVector e;
    const CFVector& p = param->m_point[i];
    e.Set(p.x - mirrored.x, p.y - mirrored.y, p.z - mirrored.z, 0.0f);
    normalise3(e);
    // A direction x of -1 to 1 maps to left through left + 3 widths, 0 landing at left + 1.5
    // widths; z does the same for t.
    v[i].stq.s = (left + SPAN * (e.x * width / 2.0f + width / 2.0f)) * q;
    v[i].stq.t = (top + SPAN * (e.z * height / 2.0f + height / 2.0f)) * q;
  }
  vertices(pp, v);
  return true;
}
