// Ripples on a water pool: growing, fading rings laid in a plane, added to
// the picture in proportion to the frame's alpha, which the pool's patches
// write earlier in the same effect pass, so a ring shows only on pool
// water. One record per area (effect type 59) keeps 12 of them; its draw
// clears the frame's alpha afterwards, every frame.
#pragma once

#include <cstddef>

#include "effects/framework/cvmodel.h"
#include "effects/framework/cvobject.h"
#include "effects/framework/cvobjwork.h"
#include "effects/framework/cvtypes.h"

class CParticleHamonB : public CObject {
 public:
  static constexpr int N_MODEL = 3;  // the area start keeps room for three billboards
  struct CCommand {
    CIVector m_color;  // r, g, b 128; a the latest ripple's alpha
    CFVector m_posi;
    CFVector m_normal;
  };
  typedef CBillBoard MODEL;
  static constexpr int N_BLOCK = 25;
  static constexpr int PACKET_QWC = 2 + N_BLOCK * CBillBoard::PACKET_SIZE;
  static constexpr float ZOOM_MIN = 0.7f;
  static constexpr float ZOOM_MAX = 1.2f;

  s16 m_alpha;  // frames left; also its grey and opacity
  float m_scale;
  float m_zoom_spd;
  CFVector m_posi;
  CFVector m_normal;  // of its plane; any length

  // The quad on slot 58 the area start builds; null before.
  static CBillBoard* ptclModelData;

  int Func(CCommand* cmd);
  static void MakeDrawEnv(CGifPacket* pp, CBillBoard* model);
  static void OpenPacket(CGifPacket*, CBillBoard*) {}
  int MakePacket(CCommand* cmd, CBillBoard* model, CGifPacket* pp);
  static void ClosePacket(CGifPacket*, CBillBoard*, int) {}
};
static_assert(sizeof(CParticleHamonB) == 48 && offsetof(CParticleHamonB, m_normal) == 32);
static_assert(sizeof(CParticleHamonB::CCommand) == 48 && CParticleHamonB::PACKET_QWC == 327);

class CObjHamonB : public CObjParticle<CParticleHamonB> {
 public:
  static constexpr s16 STAT1 = 59;
  static constexpr int N_ALLOC = 12;
  // The scratchpad the draw lays out, as the debug line reports it.
  static constexpr int SPAD_SIZE = 0x34c0;
  static const CvUpdateRow<CObjHamonB> UpdateTable[CV_PHASES];
  static CObjHamonB* m_instance;  // null at area start
  static _objwork* m_objw;        // its record

  s16 m_count;

  // The singleton, made on first use; null when no record or memory was free.
  static CObjHamonB* Instance();
  static void Enable() { Instance(); }
  // Grey 128, one block of 12 ripples, no clip box; false when the block
  // could not be had.
  bool Init();
  // The ripples, then the frame's alpha cleared.
  void OnDrEff(_objwork* objw);
};

static_assert(sizeof(CObjHamonB) == 160);

// A ripple at posi in the plane of normal, living alpha frames; dropped
// when all 12 are live.
void cvSetHamonB(float* posi, float* normal, int alpha);
