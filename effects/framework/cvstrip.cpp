/*
 * Turns strip groups into GS packets inside the scratchpad. A CBasicModel builder first runs
 * Check, then walks its strips in memory order and hands each to a CPacketStrip builder. Most of
 * those share build_strip, which unpacks, projects and clips each vertex and closes one tag a
 * strip; they differ only in how they choose texture coordinates and alpha. The batched builder
 * instead carries one output pointer through all strips, and the group closes a single tag at the
 * end. Unpacked vertices, staging vectors and the texture window live in one shared scratchpad
 * layout, so only one strip can be built at a time.
 */
#include "effects/framework/cvstrip.h"

#include <cstdio>
#include <initializer_list>

#include "effects/framework/cvsupport.h"
#include "effects/framework/cvtexmanager.h"
#include "platform/ee/memory.h"
#include "platform/graph/gstypes.h"
#include "render/gspacket.h"

namespace {

using REGS = CPacketStrip::REGS;
using CUnpacked = CPacketStrip::CUnpacked;

// Triangle fan, Gouraud, blending, context 2; strip for the batched tag;
// separate lines, Gouraud, context 2 for the normals.
constexpr u64 kPrimFan = gspk::prim(gspk::PRIM_TRIFAN, gspk::PRIM_IIP | gspk::PRIM_ABE | gspk::PRIM_CTXT2);  // 0x24d
constexpr u64 kPrimStrip = gspk::prim(gspk::PRIM_TRISTRIP, gspk::PRIM_IIP | gspk::PRIM_ABE | gspk::PRIM_CTXT2);
constexpr u64 kPrimLines = gspk::prim(gspk::PRIM_LINE, gspk::PRIM_IIP | gspk::PRIM_CTXT2);  // 0x209
static_assert(kPrimFan == 0x24d && kPrimStrip == 0x24c && kPrimLines == 0x209);
constexpr u64 kTexBit = gspk::PRIM_TME;

// The guard box: the 640 x 224 screen around (2048, 2048) with a 64-pixel
// margin, in 12.4.
constexpr u32 kGuardX0 = 0x6801, kGuardW = 0x2fff;
constexpr u32 kGuardY0 = 0x7501, kGuardH = 0x15ff;

// The alpha of the normal-faded builders: full at a turned normal's z of
// -1.4, none from -0.4 up.
constexpr float kFadeZ = -0.4f;
constexpr float kNormalLine = 10.0f;

// One fixed scratchpad address serves all builders, so what one call stages there lasts only until
// the next call writes the same field.
CPacketStrip::SPAD_TYPE* spad() { return ee_ptr<CPacketStrip::SPAD_TYPE>(ee::kScratchBase); }

bool in_u16(int v) { return v >= 0 && v <= 0xffff; }

// XYZ, the Z word and W = 16 w; Q = 1 / w and the texture coordinate over w.
void project(REGS* r, CFMatrix* lsm, CFVector& local, float s, float t) {
  // The fourth word is 16 w here, not yet ADC, so Q has to be taken before a caller overwrites it.
  // A word of 64 is w = 4 and gives Q = 0.25; a zero word gives Q = 0 rather than a division by
  // zero.
  cvVu0RotTransPers(r->xyz, *lsm, local, 0);
  const float q = r->xyz.w != 0 ? 16.0f / static_cast<float>(r->xyz.w) : 0.0f;
  r->stq.s = s * q;
  r->stq.t = t * q;
  r->stq.q = q;
}

// An alpha of 128 at nz = -0.9 comes out at about 64; at -0.4 or above it is 0.
int faded_alpha(int a, float nz) { return nz < kFadeZ ? static_cast<int>(static_cast<float>(a) * (kFadeZ - nz)) : 0; }

// n' = lvm (n, 1): the normal turned as a point.
void turn_normal(CFVector* out, CFMatrix* lvm, CFVector& normal) { sceVu0ApplyMatrix(*out, *lvm, normal); }

// The per-strip loop: unpack into the alternating slots, take the colour,
// let texel choose the texture coordinate (and change the colour), project,
// and set ADC from the window. One tag closes the strip.
template <class Texel>
void build_strip(CPacketStrip* strip, CGifPacket* pp, CFMatrix* lsm, u64 prim, Texel texel) {
  // Vertices are written straight into the packet's buffer; the packet itself moves on only at
  // Advance, after the loop.
  auto* r = reinterpret_cast<REGS*>(pp->Buffer());
  // An empty window keeps the first two vertices from drawing. With both flags set on each vertex
  // it grows 0x101, 0x303, 0x707, and only the third value passes Draws.
  u32 window = 0;
  const int n = strip->VertexNum();
  for (int k = 0; k < n; ++k, ++r) {
    CUnpacked& u = spad()->unpacked[k & 1];
    CPacketStrip::Unpack(&u, *strip->Vertex(k));
    r->rgba = u.m_color;
    float st[2];
    // The colour goes in by reference and is already in the output, so a texel function can still
    // fade its alpha.
    texel(u, r->rgba, st);
    project(r, lsm, u.m_local, st[0], st[1]);
    window = CPacketStrip::Shift(window, CPacketStrip::ClipFlags(r->xyz));
    // This replaces the 16 w that project left in the word. With ADC set the vertex still enters
    // the GS vertex queue but draws no triangle.
    r->xyz.w = CPacketStrip::Draws(window) ? 0 : static_cast<int>(CPacketStrip::ADC);
  }
  pp->Advance(3 * n);
  pp->Terminate(CPacketStrip::GIF_REGS, CPacketStrip::GIF_NREG, prim);
}

u64 textured(u64 prim, bool tex_flg) { return tex_flg ? prim | kTexBit : prim; }

}  // namespace

u32 CPacketStrip::ClipFlags(const CIVector& xyz) {
  u32 f = 0;
  // The unsigned subtraction makes one comparison do for both ends, as a coordinate below the
  // start wraps to a huge value. X passes from 0x6801 to 0x97ff, so the margin's own edges count
  // as outside.
  if (static_cast<u32>(xyz.x) - kGuardX0 < kGuardW && static_cast<u32>(xyz.y) - kGuardY0 < kGuardH) f |= CLIP_FLG_XY;
  // The Z word carries four bits below its integer part, so values up to 0xfffff pass; a negative
  // one stays negative after the shift and fails.
  if (in_u16(xyz.x) && in_u16(xyz.y) && in_u16(xyz.z >> 4)) f |= CLIP_FLG_Z;
  return f;
}

// Stored fractions are divided by 4096, so an m_s of 2048 becomes 0.5. The normal gets w = 1,
// which lets the matrix's translation act on it when it is turned.
void CPacketStrip::Unpack(CUnpacked* out, const CPacked& in) {
  CIVector& stage = spad()->vi0;
  stage.Set(in.m_x, in.m_y, in.m_z, 0);
  out->m_local.Set(static_cast<float>(stage.x), static_cast<float>(stage.y), static_cast<float>(stage.z), 1.0f);
  constexpr float kFix = 1.0f / 4096.0f;
  out->m_normal.Set(in.m_nx * kFix, in.m_ny * kFix, in.m_nz * kFix, 1.0f);
  out->m_texel.Set(in.m_s * kFix, in.m_t * kFix, 1.0f, 0.0f);
  out->m_color.Set(in.m_r, in.m_g, in.m_b, in.m_a);
}

void CPacketStrip::MakePacket(CGifPacket* pp, CFMatrix* lsm, bool tex_flg) {
  build_strip(this, pp, lsm, textured(kPrimFan, tex_flg), [](CUnpacked& u, CIVector&, float* st) {
    st[0] = u.m_texel.s;
    st[1] = u.m_texel.t;
  });
}

// Only x and y of offset are used, in the same units as the unpacked coordinates, where 1.0 is the
// whole texture page.
void CPacketStrip::MakePacket(CGifPacket* pp, CFMatrix* lsm, CFVector* offset) {
  build_strip(this, pp, lsm, kPrimFan | kTexBit, [offset](CUnpacked& u, CIVector&, float* st) {
    st[0] = u.m_texel.s + offset->x;
    st[1] = u.m_texel.t + offset->y;
  });
}

void CPacketStrip::MakePacket(CGifPacket* pp, CFMatrix* lsm, CFVector*, CFVector*) {
  // Rows of mat: B (the window's corner), M (its size), A (the image's
  // corner), D (the image's size).
  const CFMatrix& w = spad()->mat;
  // CBasicModel's window builder has to fill these rows before its first strip.
  build_strip(this, pp, lsm, kPrimFan | kTexBit, [&w](CUnpacked& u, CIVector&, float* st) {
    const float tc[2] = {u.m_texel.s, u.m_texel.t};
    for (int i = 0; i < 2; ++i) {
      // The coordinate becomes a fraction of the image, then a point of the window. With the image
      // at 0.25, size 0.5, and the window at 0.5, size 0.25, a coordinate of 0.5 gives fraction
      // 0.5 and result 0.625. A zero image size gives the window's corner.
      const float in_image = w.m[3][i] != 0.0f ? (tc[i] - w.m[2][i]) / w.m[3][i] : 0.0f;
      st[i] = w.m[0][i] + w.m[1][i] * in_image;
    }
  });
}

// The turned normal's x and y serve as the texture coordinates, so the stored ones are ignored.
void CPacketStrip::MakePacket(CGifPacket* pp, CFMatrix* lsm, CFMatrix* lvm, bool tex_flg) {
  build_strip(this, pp, lsm, textured(kPrimFan, tex_flg), [lvm](CUnpacked& u, CIVector& rgba, float* st) {
    CFVector n;
    turn_normal(&n, lvm, u.m_normal);
    rgba.a = faded_alpha(rgba.a, n.z);
    st[0] = n.x;
    st[1] = n.y;
  });
}

void CPacketStrip::MakePacket(REGS*& regs, CGifPacket* pp, CFMatrix* lsm, CFMatrix* lvm, CFVector* offset, bool) {
  // The group's output starts at the packet's write position, which moves
  // only when the group's tag closes; a repeat reaching before it is
  // unpacked as an ordinary vertex.
  const REGS* group_start = reinterpret_cast<const REGS*>(pp->Buffer());
  SPAD_TYPE* sp = spad();
  // The window restarts with each strip, so a strip's first two vertices carry ADC and no triangle
  // joins it to the strip before, though both share one tag.
  u32 window = 0;
  for (int k = 0; k < m_vertex_num; ++k, ++regs) {
    const CPacked& v = *Vertex(k);
    // A repeat of 3 at the group's third vertex would point before the group's start, so that
    // vertex is unpacked instead.
    if (v.m_cache != 0 && regs - v.m_cache >= group_start) {
      *regs = *(regs - v.m_cache);
      // The copied ADC bit belonged to the earlier position and is dropped; the clip flags beside
      // it still hold and save testing the vertex again.
      regs->xyz.w &= ~static_cast<int>(ADC);
    } else {
      CUnpacked& u = sp->unpacked[k & 1];
      Unpack(&u, v);
      regs->rgba = u.m_color;
      turn_normal(&sp->vf0, lvm, u.m_normal);
      regs->rgba.a = faded_alpha(regs->rgba.a, sp->vf0.z);
      float s = sp->vf0.x, t = sp->vf0.y;
      // The alpha has to be faded before this point, because the sum overwrites the turned normal
      // in vf0.
      if (offset != nullptr) {
        for (int i = 0; i < 4; ++i) sp->vf0[i] = u.m_texel[i] + (*offset)[i];
        s = sp->vf0.x;
        t = sp->vf0.y;
      }
      project(regs, lsm, u.m_local, s, t);
      regs->xyz.w = static_cast<int>(ClipFlags(regs->xyz));
    }
    window = Shift(window, static_cast<u32>(regs->xyz.w) & (CLIP_FLG_XY | CLIP_FLG_Z));
    if (!Draws(window)) regs->xyz.w |= static_cast<int>(ADC);
  }
}

void CPacketStrip::DrawNormal(CGifPacket* pp, CFMatrix* lsm) {
  auto* r = reinterpret_cast<REGS*>(pp->Buffer());
  const int n = m_vertex_num;
  for (int k = 0; k < n; ++k) {
    CUnpacked& u = spad()->unpacked[k & 1];
    Unpack(&u, *Vertex(k));
    CFVector tip;
    tip.Set(u.m_local.x + kNormalLine * u.m_normal.x, u.m_local.y + kNormalLine * u.m_normal.y,
            u.m_local.z + kNormalLine * u.m_normal.z, 1.0f);
    for (CFVector* p : {&u.m_local, &tip}) {
      r->rgba.Set(0, 255, 0, 128);
      cvVu0RotTransPers(r->xyz, *lsm, *p, 0);
      // Separate lines share no vertices, so each end carries just its own range test instead of
      // the window of three.
      r->xyz.w = (ClipFlags(r->xyz) & CLIP_FLG_Z) ? 0 : static_cast<int>(ADC);
      ++r;
    }
  }
  pp->Advance(6 * n);
  pp->Terminate(GIF_REGS, GIF_NREG, kPrimLines);
}

// Strips differ in length, so the i-th is reached by walking from the first; i is not checked
// against the strip count.
CPacketStrip* CBasicModel::Strip(int i) {
  CPacketStrip* s = Strip();
  while (i-- > 0) s = s->Next();
  return s;
}

// TEX0 is read from the slot now and kept, so a slot changed later needs another Init. CLAMP is
// fetched anew in MakeDrawEnv.
void CBasicModel::Init(int texid, u64 gs_alpha, u64 gs_test) {
  m_texid = static_cast<s8>(texid);
  m_gs_alpha = gs_alpha;
  m_gs_test = gs_test;
  m_gs_tex0 = CTexManager::Instance()->Tex0(texid, 1, 0);
}

int CBasicModel::VertexCount() {
  int n = 0;
  CPacketStrip* s = Strip();
  for (int i = 0; i < m_strip_num; ++i, s = s->Next()) n += s->VertexNum();
  return n;
}

// The walk adds up strip sizes before trusting any count: the two count bytes must lie inside the
// record before they are read, and a strip of 10 vertices then needs 222 bytes.
bool CBasicModel::Check(const CGifPacket* pp, int qw_per_vertex, int qw_more) {
  const u32 bytes = 16u * m_size;
  if (m_size > SPAD_MODEL_QWC) {
    std::printf("corvy > strip group of %d qwords passes the scratchpad model area: not drawn\n", m_size);
    return false;
  }
  u32 off = STRIP_OFFSET;
  bool inside = m_strip_num >= 0 && off <= bytes;
  for (int i = 0; inside && i < m_strip_num; ++i) {
    if (off + 2 > bytes) {
      inside = false;
      break;
    }
    const int n = reinterpret_cast<CPacketStrip*>(reinterpret_cast<u8*>(this) + off)->VertexNum();
    inside = n >= 0 && off + CPacketStrip::Bytes(n) <= bytes;
    off += static_cast<u32>(CPacketStrip::Bytes(n < 0 ? 0 : n));
  }
  if (!inside) {
    std::printf("corvy > strip group's strips run past its %d qwords: not drawn\n", m_size);
    return false;
  }
  // VertexCount follows the stored counts blindly, so it comes after the walk. For 100 vertices at
  // 3 quadwords and 4 tags the need is 16 * (300 + 4 + 1) = 4880 bytes.
  const u64 need =
      u64{16} * (static_cast<u64>(VertexCount()) * static_cast<u64>(qw_per_vertex) + static_cast<u64>(qw_more) + 1);
  if (pp->m_end.raw() + need > u64{ee::kScratchBase} + ee::kScratchSize) {
    std::printf("corvy > strip group's packet passes the scratchpad end: not drawn\n");
    return false;
  }
  return true;
}

void CBasicModel::MakeDrawEnv(CGifPacket* pp) {
  // Five register writes and their tag make the 6 quadwords.
  if (!Check(pp, 0, 6)) return;
  pp->Add(SCE_GS_ALPHA_2, m_gs_alpha);
  pp->Add(SCE_GS_TEST_2, m_gs_test);
  pp->Add(SCE_GS_TEX0_2, m_gs_tex0);
  pp->Add(SCE_GS_CLAMP_2, CTexManager::Instance()->RegionRepeat(m_texid));
  pp->Add(SCE_GS_TEX1_2, 0x60);  // bilinear both ways
  pp->Terminate(gspk::GIF_AD, 1, 0);
}

void CBasicModel::MakePacket(CGifPacket* pp, CFMatrix* lsm) {
  if (!Check(pp, 3, m_strip_num)) return;
  CPacketStrip* s = Strip();
  for (int i = 0; i < m_strip_num; ++i, s = s->Next()) s->MakePacket(pp, lsm, TextureFlag());
}

void CBasicModel::MakePacket(CGifPacket* pp, CFMatrix* lsm, CFVector* offset) {
  if (!Check(pp, 3, m_strip_num)) return;
  CPacketStrip* s = Strip();
  for (int i = 0; i < m_strip_num; ++i, s = s->Next()) s->MakePacket(pp, lsm, offset);
}

void CBasicModel::MakePacket(CGifPacket* pp, CFMatrix* lsm, CFVector* vf0, CFVector* vf1) {
  if (!Check(pp, 3, m_strip_num)) return;
  CTexManager::FENV env;
  CTexManager::Instance()->Get(&env, m_texid);
  CFMatrix& w = spad()->mat;
  w.Row(2).Set(env.x, env.y, 0.0f, 0.0f);
  w.Row(3).Set(env.w, env.h, 0.0f, 0.0f);
  // The window's corner and size in page coordinates: an image at 0.25, 0.5 wide, with vf0 x 0.5
  // and vf1 x 1 gives corner 0.5 and size 0.25.
  w.Row(0).Set(env.x + env.w * vf0->x, env.y + env.h * vf0->y, 0.0f, 0.0f);
  w.Row(1).Set(env.w * vf1->x - env.w * vf0->x, env.h * vf1->y - env.h * vf0->y, 0.0f, 0.0f);
  CPacketStrip* s = Strip();
  for (int i = 0; i < m_strip_num; ++i, s = s->Next()) s->MakePacket(pp, lsm, vf0, vf1);
}

void CBasicModel::MakePacket(CGifPacket* pp, CFMatrix* lsm, CFMatrix* lvm) {
  if (!Check(pp, 3, m_strip_num)) return;
  CPacketStrip* s = Strip();
  for (int i = 0; i < m_strip_num; ++i, s = s->Next()) s->MakePacket(pp, lsm, lvm, TextureFlag());
}

void CBasicModel::MakePacket(CGifPacket* pp, CFMatrix* lsm, CFMatrix* lvm, CFVector* offset) {
  if (!Check(pp, 3, 1)) return;
  // The output pointer runs ahead of the packet, which must not advance between strips: each strip
  // takes the packet's position as the group's start when it judges repeats.
  auto* regs = reinterpret_cast<REGS*>(pp->Buffer());
  CPacketStrip* s = Strip();
  for (int i = 0; i < m_strip_num; ++i, s = s->Next()) s->MakePacket(regs, pp, lsm, lvm, offset, TextureFlag());
  // The distance counts whole vertices of three quadwords and has to be taken before Advance moves
  // the buffer.
  pp->Advance(static_cast<int>(regs - reinterpret_cast<REGS*>(pp->Buffer())) * 3);
  pp->Terminate(CPacketStrip::GIF_REGS, CPacketStrip::GIF_NREG, textured(kPrimStrip, TextureFlag()));
}

void CBasicModel::DrawNormal(CGifPacket* pp, CFMatrix* lsm) {
  // Each model vertex yields a line of two output vertices, hence 6 quadwords.
  if (!Check(pp, 6, m_strip_num)) return;
  CPacketStrip* s = Strip();
  for (int i = 0; i < m_strip_num; ++i, s = s->Next()) s->DrawNormal(pp, lsm);
}
