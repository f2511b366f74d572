// The core dome of an explosion: a textured hemisphere turned to the
// camera that swells fast and then slowly, scrolls its texture over its
// rings, glows additively and fades over 128 frames under a lens flare. Its
// records come from the distortion container (effect type 10), so the
// alpha it leaves in the frame buffer bends the picture behind it.
#pragma once

#include <cstddef>

#include "effects/framework/cvgifpacket.h"
#include "effects/framework/cvmodel.h"
#include "effects/framework/cvobject.h"
#include "effects/framework/cvtypes.h"
#include "world/objwork.h"

// A dome of R rings of N points, ring 0 the pole, ring R - 1 the rim.
template <int N, int R>
class CDomeModel : public CPrimitive {
 public:
  static constexpr int N_VERTEX = (R - 1) * (N + 1) * 2;  // one strip over every band

  CFVector m_point[R * N];
  CIVector m_color[R * N];
  u64 m_tex0;
  s16 m_texid;
  float m_size;  // 1 / the rim's radius

  void Init(int id);
  // The dome through lsm as one strip in colour ci1, its ring alphas
  // scaled by alpha / 128, the texture scrolled by count; false, with
  // nothing added, when a vertex does not fit the GS's range or none lies
  // in the window.
  bool MakePacket(CGifPacket* pp, CMatrix<float>* lsm, CVector<int>* ci1, int alpha, float count);
};
static_assert(sizeof(CDomeModel<16, 8>) == 4128 && CDomeModel<16, 8>::N_VERTEX == 238);

class CObjCoreA {
 public:
  static constexpr s16 STAT1 = 10;
  static constexpr int TEX_SLOT = 12;
  static constexpr int LIFE = 128;
  static const CvUpdateRow<CObjCoreA> UpdateTable[CV_PHASES];
  static CDomeModel<16, 8>* modelData;  // null before the area start or without room

  float m_zoom;
  float m_dzoom;
  float m_count;  // texture scroll
  s16 m_alpha;

  static void Initialize();
  void Init();
  void OnInit(_objwork* objw);
  void OnMain(_objwork* objw);
  void OnDelete(_objwork* objw);
  void OnDrEff(_objwork* objw);
  // The vertex alpha factor of the draw.
  int Alpha() const { return m_alpha > 32 ? (m_alpha - 32) * 2 : 0; }
};
static_assert(sizeof(CObjCoreA) == 16);

// A dome at posi (null: where the record was); nothing without a free
// record of the distortion container.
void cvSetCoreA(float* posi);
