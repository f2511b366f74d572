// The glow of an activated switch (type 32): polygon rings of the switch's
// kind that keep growing out of it, facing the camera and spinning in their
// plane, each fading as it widens, with a flare at the switch. The whole
// fades out over a life or when the switch ends it.
#pragma once

#include "effects/feedback/cvptcldraw.h"
#include "effects/framework/cvmodel.h"
#include "effects/framework/cvobject.h"
#include "effects/framework/cvobjwork.h"
#include "effects/framework/cvtypes.h"

class CParticleSwitchA : public CObject {
 public:
  struct CCommand {
    s16 m_loop;                // sides of every ring: 3, 4 or 6
    float m_alpha;             // the effect's alpha, 64 at start
    float m_dalpha;            // its fall an update; 0 without a life
    float m_zoomspd;           // the growth given to the next ring
    EEPtr<_objwork> m_parent;  // the switch, the search key
    EEPtr<float> m_posi;       // the position followed
    CIVector m_color[2];       // the kind's colours; alphas follow m_alpha
  };
  typedef CSonicModel MODEL;
  static constexpr int N_BLOCK = 3;
  // Two header quadwords and three hexagons of 7 columns.
  static constexpr int PACKET_QWC = 2 + 3 * (1 + 3 * 2 * 7);
  static constexpr float FAR = 80.0f;  // a ring is gone at this radius
  static CSonicModel* ptclModelData;

  s16 m_alpha;      // drawn alpha
  float m_rot;      // spin in the ring's plane
  float m_zoom;     // outer radius
  float m_zoomspd;  // growth an update

  void Init(CCommand* cmd);
  int Func(CCommand* cmd);
  static void MakeDrawEnv(CGifPacket* pp, MODEL* model);
  static void OpenPacket(CGifPacket*, MODEL*) {}
  int MakePacket(CCommand* cmd, MODEL* model, CGifPacket* pp);
  static void ClosePacket(CGifPacket*, MODEL*, int) {}
};
static_assert(sizeof(CParticleSwitchA) == 16 && sizeof(CParticleSwitchA::CCommand) == 64);

class CObjSwitchA : public CObjParticle<CParticleSwitchA> {
 public:
  static constexpr s16 STAT1 = 32;
  static constexpr int N_ALLOC = 9;
  static constexpr int N_SUB = 3;
  static const CvUpdateRow<CObjSwitchA> UpdateTable[CV_PHASES];

  s16 m_count;  // updates until the next ring
  s16 m_reset;  // the interval, in sixteenths of an update
  // The object the switch code claims is 192 bytes.
  u8 m_spare[12];

  bool CheckKey(_objwork* key) const { return m_command.m_parent.get() == key; }
  void OnMain(_objwork* objw);
  void OnDrEff(_objwork* objw);
  // The clip box against the camera at the record's position.
  bool Visible(const _objwork* objw) const;
};
static_assert(sizeof(CObjSwitchA) == 192);
