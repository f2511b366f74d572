// Splash spray: spinning, growing, fading additive billboards thrown by
// emitters. Permanent splash spots (the feet of waterfalls, the spots of the
// area's effect data) are nodes of one manager (effect type 40), which
// gives a node a live emitter only while the hero is near it; short bursts
// thrown at a point (effect type 41) spray many billboards at first, fewer
// later, while their point drifts, and release themselves once their last
// billboard has faded.
#pragma once

#include <cstddef>

#include "effects/framework/cvmodel.h"
#include "effects/framework/cvobject.h"
#include "effects/framework/cvobjwork.h"
#include "effects/framework/cvtypes.h"

class CParticleShibukiA : public CObject {
 public:
  struct CCommand {
    CIVector m_color;  // r, g, b; a is the distance fade, rewritten at every draw
    CFVector m_posi;   // the emitter point
    float m_speed;     // spread of a newborn's velocity on each axis
    float m_area;      // edge of the cube newborns are placed in
    float m_grav;      // added to the y speed every update
    float m_zoomspd;   // added to the size every update
  };
  typedef CBillBoard MODEL;
  static constexpr int N_BLOCK = 30;
  static constexpr int PACKET_QWC = N_BLOCK * CBillBoard::PACKET_SIZE + CPrimitive::TERMINATE_SIZE;
  static constexpr float GENSOKU = 0.99f;
  static constexpr s16 ALPHA_INIT = 1024;
  static constexpr s16 D_ALPHA = 28;
  static constexpr int ALPHA_SHIFT = 4;

  s16 m_alpha;   // fade value
  s16 m_dalpha;  // fade per update, 28 to 55
  float m_zoom;
  float m_rot;  // spin about the view axis, fixed at birth
  CFVector m_posi;
  CFVector m_speed;

  // The billboard on slot 25 the area start builds; null before.
  static CBillBoard* ptclModelData;

  // Moves, falls, slows, grows and fades; freed once the fade value drops
  // below its step.
  int Func(CCommand* cmd);
  static void MakeDrawEnv(CGifPacket* pp, CBillBoard* model);
  static void OpenPacket(CGifPacket*, CBillBoard*) {}
  // The camera-facing quad, its alpha the fade value scaled by the
  // command's distance fade (63 at most).
  int MakePacket(CCommand* cmd, CBillBoard* model, CGifPacket* pp);
  static void ClosePacket(CGifPacket*, CBillBoard*, int) {}
};
static_assert(sizeof(CParticleShibukiA) == 48 && offsetof(CParticleShibukiA, m_zoom) == 8 &&
              offsetof(CParticleShibukiA, m_posi) == 16);
static_assert(sizeof(CParticleShibukiA::CCommand) == 48);

// One emitter; its second base marks the emitter slot used in its pool.
class CObjShibukiA : public CObjParticle<CParticleShibukiA>, public CObject {
 public:
  static constexpr int N_ALLOC = 60;
  static constexpr int GREY = 96;

  // The command at posi (grey 96, spread zoomspd / 2), 60 particles in
  // blocks of 30 and a clip box of +-150; false when the blocks could not
  // all be had (the emitter then holds none).
  bool Init(CVector<float>* posi, float area, float zoomspd, float grav, int grey = GREY);
  // Births one spray particle when one is free: its place, velocity, spin
  // and fade step from the effects' generator; no draw when none is free.
  void Birth();
  // Frees the particles, their blocks and the slot.
  void Kill();
};
static_assert(sizeof(CObjShibukiA) == 160 && offsetof(CObjShibukiA, m_command) == 48);

class CObjShibukiAManager : public CObjworkS<CObjShibukiA> {
 public:
  struct CNode {
    CFVector m_posi;
    float m_area;
    float m_zoomspd;
    float m_grav;
    EEPtr<CObjShibukiA> m_child;  // the live emitter, null when none
  };
  static constexpr s16 STAT1 = 40;
  static constexpr int ALLOC = 100;
  static constexpr int ALLOC_SUB = 25;
  static constexpr int NODE_NUM = 150;
  static const CvUpdateRow<CObjShibukiAManager> UpdateTable[CV_PHASES];
  static CObjShibukiAManager* m_instance;
  static _objwork* m_objw;

  CNode m_node[NODE_NUM];
  s16 m_node_num;
  CFVector m_clip_range;  // per-axis activation distance

  // Area start: the manager is forgotten.
  static void Initialize() { m_instance = nullptr; }
  // The manager, made on first use; null when no record or memory was free.
  static CObjShibukiAManager* Instance();
  // No nodes, 100 emitters in blocks of 25, the range by the current area
  // (areas without their own get the first row's); false when the emitter
  // blocks could not all be had.
  bool Init();
  // The next node, while fewer than 150 are registered.
  void Regist(CVector<float>* posi, float area, float zoomspd, float grav);
  // A free emitter set up at posi, or null.
  CObjShibukiA* Create(CVector<float>* posi, float area, float zoomspd, float grav);
  void OnInit(_objwork* objw) { objw->bun0 = 1; }
  // Attaches or kills the nodes' emitters by the hero's distance, then runs
  // every live emitter.
  void OnMain(_objwork* objw);
  void OnDelete(_objwork*) {}
  void OnDrEff(_objwork* objw);
};
static_assert(offsetof(CObjShibukiAManager, m_node) == 48 && sizeof(CObjShibukiAManager::CNode) == 32 &&
              offsetof(CObjShibukiAManager, m_node_num) == 4848 && sizeof(CObjShibukiAManager) == 4880);

class CObjShibukiB : public CObjShibukiA {
 public:
  static constexpr float SPEED = -8.0f;
  static constexpr float D_SPEED = 0.01f;
  static constexpr int LIFE = 15;
  static constexpr int CREATE_NUM = 5;
  static constexpr int CREATE_SUB = 128;
  static constexpr int GREY = 64;

  float m_speed;     // drift of the point along -y
  s16 m_life;        // frames of births left
  s16 m_create_num;  // births a frame, 8.8 fixed point

  bool Init(CVector<float>* posi, float area, float speed, float grav, int life, int create_num);
  // One frame: drift, update, and births or the release.
  void Step();
};
static_assert(sizeof(CObjShibukiB) == 160 && offsetof(CObjShibukiB, m_speed) == 148);

class CObjShibukiBManager : public CObjworkS<CObjShibukiB> {
 public:
  static constexpr s16 STAT1 = 41;
  static constexpr int ALLOC = 50;
  static constexpr int ALLOC_SUB = 25;
  static const CvUpdateRow<CObjShibukiBManager> UpdateTable[CV_PHASES];
  static CObjShibukiBManager* m_instance;
  static _objwork* m_objw;

  static void Initialize() { m_instance = nullptr; }
  static CObjShibukiBManager* Instance();
  bool Init();
  void OnInit(_objwork* objw) { objw->bun0 = 1; }
  void OnMain(_objwork* objw);
  void OnDelete(_objwork*) {}
  void OnDrEff(_objwork* objw);
};
static_assert(sizeof(CObjShibukiBManager) == 44);

// Registers a permanent splash spot (the manager made when needed).
void cvRegistShibukiA(float* posi, float area, float zoomspd, float grav);
// A live emitter at posi straight away; null when none could be had.
CObjShibukiA* cvSetShibukiA(CVector<float>* posi, float area, float zoomspd, float grav);
// The standard burst at pos: cube 90, spread 16, gravity 0.15, 15 frames
// from 5 a frame.
void cvSetShibukiB(float* pos);
// A burst at posi: cube edge area, spread speed, gravity grav, births for
// life frames starting at create_num a frame (at least one).
void cvSetShibukiB2(CVector<float>* posi, float area, float speed, float grav, int life, int create_num);
