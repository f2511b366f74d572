// Rain: two layers of short falling streaks in a box that travels with the
// camera in view space, so the viewer always stands inside the rain. A drop
// leaving the box through one face comes back through the opposite one. A
// camera cut re-seeds every drop over the new view; a stopped rain fades
// out before its records go.
#pragma once

#include <cstddef>

#include "effects/framework/cvlines.h"
#include "effects/framework/cvobject.h"
#include "effects/framework/cvobjwork.h"
#include "effects/framework/cvtypes.h"

class CParticleRainA : public CObject {
 public:
  struct CCommand {
    CFVector m_speed;  // every drop's move a frame, world units
    CIVector m_color;  // r, g, b and the head's alpha (128 = 1.0)
    float m_area_xy;   // the box's width and height, view units
    float m_area_near;
    float m_area_middle;  // depth beyond which the head's alpha falls off
    float m_area_far;
  };
  typedef CLines MODEL;
  static constexpr int N_BLOCK = 70;
  static constexpr int PACKET_QWC = 298;

  float m_depth;  // view depth at the last step
  CFVector m_posi;

  // Never set for the rain: the draw uses the scratchpad's own record.
  static CLines* ptclModelData;

  // The drop at view point v (w 1).
  void Init(CVector<float>* v);
  // One frame: the move, then the wrap through the box.
  void Func(CCommand* cmd);
  static void MakeDrawEnv(CGifPacket* pp, CLines* model);
  static void OpenPacket(CGifPacket* pp, CLines* model) { model->Open(pp); }
  int MakePacket(CCommand* cmd, CLines* model, CGifPacket* pp);
  static void ClosePacket(CGifPacket* pp, CLines* model, int) { model->Close(pp); }
};
static_assert(sizeof(CParticleRainA) == 32 && offsetof(CParticleRainA, m_depth) == 4 &&
              offsetof(CParticleRainA, m_posi) == 16);
static_assert(sizeof(CParticleRainA::CCommand) == 48);

class CObjRainA : public CObjParticle<CParticleRainA> {
 public:
  static constexpr s16 STAT1 = 45;
  static constexpr int N_ALLOC = 420;
  static constexpr int N_INSTANCE = 2;
  static constexpr int LIFE_TO_ALPHA_SHIFT = 3;
  static const CvUpdateRow<CObjRainA> UpdateTable[CV_PHASES];
  static _objwork* m_objw[N_INSTANCE];  // 0 the wide layer, 1 the narrow one

  s16 m_life;  // fade counter: the alpha shifted up

  static void Initialize();
  // Entry i, forgotten first when its record no longer runs this rain
  // (freed, fading or taken by another effect).
  static _objwork* Instance(int i);
  // The layer's settings and all its drops over the box; false, with
  // nothing kept, when the drops could not all be had.
  bool Init(_objwork* objw, CVector<float>* speed, CVector<int>* color, float area_xy, float area_near,
            float area_middle, float area_far);
  // A fresh seed point for every live drop.
  void Seed();
  // The fade, then the release.
  void OnDelete(_objwork* objw);
  void OnDrEff(_objwork* objw);
};

// The view box's size of the draw's scratchpad layout.
constexpr int CV_RAIN_SPAD_SIZE = 0x38a0;
