// The boss-hit burst: four emitters started together at the point of
// impact, each throwing camera-facing streaks along its share of a fixed
// set of directions at its own speed, size, colour and fade; the first
// also flashes a short lens flare. Effect type 31.
#pragma once

#include <cstddef>

#include "effects/framework/cvmodel.h"
#include "effects/framework/cvobject.h"
#include "effects/framework/cvobjwork.h"
#include "effects/framework/cvtypes.h"

class CParticleBosshitA : public CObject {
 public:
  struct CCommand {
    CIVector m_color;
    CFVector m_posi;   // the burst point
    CFVector m_speed;  // not read
    float m_zoomx;     // streak width
    float m_zoomy;     // streak length, as a part of the speed
    s16 m_dalpha;
  };
  typedef CBillBoard MODEL;
  static constexpr int N_BLOCK = 28;
  static constexpr int PACKET_QWC = 2 + N_BLOCK * CBillBoard::PACKET_SIZE;
  static constexpr int TEX_SLOT = 16;

  CFVector m_posi;
  CFVector m_speed;
  s16 m_alpha;
  s16 m_dalpha;

  // The quad on slot 16 the area start builds; null before.
  static CBillBoard* ptclModelData;

  void Func(CCommand*);
  static void MakeDrawEnv(CGifPacket* pp, CBillBoard* model);
  static void OpenPacket(CGifPacket*, CBillBoard*) {}
  int MakePacket(CCommand* cmd, CBillBoard* model, CGifPacket* pp);
  static void ClosePacket(CGifPacket*, CBillBoard*, int) {}
};
static_assert(sizeof(CParticleBosshitA) == 64 && offsetof(CParticleBosshitA, m_posi) == 16 &&
              offsetof(CParticleBosshitA, m_alpha) == 48);
static_assert(sizeof(CParticleBosshitA::CCommand) == 64);

class CObjBosshitA : public CObjParticle<CParticleBosshitA> {
 public:
  static constexpr s16 STAT1 = 31;
  static constexpr int N_SPEED = 125;
  static constexpr int N_EMITTER = 4;
  static constexpr float LIFE = 180.0f;
  static constexpr float FLAER_LIFE = 150.0f;  // the flare shows while the life is above
  static const CvUpdateRow<CObjBosshitA> UpdateTable[CV_PHASES];
  static CFVector* m_speed_tbl;  // unit directions over the sphere, built at area start

  float m_speed;
  float m_life;
  s16 m_ptclnum;  // stride through the direction table
  s16 m_flaer;

  // Particles of this emitter.
  int Count() const { return N_SPEED / m_ptclnum; }
  void OnInit(_objwork* objw);
  void OnMain(_objwork* objw);
  void OnDrEff(_objwork* objw);
};

// The scale of a burst at pos: 1 near the camera, growing with the
// distance so that a far burst keeps its size on screen.
float cvBosshitScale(const float* pos);
