// Auras: emitters that keep releasing camera-facing soft rings at an item or
// a spot, each ring growing to the emitter's size while it turns and dims
// from a pale tint to the aura's colour. One manager record per area (type
// 53) updates and draws all 50 emitters.
#pragma once

#include "effects/framework/cvmodel.h"
#include "effects/framework/cvobject.h"
#include "effects/framework/cvobjwork.h"
#include "effects/framework/cvtypes.h"

class CParticleAuraA : public CObject {
 public:
  // The emitter's parameters, read by every ring.
  struct CCommand {
    CIVector m_color;        // r, g, b: 1 fades linearly, 0 fades faster; a: the alpha
    CFVector m_offset;       // from the owner's position
    CFVector m_posi;         // the place without an owner
    EEPtr<_objwork> m_objw;  // the owner, or null
    float m_scale;           // the size at which a ring dies
    float m_priolity;        // depth bias of the rings
    float m_zoom_speed_min;
    float m_zoom_speed_max;
    float m_rot_speed;  // the range of the turn per update
  };
  typedef CBillBoard MODEL;
  static constexpr int N_BLOCK = 28;
  static constexpr int PACKET_QWC = 366;

  float m_zoom;
  float m_zoom_spd;
  float m_rot;  // about the view axis
  float m_rot_spd;

  // The area's quads: slot 39 first.
  static CBillBoard* ptclModelData;

  // One update: the turn and growth; freed past the command's size.
  void Func(CCommand* cmd);
  static void MakeDrawEnv(CGifPacket* pp, CBillBoard* model);
  static void OpenPacket(CGifPacket*, CBillBoard*) {}
  int MakePacket(CCommand* cmd, CBillBoard* model, CGifPacket* pp);
  static void ClosePacket(CGifPacket*, CBillBoard*, int) {}
  // One quad of size zoom turned by rot in colour c under its own tag; 0,
  // with nothing left in the packet, when a corner leaves the GS's range or
  // none lies in the window.
  static int Draw(CCommand* cmd, CBillBoard* model, CGifPacket* pp, const CIVector& c, float zoom, float rot);
};
static_assert(sizeof(CParticleAuraA) == 20 && 28 * sizeof(CParticleAuraA) == 35 * 16);
static_assert(offsetof(CParticleAuraA::CCommand, m_objw) == 48 &&
              offsetof(CParticleAuraA::CCommand, m_rot_speed) == 68);

class CObjAuraA : public CObjParticle<CParticleAuraA>, public CObject {
 public:
  static constexpr int N_PARTICLE = 56;
  static constexpr int N_PARTICLE_SUB = 28;
  enum : s16 { MODE_FOLLOW = 0, MODE_TIMED = 1, MODE_FADE = 2 };

  s16 m_mode;
  s16 m_count;  // the emission accumulator
  s16 m_life;   // updates left in the timed mode
  CFMatrix m_lwm;

  CObjAuraA() {}
  // A timed emitter at posi; false, with its blocks released, when they
  // could not all be had.
  bool Init(CFVector& posi, CIVector& color, float scale, float priolity, float zoom_speed_min, float zoom_speed_max,
            float rot_speed, int life);
  // One update: emission, the rings, the mode; the rings handled.
  int Step();
  // The emitter free again with its blocks.
  void Release();
};

class CObjAuraAManager : public CObjworkS<CObjAuraA> {
 public:
  static constexpr s16 STAT1 = 53;
  static constexpr int ALLOC = 50;
  static constexpr int ALLOC_SUB = 25;
  static CObjAuraAManager* m_instance;
  static _objwork* m_record;
  static const CvUpdateRow<CObjAuraAManager> UpdateTable[CV_PHASES];

  // The emitter blocks; false when not all could be had.
  bool Init();
  void OnInit(_objwork* objw);
  void OnMain(_objwork* objw);
  void OnDelete(_objwork* objw);
  void OnDrEff(_objwork* objw);
  // The manager, made with its record on first use; null without either.
  static CObjAuraAManager* Instance();
};
static_assert(sizeof(CObjAuraA) * CObjAuraAManager::ALLOC_SUB <= 8192, "a block of emitters fits a pool block");

// A preset of the set functions.
struct INIT_PARAM {
  CFVector m_offset;
  CIVector m_color;
  float m_scale;
  float m_priolity;
  float m_zoom_speed_min;
  float m_zoom_speed_max;
  float m_rot_speed;
};

// An aura at a copy of posi for 50 updates, then fading (presets 0 to 5);
// null for another preset or when no emitter was free.
CObjAuraA* cvSetAuraB(float* posi, int color);
