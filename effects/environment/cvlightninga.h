// The thunderstorm: at random intervals a bolt strikes from high above,
// somewhere ahead of the camera, with a thunder rumble that is quieter the
// further off it strikes and a full-screen flash that fades with the bolt.
// One record per area (effect type 46) keeps up to six bolts; the
// explosion presets strike single bolts between given points through it.
#pragma once

#include <cstddef>

#include "effects/framework/cvmodel.h"
#include "effects/framework/cvobject.h"
#include "effects/framework/cvobjwork.h"
#include "effects/framework/cvtypes.h"

class CParticleLightningA : public CObject {
 public:
  typedef CLightningModel CModel;
  typedef CLightningModel MODEL;
  struct CCommand {
    CLightningModel::CWork m_work;
    CIVector m_color;  // only the alpha is read: the bolt's life
    CFMatrix m_wvm;
  };
  static constexpr int N_BLOCK = 3;
  static constexpr int PACKET_QWC = 371;
  static constexpr float NEAR = 6000.0f;
  static constexpr float FAR = 40000.0f;
  static constexpr float TOP = -3000.0f;   // above the camera
  static constexpr float BOTTOM = 800.0f;  // world height of a bolt's foot
  static constexpr int LIFE_SPEED = 4;
  static constexpr int TEX_SLOT = 18;

  CLightningModel::CParam m_param;
  s16 m_life;  // also the strip's alpha

  // The bolt model of the area; null before the area start or without room.
  static CModel* ptclModelData;

  static void Initialize();
  static void MakeDrawEnv(CGifPacket* pp, CModel* model);
  static void OpenPacket(CGifPacket*, CModel*) {}
  static void ClosePacket(CGifPacket*, CModel*, int) {}
  // A random bolt ahead of the camera.
  void Init(CCommand* command);
  // A bolt from posi0 down to posi1.
  void Init(CCommand* command, CVector<float>& posi0, CVector<float>& posi1);
  // A thunder rumble at volume, with no position.
  static void Se(float volume);
  bool Func(CCommand* command);
  // The strip and its flash; 0, with nothing left in the packet, for a bolt
  // too far off to flash.
  int MakePacket(CCommand* command, CModel* model, CGifPacket* pp);
};
static_assert(sizeof(CParticleLightningA) == 368 && offsetof(CParticleLightningA, m_param) == 16 &&
              offsetof(CParticleLightningA, m_life) == 352);
static_assert(sizeof(CParticleLightningA::CCommand) == 304 && sizeof(CLightningModel) == 304);

class CObjLightningA : public CObjParticle<CParticleLightningA> {
 public:
  static constexpr s16 STAT1 = 46;
  static constexpr int N_ALLOC = 6;
  static const CvUpdateRow<CObjLightningA> UpdateTable[CV_PHASES];
  static CObjLightningA* m_instance;  // the area's storm, null when none

  s16 m_min;    // shortest interval between random bolts
  s16 m_max;    // upper bound of the interval
  s16 m_count;  // frames to the next random bolt

  static void Initialize() { m_instance = nullptr; }
  // false, with nothing kept, when the bolts' blocks could not be had.
  bool Init(int min, int max);
  // One bolt from posi0 down to posi1; the next random bolt a fresh
  // interval later.
  void Create(CVector<float>& posi0, CVector<float>& posi1);
  void OnMain(_objwork* objw);
  void OnDrEff(_objwork* objw);

 private:
  void Rearm();
};

constexpr int CV_LIGHTNING_SPAD_SIZE = 0x3b00;
constexpr int CV_LIGHTNING_PACKET_SIZE = 0x7b0;
