// Small splashes: short-lived bright droplets thrown up where water is hit.
// One record per area (effect type 42), made on first use, keeps 264 of
// them; each burst adds droplets that fly up, slow down, sink under a light
// gravity and fade out in 64 frames.
#pragma once

#include <cstddef>

#include "effects/framework/cvmodel.h"
#include "effects/framework/cvobject.h"
#include "effects/framework/cvobjwork.h"
#include "effects/framework/cvtypes.h"

class CParticleShibukiC : public CObject {
 public:
  struct CCommand {
    CIVector m_color;  // r, g, b of every droplet; a not read
    CFVector m_posi;   // start of the latest droplet
    CFVector m_speed;  // its velocity
  };
  typedef CBillBoardSprite MODEL;
  static constexpr int N_BLOCK = 44;
  static constexpr int PACKET_QWC = 282;  // the DMA tag, the tags and two vertices of three quadwords a droplet
  static constexpr float GRAV = 0.06f;
  static constexpr float GENSOKU = 0.99f;
  static constexpr int D_ALPHA = 2;
  static constexpr float SCALE = 5.0f;

  s16 m_alpha;  // 128 at the start, D_ALPHA less a frame
  float m_zoom;
  CFVector m_posi;
  CFVector m_speed;

  // The sprite on slot 16 the area start builds; null before.
  static CBillBoardSprite* ptclModelData;

  int Func(CCommand* cmd);
  static void MakeDrawEnv(CGifPacket* pp, CBillBoardSprite* model);
  static void OpenPacket(CGifPacket* pp, CBillBoardSprite* model) { model->Open(pp); }
  int MakePacket(CCommand* cmd, CBillBoardSprite* model, CGifPacket* pp);
  static void ClosePacket(CGifPacket* pp, CBillBoardSprite* model, int n);
};
static_assert(sizeof(CParticleShibukiC) == 48 && offsetof(CParticleShibukiC, m_posi) == 16);
static_assert(sizeof(CParticleShibukiC::CCommand) == 48);

class CObjShibukiC : public CObjParticle<CParticleShibukiC> {
 public:
  static constexpr s16 STAT1 = 42;
  static constexpr int N_ALLOC = 264;
  static const CvUpdateRow<CObjShibukiC> UpdateTable[CV_PHASES];
  static CObjShibukiC* m_instance;  // null at area start
  static _objwork* m_objw;          // its record

  // Area start: the singleton is forgotten.
  static void Initialize() { m_instance = nullptr; }
  // The singleton, made on first use; null when no record or memory was free.
  static CObjShibukiC* Instance();
  // Colour 64 grey, 264 droplets in blocks of 44, no clip box; false when
  // the blocks could not all be had.
  bool Init();
  void OnDrEff(_objwork* objw);
};
static_assert(sizeof(CObjShibukiC) == 160);

// num droplets (none for 0 or less) around pos, within a cube of edge area;
// every velocity component is scaled by speed twice.
void cvSetShibukiC(CVector<float>* pos, float area, float speed, int num);
