// Fireworks: an invisible launcher (type 24) that fires a shell every
// reg0 + 1 frames near its point, the shell (type 23) that climbs with a
// fading trail and, at the top of its climb, the burst (type 22): two
// spheres of 106 additive sparks each, in two random colours, that fall,
// slow down and fade.
#pragma once

#include <cstddef>

#include "effects/framework/cvmodel.h"
#include "effects/framework/cvobject.h"
#include "effects/framework/cvobjwork.h"
#include "effects/framework/cvtypes.h"
#include "effects/framework/cvzanzou.h"

// One spark of a burst. Its opacity is 8.8 fixed point (128.0 opaque).
class CParticleHanabiB : public CObject {
 public:
  struct CCommand {
    CIVector m_color;  // r, g, b, the starting opacity
    CFVector m_posi;   // the burst point
    CFVector m_speed;  // the speed of the spark being born
  };
  typedef CBillBoardSprite MODEL;
  static constexpr int N_BLOCK = 48;
  static constexpr int PACKET_QWC = 306;
  static constexpr float ZOOM = 50.0f;
  static constexpr float GRAV = 0.08f;
  static constexpr float GENSOKU = 0.96f;

  u16 m_alpha;
  u16 m_dalpha;  // lost a frame
  CFVector m_posi;
  CFVector m_speed;

  // The sprite of every spark, built at the area start on slot 17.
  static CBillBoardSprite* ptclModelData;

  int Func(CCommand* cmd);
  static void MakeDrawEnv(CGifPacket* pp, CBillBoardSprite* model);
  static void OpenPacket(CGifPacket* pp, CBillBoardSprite* model) { model->Open(pp); }
  int MakePacket(CCommand* cmd, CBillBoardSprite* model, CGifPacket* pp);
  static void ClosePacket(CGifPacket* pp, CBillBoardSprite* model, int n);
};
static_assert(sizeof(CParticleHanabiB) == 48 && offsetof(CParticleHanabiB, m_posi) == 16);
static_assert(sizeof(CParticleHanabiB::CCommand) == 48);

// One sphere of a burst.
class CObjHanabiA : public CObjParticle<CParticleHanabiB> {
 public:
  static constexpr s16 STAT1 = 22;
  static constexpr int LOOP = 106;
  static constexpr int N_ALLOC = 106;
  static constexpr int N_SPEED = 106;
  // The spark directions, built at the area start.
  static CFVector* m_speed_tbl;
  static const CvUpdateRow<CObjHanabiA> UpdateTable[CV_PHASES];

  float m_speed;
  CFVector m_reserve;  // the record keeps its 176 bytes

  // The sphere's random colour, pool and clip box; false when its blocks
  // could not all be had.
  bool Init(float* posi, float speed);
  void OnInit(_objwork* objw);
  void OnMain(_objwork* objw);
  void OnDrEff(_objwork* objw);
};
static_assert(sizeof(CObjHanabiA) == 176);

// The rising shell.
class CObjHanabitamaA {
 public:
  static constexpr s16 STAT1 = 23;
  static constexpr int N_TAIL = 16;
  static constexpr float WIDTH = 10.0f;
  static const CvUpdateRow<CObjHanabitamaA> UpdateTable[CV_PHASES];

  CZanzou2<N_TAIL> m_zanzou;
  CFVector m_posi;
  CFVector m_speed;
  CIVector m_color;  // a: the trail's opacity and the frames left to draw it
  float m_grav;      // added to the y speed every frame
  CFVector m_reserve;

  void Init(CFVector* posi, CFVector* speed, CIVector* color);
  void OnInit(_objwork* objw);
  void OnMain(_objwork* objw);
  void OnDelete(_objwork* objw);
  void OnDrEff(_objwork* objw);
};
static_assert(sizeof(CObjHanabitamaA) == 352 && offsetof(CObjHanabitamaA, m_posi) == 272);

// The launcher. Its record's reg0 holds the frames between launches less
// one, the low bytes of reg1 and reg2 the first re-typing record and the
// count of them whose trigger stops it for good.
class CObjHanabicntA {
 public:
  static constexpr s16 STAT1 = 24;
  static constexpr float HEIGHT = 2500.0f;
  static constexpr float AREA = 400.0f;
  static const CvUpdateRow<CObjHanabicntA> UpdateTable[CV_PHASES];

  u_long128 m_padding;
  s32 m_reset;
  s32 m_count;

  void OnInit(_objwork* objw);
  void OnMain(_objwork* objw);
  void OnDelete(_objwork* objw);
  void OnDrEff(_objwork*) {}
};
static_assert(sizeof(CObjHanabicntA) == 32 && offsetof(CObjHanabicntA, m_reset) == 16);

// A burst at posi: two spheres of speed 19 and 22, each in its own random
// colour.
void cvSetHanabiA(float* posi);
// A shell launched upwards from posi.
void cvSetHanabitamaA(float* posi);
// A launcher at posi firing every 181 frames; time is not read. It has no
// re-typing records to stop it.
void cvSetHanabicntA(float* posi, int time);
