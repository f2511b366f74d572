// Item sparkles and bubble particles: small coloured star sprites that fly
// apart, slow down, sink and fade (type 33), and grey bubbles that rise and
// fade. Each is one record with one pool of 308 particles per area, made on
// first use and shared by every caller.
#pragma once

#include "effects/framework/cvmodel.h"
#include "effects/framework/cvobject.h"
#include "effects/framework/cvobjwork.h"
#include "effects/framework/cvtypes.h"

// The sparkle colours by number: red, green, blue, yellow, cyan, magenta,
// white; a colour mask admits row n with bit n.
extern CIVector color_tbl[7];
// One of the rows the mask admits, drawn at random; a mask admitting none
// gives white.
CIVector* cvGetColor(int mask);

class CParticleItemptclA : public CObject {
 public:
  struct CCommand {
    CIVector m_color;
    CFVector m_posi;
    CFVector m_speed;
    float m_zoom;
    float m_grav;  // added to the y speed every frame
  };
  typedef CBillBoardSprite MODEL;
  static constexpr int N_BLOCK = 44;      // the particles a scratchpad buffer holds
  static constexpr int PACKET_QWC = 282;  // a packet buffer
  static constexpr float GENSOKU = 0.99f;
  static constexpr int D_ALPHA = 2;

  float m_zoom;
  CFVector m_posi;
  CFVector m_speed;
  CIVector m_color;  // a: the blending alpha and the life left

  // The two sprite models of the area: 0 the sparkle (slot 17), 1 the
  // bubble (slot 0, with the texture's alpha).
  static CBillBoardSprite* ptclModelTable;
  static CBillBoardSprite* ptclModelData;
  static void Initialize();

  void Init(CCommand* cmd);
  int Func(CCommand* cmd);
  static void MakeDrawEnv(CGifPacket* pp, CBillBoardSprite* model);
  static void OpenPacket(CGifPacket* pp, CBillBoardSprite* model) { model->Open(pp); }
  int MakePacket(CCommand* cmd, CBillBoardSprite* model, CGifPacket* pp);
  static void ClosePacket(CGifPacket* pp, CBillBoardSprite* model, int n);
};
static_assert(sizeof(CParticleItemptclA) == 64 && offsetof(CParticleItemptclA, m_posi) == 16);
static_assert(sizeof(CParticleItemptclA::CCommand) == 64);

class CObjItemptclA : public CObjParticle<CParticleItemptclA> {
 public:
  static constexpr s16 STAT1 = 33;
  static constexpr float GRAV = 0.01f;
  static constexpr int N_PARTICLE = 308;
  static CObjItemptclA* m_instance;
  static _objwork* m_record;  // the singleton's record
  static const CvUpdateRow<CObjItemptclA> UpdateTable[CV_PHASES];

  s8 m_texture;  // the sprite model drawn

  // Area start: the singleton is forgotten.
  static void Initialize();
  // The singleton, made with its record on first use; null when no record
  // or no memory for it was free.
  static CObjItemptclA* Instance();
  // Builds the pool; false when it could not all be had.
  bool Init(float grav, int texture);
  void CreateParticle(CFVector* posi, float area, CIVector* color, CFVector* speed, float zoom);
  void OnMain(_objwork* objw);
  void OnDrEff(_objwork* objw);
};

class CObjBubbleB : public CObjItemptclA {
 public:
  static constexpr float GRAV = -0.1f;
  static CObjBubbleB* m_instance;
  static _objwork* m_record;

  static void Initialize();
  static CObjBubbleB* Instance();
};

typedef CObjectManager<CObjItemptclA, CGlobalContainer> CObjItemptclAManager;

// One sparkle at vf spread over area, in a colour of the mask, with speed
// and size 20 (A2) or size zoom (A3).
void cvSetItemptclA2(float* vf, float area, int color, float* speed);
// num bubbles around vf spread over area.
void cvSetBubbleB(float* vf, float area, int num);
