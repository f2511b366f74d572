// Bubble spheres: a textured hemisphere whose pole always faces the camera,
// so that it reads as a sphere from every side, sized by the item inside it
// every update and burst into a ring and small bubbles when the item is
// taken (type 61, one record per bubble).
#pragma once

#include "effects/framework/cvgifpacket.h"
#include "effects/framework/cvmodel.h"
#include "effects/framework/cvobject.h"
#include "effects/framework/cvtypes.h"

// R rings of N points from the pole (0, 0, -1) down to the equator in the
// z = 0 plane.
template <int N, int R>
class CShabonModel : public CPrimitive {
 public:
  static constexpr int N_VERTEX = (R - 1) * 2 * (N + 1);  // one strip over the bands

  CFVector m_point[R][N];
  CIVector m_color[R][N];  // not read by the drawing
  u64 m_tex0;
  s16 m_texid;
  float m_size;  // 1 over the equator's radius

  void Init(int id);
  // The hemisphere through m as one strip in colour (its alpha scaled by
  // alpha / 128); 1 when a vertex lies in the window. Nothing is left in
  // the packet when a vertex leaves the GS's range or none is seen.
  int MakePacket(CGifPacket* pp, CFMatrix* m, CIVector* color, int alpha);
};
static_assert(sizeof(CShabonModel<16, 6>) == 16 + 2 * 6 * 16 * 16 + 16);

class CObjShabonA {
 public:
  static constexpr s16 STAT1 = 61;
  static constexpr int N_BUBBLE = 16;  // the small bubbles of a burst
  typedef CShabonModel<16, 6> MODEL;
  static MODEL* modelData;
  static const CvUpdateRow<CObjShabonA> UpdateTable[CV_PHASES];

  CFVector m_scale;  // along the world axes, times the mesh's m_size

  // Area start: the mesh over slot 35.
  static void Initialize();
  void Init(CFVector& scale);
  void SetScale(CFVector& scale);
  void OnInit(_objwork* objw);
  void OnMain(_objwork* objw);
  void OnDelete(_objwork* objw);
  void OnDrEff(_objwork* objw);
};
static_assert(sizeof(CObjShabonA) == 16);
static_assert(offsetof(CObjShabonA::MODEL, m_color) == 16 + 6 * 16 * 16 &&
              offsetof(CObjShabonA::MODEL, m_tex0) == 16 + 2 * 6 * 16 * 16);

typedef CObjectManager<CObjShabonA, CGlobalContainer> CObjShabonAManager;
