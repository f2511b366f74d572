// Falling drops: single drops that fall from 300 above the camera at random
// gaps, over the hero or about the hero's distance ahead of the camera, and
// splash where they meet a plane just above the hero, a pool patch or the
// ground: small splashes, a ripple on the pool or a small fading puddle on
// the ground, and a drip sound. One record per area (effect type 58) keeps
// 12 drops.
#pragma once

#include <cstddef>

#include "effects/framework/cvmodel.h"
#include "effects/framework/cvobject.h"
#include "effects/framework/cvobjwork.h"
#include "effects/framework/cvtypes.h"

class CParticleShizukuA : public CObject {
 public:
  static constexpr int N_MODEL = 3;  // the area start keeps room for three billboards
  struct CCommand {
    CIVector m_color;  // r, g, b of the drops; a the top of their alpha
    CFVector m_posi;   // where the latest drop started
    EEPtr<_objwork> m_pirwen;
  };
  typedef CBillBoard MODEL;
  static constexpr int N_BLOCK = 25;
  static constexpr int PACKET_QWC = 2 + N_BLOCK * CBillBoard::PACKET_SIZE;
  static constexpr float GRAV = 0.25f;
  static constexpr int TEX_NUM = 53;
  static constexpr float POOL_SCALE = 30.0f;
  static constexpr int ALPHA_SPEED = 4;
  // A drop is gone once it falls faster than this.
  static constexpr float SPEED_MAX = 120.0f;

  s16 m_alpha;
  float m_speed;  // down (+y) a frame
  CFVector m_posi;

  // The quad on slot 53 the area start builds; null before.
  static CBillBoard* ptclModelData;

  // One frame: the fall, then the landings, the first that hits ending it.
  int Func(CCommand* cmd);
  // The drip at pos.
  static void Se(CVector<float>& pos);
  static void MakeDrawEnv(CGifPacket* pp, CBillBoard* model);
  static void OpenPacket(CGifPacket*, CBillBoard*) {}
  int MakePacket(CCommand* cmd, CBillBoard* model, CGifPacket* pp);
  static void ClosePacket(CGifPacket*, CBillBoard*, int) {}

 private:
  // Small splashes at x by this drop's speed over area.
  void Splash(CFVector& x, float area);
};
static_assert(sizeof(CParticleShizukuA) == 32 && offsetof(CParticleShizukuA, m_posi) == 16);
static_assert(sizeof(CParticleShizukuA::CCommand) == 48 && CParticleShizukuA::PACKET_QWC == 327);

class CObjShizukuA : public CObjParticle<CParticleShizukuA> {
 public:
  static constexpr s16 STAT1 = 58;
  static constexpr int N_ALLOC = 12;
  static const CvUpdateRow<CObjShizukuA> UpdateTable[CV_PHASES];
  static CObjShizukuA* m_instance;  // null at area start
  static _objwork* m_objw;          // its record

  s16 m_count;  // frames to the next drop

  static void Initialize() { m_instance = nullptr; }
  // The singleton, made on first use; null when no record or memory was free.
  static CObjShizukuA* Instance();
  static void Enable() { Instance(); }
  // Colour (128, 128, 128, 64), the first drop at once, one block of 12,
  // no clip box; false when the block could not be had.
  bool Init();
  // A drop when its time has come, then the fall of every drop.
  void OnMain(_objwork* objw);
  void OnDrEff(_objwork* objw);
  // A drop starting at pos; none when all 12 fall.
  void Spawn(const CFVector& pos);
};
// m_count sits in the tail of the base's last quadword.
static_assert(sizeof(CObjShizukuA) == 160);

// A drop at pos, the drops made first if need be.
void cvSetShizukuA(CVector<float>& pos);
