#include "effects/framework/cvshadow.h"

#include <cstring>

#include "effects/framework/cveffect.h"
#include "effects/framework/cvstrip.h"
#include "effects/framework/cvsupport.h"
#include "platform/dma/libdma.h"
#include "platform/ee/memory.h"
#include "platform/graph/gstypes.h"
#include "render/gspacket.h"
#include "render/packet.h"
#include "render/sfxobj.h"
#include "system/gamework.h"
#include "world/k_math.h"
#include "world/raycrs.h"

CShadowModel<16> shadow_model;
CFMatrix matrix_table[SHADOW_MAX];
int draw_num;

namespace {

using Data = CGifPacket::CData;

// The packet is built after the two matrices of the draw loop.
constexpr u32 kPacketOffset = 0x440;
// Every quadword of one shadow's packet: the DMA tag, the pass state, the
// work-buffer set-up, the clearing sprite, the blend, the mesh, the
// composite set-up and sprite, the pass state again, the open tag slot.
constexpr int kPacketQwc = 1 + 10 + 4 + 4 + 3 + CShadowModel<16>::PACKET_SIZE + 7 + 6 + 10 + 1;
static_assert(kPacketOffset + 16 * kPacketQwc <= ee::kScratchSize, "a shadow's packet fits the scratchpad");
static_assert(sizeof(SPAD_TYPE) + 2 * sizeof(CFMatrix) <= kPacketOffset);

constexpr float kHalfPi = 1.570796f;
constexpr float kSearchAbove = 20.0f;  // the ground ray starts this far up (-y)
constexpr float kLift = 1.0f;          // the disc lies this far above what it found

// The work buffer: frame page 0xb4, 640 wide, 32-bit; the scene's Z buffer
// with writes off.
constexpr u64 kWorkFrame = 0xa00b4;
constexpr u64 kSceneZbufNoWrite = 0x10a00008c;
constexpr u64 kZAlways = 0x30000;
constexpr u64 kZGequal = 0x50000;
constexpr u64 kSubtract = 0x42;  // (0 - Cs) x As + Cd
// The work buffer as a texture: base 0x1680, 640 wide, 32-bit, 1024 x 256,
// colour with alpha, modulate.
constexpr u64 kWorkTex0 = 0x628029680;
constexpr u64 kAlphaNotZero = 0x3000f;  // alpha test NOTEQUAL 0; Z test always passes
constexpr u64 kCompositeColour = 0x60808080;

constexpr u64 kPrimSpriteCtxt2 = gspk::prim(gspk::PRIM_SPRITE, gspk::PRIM_CTXT2);
constexpr u64 kPrimFan = gspk::prim(gspk::PRIM_TRIFAN, gspk::PRIM_IIP | gspk::PRIM_ABE | gspk::PRIM_CTXT2);
constexpr u64 kPrimStrip = gspk::prim(gspk::PRIM_TRISTRIP, gspk::PRIM_IIP | gspk::PRIM_ABE | gspk::PRIM_CTXT2);
constexpr u64 kPrimComposite =
    gspk::prim(gspk::PRIM_SPRITE, gspk::PRIM_ABE | gspk::PRIM_TME | gspk::PRIM_FST | gspk::PRIM_CTXT2);
static_assert(kPrimSpriteCtxt2 == 0x206 && kPrimFan == 0x24d && kPrimStrip == 0x24c && kPrimComposite == 0x356);
constexpr u64 kClearRegs = SCE_GS_RGBAQ | SCE_GS_XYZF2 << 4 | SCE_GS_XYZF2 << 8;  // 0x441
constexpr u64 kMeshRegs = SCE_GS_RGBAQ | SCE_GS_XYZF2 << 4;                       // 0x41

// The screen window the rectangle is clamped to (the 640 x 224 screen).
constexpr int kScreenX0 = 0x6c00, kScreenX1 = 0x9400, kScreenY0 = 0x7900, kScreenY1 = 0x8700;

struct ShadowSpad : SPAD_TYPE {};  // lsm2 holds the world-to-screen matrix, lsm the shadow's

ShadowSpad* spad() { return ee_ptr<ShadowSpad>(ee::kScratchBase); }

bool in_u16(int v) { return v >= 0 && v <= 0xffff; }

int clamp(int v, int lo, int hi) { return v < lo ? lo : v > hi ? hi : v; }

// Steps common to every request: the table's room, the model's settings,
// the entry claimed and the place found. Null when the request is dropped.
CFMatrix* place(float* posi, tagSFXOBJ* sfxobj, CShadowParam* prm, CFVector* at) {
  if (draw_num >= SHADOW_MAX) return nullptr;
  prm->Set(sfxobj);
  if (prm->m_type == 0) return nullptr;
  CFMatrix* entry = &matrix_table[draw_num++];
  at->Set(posi[0], posi[1] - prm->m_offset - kLift, posi[2], posi[3]);
  if (prm->m_type != 1) {
    CFVector from;
    from.Set(posi[0], posi[1] - kSearchAbove, posi[2], posi[3]);
    u32 attribute = 0;
    alignas(16) FVECTOR normal;
    const float d = RayCrsJudgzNLcol(from, *at, &attribute, normal);
    if (d != RAYCRS_NO_HIT) at->y = from.y + d - kLift;
  }
  return entry;
}

void scale_matrix(CFMatrix* m, const CShadowParam& prm) {
  sceVu0UnitMatrix(*m);
  m->m[0][0] = prm.m_size;
  m->m[1][1] = prm.m_range;
  m->m[2][2] = prm.m_size;
}

void translate(CFMatrix* m, const CFVector& at) {
  CFVector t;
  t.Set(at.x, at.y, at.z, 0.0f);
  sceVu0TransMatrix(*m, *m, t);
}

void send_and_wait(CGifPacket& pk) {
  sceDmaSync(DmaChGIF, 0, 0);
  pk.SendFromSPAD();
  sceDmaSync(DmaChGIF, 0, 0);
}

// One shadow's packet for its model-to-screen matrix.
void MakePacket(CFMatrix& lsm) {
  CGifPacket pk;
  pk.Init(ee_ptr<void>(ee::kScratchBase + kPacketOffset));
  cvSetEff2GsEnv(&pk);

  pk.Add(SCE_GS_FRAME_2, kWorkFrame);
  pk.Add(SCE_GS_ZBUF_2, kSceneZbufNoWrite);
  pk.Add(SCE_GS_TEST_2, kZAlways);
  pk.Terminate(gspk::GIF_AD, 1, 0);

  // The clearing sprite's corners are known once the mesh is projected.
  pk.Put(128, 128, 128, 0);
  Data* corner0 = pk.Buffer();
  pk.Put(0, 0, 0, 0);
  Data* corner1 = pk.Buffer();
  pk.Put(0, 0, 0, 0);
  pk.Terminate(kClearRegs, 3, kPrimSpriteCtxt2);

  pk.Add(SCE_GS_ALPHA_2, kSubtract);
  pk.Add(SCE_GS_TEST_2, kZGequal);
  pk.Terminate(gspk::GIF_AD, 1, 0);

  int rect[4];
  if (!shadow_model.MakePacket(&pk, &lsm, rect)) return;
  const int left = clamp(rect[0], kScreenX0, kScreenX1), right = clamp(rect[2], kScreenX0, kScreenX1);
  const int top = clamp(rect[1], kScreenY0, kScreenY1), bottom = clamp(rect[3], kScreenY0, kScreenY1);
  // One pixel more right and below: the sprite's far edges are not drawn.
  gspk::put(&corner0->q, static_cast<u32>(left), static_cast<u32>(top), 0, 0);
  gspk::put(&corner1->q, static_cast<u32>(right + 16), static_cast<u32>(bottom + 16), 0, 0);

  const sceGsDrawEnv2& env = *corvy_sys::env2;
  pk.Add(SCE_GS_FRAME_2, gspk::reg(env.frame2));
  pk.Add(SCE_GS_TEX0_2, kWorkTex0);
  pk.Add(SCE_GS_TEX1_2, 0);  // nearest
  pk.Add(SCE_GS_CLAMP_2, 0);
  pk.Add(SCE_GS_ALPHA_2, kSubtract);
  pk.Add(SCE_GS_TEST_2, kAlphaNotZero);
  pk.Terminate(gspk::GIF_AD, 1, 0);

  // Screen position to work-buffer texel, at the texel's centre.
  const int ofx = static_cast<int>(env.xyoffset2.OFX), ofy = static_cast<int>(env.xyoffset2.OFY);
  pk.Add(SCE_GS_RGBAQ, kCompositeColour);
  pk.Add(SCE_GS_UV, gspk::uv(static_cast<u32>(left - ofx + 8), static_cast<u32>(top - ofy + 8)));
  pk.Add(SCE_GS_XYZ2, gspk::xyz(static_cast<u32>(left), static_cast<u32>(top)));
  pk.Add(SCE_GS_UV, gspk::uv(static_cast<u32>(right - ofx + 8), static_cast<u32>(bottom - ofy + 8)));
  pk.Add(SCE_GS_XYZ2, gspk::xyz(static_cast<u32>(right), static_cast<u32>(bottom)));
  pk.Terminate(gspk::GIF_AD, 1, kPrimComposite);

  cvSetEff2GsEnv(&pk);
  send_and_wait(pk);
}

}  // namespace

void CShadowParam::Set(tagSFXOBJ* sfxobj) {
  alignas(16) FVECTOR v = {0.0f, 0.0f, 0.0f, 0.0f};
  m_type = GetObjShadowData(sfxobj, &v);
  m_size = v[0];
  m_offset = v[1];
  m_range = v[2];
}

// The output of one mesh: the packet, the rectangle so far, whether a
// point lies in the guard box, and where the ring vertices went (RGBAQ and
// XYZF2, two quadwords each) for the band and the cap to copy.
template <int N>
struct CShadowModel<N>::Out {
  CGifPacket* pp;
  int* rect;
  bool on_screen;
  Data* outer[N];
  Data* inner[N];
};

template <int N>
void CShadowModel<N>::Init() {
  for (int j = 0; j < 2; ++j) {
    const float r = j == 0 ? 1.0f : 0.5f;
    for (int k = 0; k < N; ++k) {
      const float a = -3.141592f + static_cast<float>(k) * (6.283184f / N);
      m_point[j][k].Set(r * _sin(a), 1.0f - r, r * _cos(a), 1.0f);
    }
  }
  for (int k = 0; k < 3; ++k) m_color[k].Set(128, 128, 128, ALPHA_V * (k + 1));
}

template <int N>
void CShadowModel<N>::UpdateDrawRect(int* rect, const CIVector& xyz) {
  if (xyz.x < rect[0]) rect[0] = xyz.x;
  if (xyz.y < rect[1]) rect[1] = xyz.y;
  if (xyz.x > rect[2]) rect[2] = xyz.x;
  if (xyz.y > rect[3]) rect[3] = xyz.y;
}

// One projected vertex; false when it leaves the 16-bit window.
template <int N>
bool CShadowModel<N>::Project(Out& o, CFMatrix* lsm, CFVector& p, const CIVector& color) {
  CIVector& xyz = spad()->vi0;
  cvVu0RotTransPers(xyz, *lsm, p, 0);
  if (!in_u16(xyz.x) || !in_u16(xyz.y) || !in_u16(xyz.z >> 4)) return false;
  UpdateDrawRect(o.rect, xyz);
  if (CPacketStrip::ClipFlags(xyz) & CPacketStrip::CLIP_FLG_XY) o.on_screen = true;
  o.pp->Put(static_cast<u32>(color.r), static_cast<u32>(color.g), static_cast<u32>(color.b), static_cast<u32>(color.a));
  o.pp->Put(static_cast<u32>(xyz.x), static_cast<u32>(xyz.y), static_cast<u32>(xyz.z), 0);
  return true;
}

static void copy_vertex(CGifPacket* pp, const Data* v) {
  Data* to = pp->Buffer();
  pp->Advance(2);
  if (ee_addr(to) + 32 <= ee::kScratchBase + ee::kScratchSize) std::memcpy(static_cast<void*>(to), v, 32);
}

// The outer disc: a fan of the outer ring.
template <int N>
bool CShadowModel<N>::MakePacketSub00(Out& o, CFMatrix* lsm) {
  for (int k = 0; k < N; ++k) {
    o.outer[k] = o.pp->Buffer();
    if (!Project(o, lsm, m_point[0][k], m_color[0])) return false;
  }
  o.pp->Terminate(kMeshRegs, 2, kPrimFan);
  return true;
}

// The cone band between the rings, as one strip closed on itself; the
// inner ring is projected here.
template <int N>
bool CShadowModel<N>::MakePacketSub01(Out& o, CFMatrix* lsm) {
  copy_vertex(o.pp, o.outer[N - 1]);
  for (int k = 0; k < N; ++k) {
    copy_vertex(o.pp, o.outer[k]);
    o.inner[k] = o.pp->Buffer();
    if (!Project(o, lsm, m_point[1][k], m_color[1])) return false;
  }
  copy_vertex(o.pp, o.inner[0]);
  o.pp->Terminate(kMeshRegs, 2, kPrimStrip);
  return true;
}

// The cap: a fan from the apex over the inner ring.
template <int N>
bool CShadowModel<N>::MakePacketSub1(Out& o, CFMatrix* lsm) {
  CFVector& apex = spad()->vf0;
  apex.Set(0.0f, 1.0f, 0.0f, 1.0f);
  if (!Project(o, lsm, apex, m_color[2])) return false;
  for (int k = 0; k < N; ++k) copy_vertex(o.pp, o.inner[k]);
  copy_vertex(o.pp, o.inner[0]);
  o.pp->Terminate(kMeshRegs, 2, kPrimFan);
  return true;
}

template <int N>
bool CShadowModel<N>::MakePacket(CGifPacket* pp, CFMatrix* lsm, int* rect) {
  rect[0] = rect[1] = 0x7fffffff;
  rect[2] = rect[3] = -0x7fffffff;
  Out o{pp, rect, false, {}, {}};
  return MakePacketSub00(o, lsm) && MakePacketSub01(o, lsm) && MakePacketSub1(o, lsm) && o.on_screen;
}

template class CShadowModel<16>;

void cvInitializeShadow() {
  shadow_model.Init();
  cvClearShadowMatrixTable();
}

void cvClearShadowMatrixTable() { draw_num = 0; }

void cvSetShadow(float* posi, tagSFXOBJ* sfxobj) {
  CShadowParam prm;
  CFVector at;
  CFMatrix* entry = place(posi, sfxobj, &prm, &at);
  if (entry == nullptr) return;
  scale_matrix(entry, prm);
  translate(entry, at);
}

void cvSetShadow2(float* posi, float* vy, tagSFXOBJ* sfxobj) {
  CShadowParam prm;
  CFVector at;
  CFMatrix* entry = place(posi, sfxobj, &prm, &at);
  if (entry == nullptr) return;
  const float ry = _atan2(vy[0], _sqrt(vy[1] * vy[1] + vy[2] * vy[2]));
  const float rx = -_atan2(vy[1], vy[2]);
  // X(pi / 2) turns the mesh's axis from +y to +z, Y(ry) then X(rx) turn
  // +z onto vy.
  scale_matrix(entry, prm);
  sceVu0RotMatrixX(*entry, *entry, kHalfPi);
  sceVu0RotMatrixY(*entry, *entry, ry);
  sceVu0RotMatrixX(*entry, *entry, rx);
  translate(entry, at);
}

void cvDrawShadow(float* v0, float* v1, tagSFXOBJ* sfxobj, int) {
  alignas(16) float posi[4] = {v0[0], v0[1] + 1.0f, v0[2], v0[3]};
  alignas(16) float vy[4] = {v1[0] - v0[0], v1[1] - v0[1], v1[2] - v0[2], v1[3] - v0[3]};
  cvSetShadow2(posi, vy, sfxobj);
}

void cvSetShadowEx(float* posi, float* vx, float* vy, float* scale, int) {
  if (draw_num >= SHADOW_MAX) return;
  CFMatrix& entry = matrix_table[draw_num++];
  alignas(16) FVECTOR vz;
  sceVu0OuterProduct(vz, vx, vy);
  sceVu0Normalize(vz, vz);
  sceVu0ScaleVector(vx, vx, scale[0]);
  sceVu0ScaleVector(vy, vy, scale[1]);
  sceVu0ScaleVector(vz, vz, scale[2]);
  // Rows vx, vy, vz map a point p to (vx . p, vy . p, vz . p); the matrix
  // layout keeps the images of the axes, so the rows are transposed.
  CFMatrix rows;
  sceVu0UnitMatrix(rows);
  for (int i = 0; i < 4; ++i) {
    rows.m[0][i] = vx[i];
    rows.m[1][i] = vy[i];
    rows.m[2][i] = vz[i];
  }
  sceVu0TransposeMatrix(entry, rows);
  for (int i = 0; i < 3; ++i) entry.m[3][i] += posi[i];
}

void cvSetShadowMatrix(float (*lwm)[4], int) {
  if (draw_num >= SHADOW_MAX) return;
  std::memcpy(&matrix_table[draw_num++], lwm, sizeof(CFMatrix));
}

void cvDrawAllShadows() {
  ShadowSpad* sp = spad();
  std::memcpy(&sp->lsm2, GameGbl.d_wsm, sizeof(CFMatrix));
  for (int i = 0; i < draw_num; ++i) {
    sceVu0MulMatrix(sp->lsm, sp->lsm2, matrix_table[i]);
    MakePacket(sp->lsm);
  }
}
