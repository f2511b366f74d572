// Strip models: groups of vertex strips with packed integer vertices, their
// GS blend, test and texture state, and the builders that turn a group held
// in scratchpad RAM into GS vertices. The records are read in place from the
// area's model pack and written by the tools (tools/lib/strip_writer.h).
//
// A model is a CHeader, then its groups from offset 32; a group is a
// CBasicModel record m_size quadwords long holding its strips; a strip is a
// vertex count and that many 22-byte packed vertices.
#pragma once

#include <cstddef>

#include "effects/framework/cvgifpacket.h"
#include "effects/framework/cvtypes.h"

class CPacketStrip {
 public:
  // One stored vertex. m_cache c > 0: the batched builder repeats the vertex
  // it emitted c positions earlier in the group (the other fields still hold
  // the whole vertex for the other builders).
  struct CPacked {
    u8 m_cache;
    u8 m_id;
    s16 m_x, m_y, m_z;     // model units
    s16 m_nx, m_ny, m_nz;  // 4096 = 1.0
    s16 m_s, m_t;          // 4096 = the texture page's width or height
    u8 m_r, m_g, m_b, m_a;
  };

  // A vertex as the builders work on it.
  struct CUnpacked {
    CFVector m_local;   // (x, y, z, 1)
    CFVector m_normal;  // n / 4096, w 1
    CFVector m_texel;   // (s, t) / 4096, 1
    CIVector m_color;
  };

  // One output vertex: the PACKED registers ST, RGBAQ, XYZF2.
  struct REGS {
    CFVector stq;
    CIVector rgba;
    CIVector xyz;  // X, Y, the Z word; the fourth word the ADC bit (and the clip flags)
  };
  static constexpr u64 GIF_REGS = 0x412;  // ST, RGBAQ, XYZF2
  static constexpr int GIF_NREG = 3;

  // The scratchpad while a strip is built.
  struct SPAD_TYPE : ::SPAD_TYPE {
    CUnpacked unpacked[2];
  };

  // Clip flags of a projected vertex and the window of the last three:
  // shifted by CLIP_SHIFT each vertex and masked with CLIP_MSK.
  static constexpr u32 CLIP_FLG_XY = 0x001;  // inside the guard box
  static constexpr u32 CLIP_FLG_Z = 0x100;   // X, Y and Z fit 16 bits
  static constexpr u32 CLIP_SHIFT = 1;
  static constexpr u32 CLIP_MSK = 0x707;
  static constexpr u32 ADC = 0x8000;

  s16 m_vertex_num;

  int VertexNum() const { return m_vertex_num; }
  void SetVertexNum(int n) { m_vertex_num = static_cast<s16>(n); }
  CPacked* Vertex(int i) { return reinterpret_cast<CPacked*>(reinterpret_cast<u8*>(this) + 2) + i; }
  // The strip after this one.
  CPacketStrip* Next() { return reinterpret_cast<CPacketStrip*>(reinterpret_cast<u8*>(this) + Bytes(m_vertex_num)); }
  static constexpr size_t Bytes(int vertices) { return 2 + 22 * static_cast<size_t>(vertices); }

  // The flags of one projected vertex (X, Y and the Z word).
  static u32 ClipFlags(const CIVector& xyz);
  // The window after a vertex's flags enter it.
  static u32 Shift(u32 window, u32 flags) { return ((window << CLIP_SHIFT) & CLIP_MSK) | flags; }
  // The vertex completes a drawn triangle when the last three fit 16 bits
  // and one of them lies in the guard box.
  static bool Draws(u32 window) { return (window & 0x700) == 0x700 && (window & 0x007) != 0; }
  static void Unpack(CUnpacked* out, const CPacked& in);

  // One tag per strip (prim: triangle fan, Gouraud, blending, context 2).
  void MakePacket(CGifPacket* pp, CFMatrix* lsm, bool tex_flg);
  void MakePacket(CGifPacket* pp, CFMatrix* lsm, CFVector* offset);
  // Texture window staged in the scratchpad's mat rows (B, M, A, D); the
  // arguments are not read.
  void MakePacket(CGifPacket* pp, CFMatrix* lsm, CFVector* vf0, CFVector* vf1);
  void MakePacket(CGifPacket* pp, CFMatrix* lsm, CFMatrix* lvm, bool tex_flg);
  // The batched form: vertices at regs, regs advanced; no tag is closed.
  void MakePacket(REGS*& regs, CGifPacket* pp, CFMatrix* lsm, CFMatrix* lvm, CFVector* offset, bool tex_flg);
  // Green lines 10 units long along each vertex's normal.
  void DrawNormal(CGifPacket* pp, CFMatrix* lsm);
};
static_assert(sizeof(CPacketStrip::CPacked) == 22);
static_assert(offsetof(CPacketStrip::CPacked, m_x) == 2 && offsetof(CPacketStrip::CPacked, m_nx) == 8 &&
              offsetof(CPacketStrip::CPacked, m_s) == 14 && offsetof(CPacketStrip::CPacked, m_r) == 18);
static_assert(sizeof(CPacketStrip::CUnpacked) == 64 && sizeof(CPacketStrip::REGS) == 48);
static_assert(sizeof(CPacketStrip::SPAD_TYPE) == 512);
static_assert(sizeof(CPacketStrip) == 2);

class alignas(16) CBasicModel {
 public:
  struct CHeader {
    u32 m_type;  // the model's four-byte tag
    u16 m_group_num;
    s16 m_minx, m_miny, m_minz;
    s16 m_maxx, m_maxy, m_maxz;

    static constexpr u32 TOP = 32;  // the first group's offset
    CBasicModel* Top() { return reinterpret_cast<CBasicModel*>(reinterpret_cast<u8*>(this) + TOP); }
  };

  static constexpr u8 ID_NO_TEXTURE = 0x80;
  static constexpr u32 STRIP_OFFSET = 34;
  // The scratchpad area a group is copied to before it is built.
  static constexpr u32 SPAD_MODEL = 0x2a80;
  static constexpr int SPAD_MODEL_QWC = 288;

  u16 m_size;  // the whole record, strips included, in quadwords
  u8 m_id;
  s8 m_texid;
  u8 m_pad[4];
  u64 m_gs_alpha;
  u64 m_gs_test;
  u64 m_gs_tex0;
  s16 m_strip_num;

  CPacketStrip* Strip() { return reinterpret_cast<CPacketStrip*>(reinterpret_cast<u8*>(this) + STRIP_OFFSET); }
  CPacketStrip* Strip(int i);
  int StripNum() const { return m_strip_num; }
  void SetStripNum(int n) { m_strip_num = static_cast<s16>(n); }
  int Size() const { return m_size; }
  CBasicModel* Next() { return reinterpret_cast<CBasicModel*>(reinterpret_cast<u8*>(this) + 16u * m_size); }
  int TexId() const { return m_texid; }
  bool TextureFlag() const { return (m_id & ID_NO_TEXTURE) == 0; }

  // The group's slot and blend and test values; TEX0 from the slot.
  void Init(int texid, u64 gs_alpha, u64 gs_test);
  // ALPHA, TEST, TEX0, CLAMP (region repeat) and TEX1 under one A+D tag.
  void MakeDrawEnv(CGifPacket* pp);

  // Texture coordinates: the vertex's; plus offset; mapped into the window
  // vf0 to vf1 of the slot's image; the turned normal (lvm) with the alpha
  // fading by it. One tag a strip.
  void MakePacket(CGifPacket* pp, CFMatrix* lsm);
  void MakePacket(CGifPacket* pp, CFMatrix* lsm, CFVector* offset);
  void MakePacket(CGifPacket* pp, CFMatrix* lsm, CFVector* vf0, CFVector* vf1);
  void MakePacket(CGifPacket* pp, CFMatrix* lsm, CFMatrix* lvm);
  // The whole group under one triangle-strip tag, repeated vertices copied;
  // (s, t) + offset, or the turned normal when offset is null.
  void MakePacket(CGifPacket* pp, CFMatrix* lsm, CFMatrix* lvm, CFVector* offset);
  void DrawNormal(CGifPacket* pp, CFMatrix* lsm);

  // The group fits the scratchpad model area, its strips end inside it and
  // an output of qw_per_vertex quadwords a vertex and qw_more others fits
  // before the scratchpad's end; otherwise a console line says why and
  // false is returned.
  bool Check(const CGifPacket* pp, int qw_per_vertex, int qw_more);
  // Vertices of all strips (the strips must lie inside the record).
  int VertexCount();
};
static_assert(sizeof(CBasicModel::CHeader) == 20);
static_assert(offsetof(CBasicModel, m_id) == 2 && offsetof(CBasicModel, m_texid) == 3 &&
              offsetof(CBasicModel, m_gs_alpha) == 8 && offsetof(CBasicModel, m_gs_test) == 16 &&
              offsetof(CBasicModel, m_gs_tex0) == 24 && offsetof(CBasicModel, m_strip_num) == 32);
