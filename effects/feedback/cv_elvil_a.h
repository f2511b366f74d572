// Electric arcs of the charging enemy and of the hero who inflates it: a
// cloud of short spinning bows around an owner with a flare at its centre
// (type 36), a bolt from above the hero to the enemy (type 37) and a burst
// of growing ring arcs at the enemy (type 38). Each particle is a textured,
// additive strip laid along part of the half-circle lightning model.
#pragma once

#include "effects/feedback/cvptcldraw.h"
#include "effects/framework/cvmodel.h"
#include "effects/framework/cvobject.h"
#include "effects/framework/cvobjwork.h"
#include "effects/framework/cvtypes.h"

// What the three arc particles share: the strip's parameters, the life
// and the drawing over the lightning model.
class CParticleElvil : public CObject {
 public:
  typedef CLightningModel MODEL;
  static constexpr int N_BLOCK = 3;
  // Two header quadwords and three strips of 17 points.
  static constexpr int PACKET_QWC = 2 + 3 * CLightningModel::PACKET_SIZE;

  CLightningModel::CParam m_param;
  s16 m_life;

  // Life minus one; freed when none is left (the caller's step still runs).
  void Age();
  // New jitter of every point, each component in -0.4 to 0.4.
  void Jitter();
  // Spin by 0.1 radians, kept in (-pi, pi].
  static void Spin(float* rot);
  static void MakeDrawEnv(CGifPacket* pp, MODEL* model);
  static void OpenPacket(CGifPacket*, MODEL*) {}
  static void ClosePacket(CGifPacket*, MODEL*, int) {}
  // The strip of a bow across m_posi[0] and m_posi[1], bulging by m_scale
  // turned m_rotx about its chord.
  int MakeBow(CIVector* color, CLightningModel::CWork* work, MODEL* model, CGifPacket* pp);
};

// A bow of the cloud around an owner.
class CParticleElvilA : public CParticleElvil {
 public:
  struct CCommand {
    CLightningModel::CWork m_work;
    CFVector m_posi;  // the centre's offset from the owner
    CIVector m_color;
    EEPtr<_objwork> m_parent;
    float m_len;  // half-length of a bow
  };
  static CLightningModel* ptclModelData;

  float m_rotz, m_roty;  // the chord's direction, fixed at birth

  void Init(CCommand* cmd);
  int Func(CCommand* cmd);
  int MakePacket(CCommand* cmd, MODEL* model, CGifPacket* pp) {
    return MakeBow(&cmd->m_color, &cmd->m_work, model, pp);
  }
};

// A bow of the bolt from above the hero to the enemy.
class CParticleElvilC : public CParticleElvil {
 public:
  struct CCommand {
    CLightningModel::CWork m_work;
    CFVector m_posi;  // the hero's end, from the hero's position
    CIVector m_color;
    EEPtr<_objwork> m_parent;  // the enemy
    EEPtr<_objwork> m_pirwen;  // the hero
  };
  static CLightningModel* ptclModelData;

  float m_dscale;  // bulge change a frame

  void Init();
  int Func(CCommand* cmd);
  int MakePacket(CCommand* cmd, MODEL* model, CGifPacket* pp) {
    return MakeBow(&cmd->m_color, &cmd->m_work, model, pp);
  }
};

// A quarter ring of the burst, across its axis.
class CParticleElvilD : public CParticleElvil {
 public:
  struct CCommand {
    CLightningModel::CWork m_work;
    CIVector m_color;
    CFVector m_posi;  // the rings' centre
    CFVector m_muki;  // their axis
    float m_len;      // the radius now
  };
  static CLightningModel* ptclModelData;

  float m_rot;  // turn about the axis

  void Init(CCommand* cmd);
  int Func(CCommand* cmd);
  int MakePacket(CCommand* cmd, MODEL* model, CGifPacket* pp);
};

static_assert(sizeof(CParticleElvilA) == 368 && sizeof(CParticleElvilC) == 368 && sizeof(CParticleElvilD) == 368);
static_assert(sizeof(CParticleSpad<CParticleElvilA>) == 13152 && sizeof(CParticleSpad<CParticleElvilC>) == 13152 &&
              sizeof(CParticleSpad<CParticleElvilD>) == 13168);

// The cloud of bows. Its flare shows m_color; a setting with a life fades
// it out.
class CObjElvilA : public CObjParticle<CParticleElvilA> {
 public:
  static constexpr s16 STAT1 = 36;
  static constexpr int N_ALLOC = 6;
  static constexpr int N_SUB = 3;
  static const CvUpdateRow<CObjElvilA> UpdateTable[CV_PHASES];

  CIVector m_color[2];  // the flare's centre and rim
  s16 m_create;         // a bow is born when a draw's low byte is below it
  s16 m_life;           // frames left when counting down
  s16 m_dlife;          // 1 with a life, else 0

  bool CheckKey(_objwork* key) const { return m_command.m_parent.get() == key; }
  void Set(float len, int create, CIVector* c0, CIVector* c1, int life);
  void OnMain(_objwork* objw);
  void OnDrEff(_objwork* objw);
};

// The bolt. Its colours are kept but not drawn.
class CObjElvilC : public CObjParticle<CParticleElvilC> {
 public:
  static constexpr s16 STAT1 = 37;
  static constexpr int N_ALLOC = 6;
  static constexpr int N_SUB = 3;
  static constexpr int N_PTCL = 1;  // sparkles a frame at the hero
  static const CvUpdateRow<CObjElvilC> UpdateTable[CV_PHASES];

  CIVector m_color[2];
  s16 m_create;

  bool CheckKey(_objwork* key) const { return m_command.m_parent.get() == key; }
  void OnMain(_objwork* objw);
  void OnDrEff(_objwork* objw);
};

// The ring burst; it ends after its fortieth-and-one arc.
class CObjElvilD : public CObjParticle<CParticleElvilD> {
 public:
  static constexpr s16 STAT1 = 38;
  static constexpr int N_ALLOC = 12;
  static constexpr int N_SUB = 3;
  static constexpr float ZOOM_SPD = 3.5f;
  static const CvUpdateRow<CObjElvilD> UpdateTable[CV_PHASES];

  CIVector m_color[2];
  s16 m_create;
  s16 m_life;  // arcs left to start

  void OnMain(_objwork* objw);
  void OnDrEff(_objwork* objw);
};

static_assert(sizeof(CObjElvilA) == 432 && sizeof(CObjElvilC) == 432 && sizeof(CObjElvilD) == 448);

// A burst of ring arcs at the enemy, facing the point above the hero.
void cvSetElvilD(_objwork* enemy);
