// Effect primitive models: small point sets built once per area and read
// every frame by the effects' packet builders, which project the points and
// emit the stored texture coordinates, TEX0 and CLAMP values. Texture
// coordinates are normalised over the texture page and kept as (s, t, 1).
#pragma once

#include "effects/framework/cvgifpacket.h"
#include "effects/framework/cvstrip.h"
#include "effects/framework/cvtypes.h"
#include "platform/ee/memory.h"
#include "world/k_math.h"

// The base of the model classes. It holds nothing, but takes one quadword
// ahead of the model's points, as the models' records have it (the flare's
// disc is copied to the scratchpad as 19 quadwords).
class alignas(16) CPrimitive {
 public:
  // What a packet needs beyond its primitives: the DMA tag and the slot of
  // the tag that is never closed.
  static constexpr int TERMINATE_SIZE = 2;

  // Starts the packet again in its own buffer once the GIF channel has
  // finished with it.
  static void Open(CGifPacket* pp);
  // Sends the packet and waits for the transfer.
  static void Terminate(CGifPacket* pp);

  u8 m_base[16];
};

// A textured quad of side 1 in the z = 0 plane: top-left, top-right,
// bottom-left, bottom-right.
class CBillBoard : public CPrimitive {
 public:
  static constexpr int N_VERTEX = 4;
  static constexpr int PACKET_SIZE = 1 + 3 * N_VERTEX;  // a tag, then ST, RGBAQ, XYZF2 a vertex

  CFVector m_point[4];
  CFVector m_texel[4];
  u64 m_tex0;
  u64 m_clamp;  // the users set it
  s16 m_texid;

  // The corners at plus or minus 0.5 (size is not read) and the slot's
  // picture, its TEX0 unchanged.
  void Init(int slot, float size);
};

// A sprite from its top-left and bottom-right corners.
class CBillBoardSprite {
 public:
  using REGS = CPacketStrip::REGS;  // ST, RGBAQ, XYZF2
  static constexpr int N_VERTEX = 2;
  static constexpr int PACKET_SIZE = 1 + 3 * N_VERTEX;
  static constexpr int TERMINATE_SIZE = CPrimitive::TERMINATE_SIZE;

  EEPtr<REGS> m_regs;  // where the user writes the sprite's vertices
  CFVector m_point[2];
  CFVector m_texel[2];
  u64 m_tex0;
  s16 m_texid;

  void Init(int slot, float size);
  // The sprite's vertices go to the packet's write position.
  void Open(CGifPacket* pp) { m_regs = EEPtr<REGS>::from_raw(ee_addr(pp->Buffer())); }
};

// Two frames from two slots, as a sprite (N 2: top-left, bottom-right) or
// a quad (N 4, in the billboard's order): frame 0 drawn with the texture's
// alpha, frame 1 without.
template <int N>
class CBillBoardFrames : public CPrimitive {
 public:
  CFVector m_point[N];
  CFVector m_texel[2][N];
  u64 m_tex0[2];
  s16 m_texid[2];

  void Init(int slot0, int slot1);
};

// W and H name the frames' texel size; the pictures' own rectangles are
// what Init reads.
template <int W, int H>
class CBillBoardTwin : public CBillBoardFrames<2> {
 public:
  // A masked, textured flash: the sprite of the two corners through m, first
  // writing frame 0's alpha (scaled by rgba's) into the frame buffer, then
  // frame 1 added through that alpha with blend `alpha`, once per scroll
  // layer of stq (s, t in picture widths). 0, and nothing written, when a
  // corner does not fit the GS's range or no corner lies in the window.
  int MakePacket2(CGifPacket* packet, CFMatrix* m, CIVector* rgba, CFVector* stq, u64 alpha);
};
template <int W, int H>
class CBillBoardTwin2 : public CBillBoardFrames<4> {};

// A ring of 24 points of radius 1 in the x-z plane, from angle -pi on.
class CSonicModel : public CPrimitive {
 public:
  static constexpr int N_POINT = 24;
  static constexpr int PACKET_SIZE = 1 + 3 * 2 * (N_POINT + 1);  // the ring as a strip of two rows, closed

  CFVector m_point[24];
  CIVector m_color[24];  // the users set it
  u64 m_tex0;
  s16 m_texid;

  // One vertex of the ring's strip: the UV, RGBAQ and XYZ2 quadwords.
  struct REGS {
    CIVector uv, rgba, xyz;
  };

  void Init(int slot);
  int TexID() const { return m_texid; }
  // Appends the ring as one strip between the circles lsm[0] (colour color0)
  // and lsm[1] (color1), every 24 / n points, textured when tex is 1. Only
  // an n dividing 24 is drawn; false, with nothing added, for any other.
  bool MakePacket(CGifPacket* pp, CFMatrix* lsm, CIVector* color0, CIVector* color1, int n, int tex);
};

// A half circle of 17 points of radius 1 in the x-y plane, from (-1, 0)
// through (0, -1) to (1, 0): the path a bolt is jittered along.
class CLightningModel : public CPrimitive {
 public:
  static constexpr int N_LOOP = 16;  // segments
  static constexpr int N_POINT = N_LOOP + 1;
  static constexpr float PURU = 0.25f;  // jitter of a point, as a part of the radius
  static constexpr int PACKET_SIZE = 1 + 3 * 2 * N_POINT;

  CFVector m_point[17];
  u64 m_tex0;
  s16 m_texid;

  // One bolt: its ends, the jitter of each point (parts of its segment's
  // length, w 0), the widths at the first and last drawn points, and how
  // many points are drawn before and after the middle one (0 to 8 each).
  // The callers build the bolt's matrix from m_posi, m_rotx and m_scale.
  struct CParam {
    CFVector m_posi[2];
    CFVector m_puru[17];
    float m_width[2];
    float m_rotx;
    float m_scale;
    s8 m_begin;
    s8 m_end;
  };
  // Work of one draw: the caller fills lvm (model to view) and vsm (view to
  // screen); the rest is scratch.
  struct CWork {
    CFMatrix lvm;
    CFMatrix vsm;
    CFVector posi[2];
    CFVector vf0;
    CFVector vf1[2];
    CFVector center;
  };
  // One strip vertex: ST with Q, RGBAQ, XYZF2.
  struct REGS {
    CFVector stq;
    CIVector rgba;
    CIVector xyz;
  };

  void Init(int slot);
  // Appends the drawn part of the bolt to pp as one textured strip facing
  // the camera: 2 (m_begin + m_end + 1) vertices under one tag, the next
  // tag reserved. color is R, G, B and the inner vertices' alpha; both ends
  // fade to alpha 0. Triangles with a vertex out of the GS's range, or
  // wholly outside the window, are switched off. The caller has set the
  // texture and blending. Always true.
  bool MakePacketB(CGifPacket* pp, CParam* param, CIVector* color, CWork* work);
};
static_assert(sizeof(CLightningModel::CParam) == 336 && offsetof(CLightningModel::CParam, m_begin) == 320);
static_assert(sizeof(CLightningModel::REGS) == 48 && sizeof(CLightningModel::CWork) == 2 * 64 + 6 * 16);

// The three passes of a waterfall strip: depth only, then two blends by
// the frame's alpha.
class CTakiModel : public CPrimitive {
 public:
  static constexpr int N_TEX = 3;
  static constexpr int N_LOOP = 8;  // strip segments down the fall
  static constexpr int N_POINT = 2 * (N_LOOP + 1);
  static constexpr int PACKET_SIZE = N_TEX * (1 + 3 * N_POINT + 4);

  u64 m_tex0[3];
  s16 m_texid[3];
  u64 m_gs_alpha[3];
  u64 m_gs_test[3];

  // One ribbon: its points from the top, the half widths at the top and
  // the bottom, and per layer L its scroll and step as the (u, v) pairs at
  // 2L and 2L + 1.
  struct CParam {
    CFVector m_point[20];
    float m_width[2];
    float m_texscr[6];
    float m_texadd[6];
    s8 m_end;  // points in use
  };
  // Work of one draw: the caller fills wsm, camposi and up; regs is where
  // the last layer-0 strip's vertices start.
  struct CWork {
    CFMatrix wsm;
    CFVector camposi;
    CFVector posi[2];
    CFVector vf0;
    CFVector vf1[2];
    CFVector center;
    EEPtr<CPacketStrip::REGS> regs;
    CFVector up;
  };

  void Init(int slot0, int slot1, int slot2);
  // Layer `layer` of the ribbon as one strip turned to the camera: its
  // state, then two vertices a point, transparent at the two top pairs,
  // the bottom pair and where the ribbon is seen end-on.
  void MakePacketA(CGifPacket* pp, CParam* param, int layer, CVector<int>* color, CWork* work);
  // A further layer over the strip MakePacketA left: the same positions
  // with this layer's texture scroll, alpha 0.
  void MakePacketB(CGifPacket* pp, CParam* param, int layer, CVector<int>* color, CWork* work);
};
static_assert(sizeof(CTakiModel::CParam) == 384 && sizeof(CTakiModel::CWork) == 208 &&
              offsetof(CTakiModel::CWork, up) == 192);

// A disc as a triangle fan: the centre, N points of the unit circle in the
// z = 0 plane from angle -pi on, and the first rim point again.
template <int N>
class CFlaerModelA : public CPrimitive {
 public:
  static constexpr int N_POINT = N + 2;
  CFVector m_point[N + 2];

  void Init() {
    m_point[0].Set(0.0f, 0.0f, 0.0f, 1.0f);
    for (int k = 0; k < N; ++k) {
      const float a = -3.141592f + static_cast<float>(k) * (6.283184f / N);
      m_point[1 + k].Set(_cos(a), _sin(a), 0.0f, 1.0f);
    }
    m_point[N + 1] = m_point[1];
  }
};
static_assert(sizeof(CFlaerModelA<16>) == 304);
// The same fan disc under the name its other users give it.
template <int N>
using CDiskModel = CFlaerModelA<N>;
// The records as the area set-up allocates them: one quadword ahead of the
// points, the texture words after them.
static_assert(sizeof(CBillBoard) == 16 + 8 * 16 + 16 + 16 && sizeof(CSonicModel) == 16 + 48 * 16 + 16 &&
              sizeof(CLightningModel) == 16 + 17 * 16 + 16 && sizeof(CTakiModel) == 96);
static_assert(offsetof(CBillBoardSprite, m_point) == 16 && offsetof(CBillBoardSprite, m_tex0) == 80);
