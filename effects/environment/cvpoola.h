// The water pool: flat square patches on water surfaces drawn as mirrors,
// and watchers (model parts or object records) whose passage through a
// patch throws small splashes and ripples and plays a splash sound. One
// record per area (effect type 57) holds 40 patches and 32 watchers; the
// first patch of the area makes it, and the ripples' record right after it
// so that the ripples draw over the mask the patches leave in the frame's
// alpha.
#pragma once

#include <cstddef>

#include "effects/framework/cvmodel.h"
#include "effects/framework/cvobject.h"
#include "effects/framework/cvobjwork.h"
#include "effects/framework/cvreflection.h"
#include "effects/framework/cvtypes.h"

struct tagSFXOBJ;

class CParticlePoolA : public CObject {
 public:
  static constexpr int N_MODEL = 3;  // the area start keeps room for three models
  // The three patterns of the patches: mask slots 51, 60 and 61, each with
  // the reflected scene of slot 19.
  class CModel : public CPrimitive {
   public:
    CReflection m_data[3];
  };

  // A point that makes the water react: part m_number of a model (m_type
  // 0) or an object record's posi (1), raised by m_offset.
  class CMonitor : public CObject {
   public:
    CFVector m_posi[2];  // this frame's, the previous frame's
    union {
      EEPtr<tagSFXOBJ> m_sfxobj;
      EEPtr<_objwork> m_objw;
    };
    float m_power;  // splash strength; 1.0 normal
    float m_offset;
    s16 m_number;
    s16 m_type;

    // Both stored points are the current one.
    void Init(tagSFXOBJ* sfxobj, int num, float offset, float power);
    void Init(_objwork* objw, float offset, float power);
    // The current point becomes the previous one and the watched point is
    // fetched.
    void Update();
  };

  struct CCommand {
    CFMatrix m_wsm;    // the frame's world-to-screen matrix, at every draw
    CIVector m_color;  // r, g, b, a; 128 full
    CFVector m_camera;
    CFVector m_posi;    // of the latest patch
    CFVector m_normal;  // its normal, turned over
    union {
      float m_scale;
      EEPtr<CFVector> m_vertex;
    };
    s16 m_alpha_spd;
    s8 m_tex;
    CObjwork<CMonitor> m_monitor;
  };
  typedef CModel MODEL;
  static constexpr int TEX_NUM = 3;
  static constexpr int N_DRAW = 10;
  static constexpr int N_BLOCK = N_DRAW;
  static constexpr int N_MONITOR = 32;
  static constexpr int ALPHA_SHIFT = 4;
  static constexpr int PACKET_QWC = 2 + N_DRAW * CReflection::PACKET_SIZE;
  // Watchers are tested only on patches this near the camera.
  static constexpr float NEAR = 600.0f;

  s16 m_alpha;  // opacity << ALPHA_SHIFT
  s16 m_alpha_spd;
  s8 m_tex;
  float m_scale;
  CFVector m_center;
  CReflection::CParam m_param;

  // The patterns the area start builds; null before.
  static CModel* ptclModelData;

  // One frame: the fade, then the watchers' crossings.
  bool Func(CCommand* cmd);
  static void MakeDrawEnv(CGifPacket* pp, CModel* model);
  static void OpenPacket(CGifPacket*, CModel*) {}
  int MakePacket(CCommand* cmd, CModel* model, CGifPacket* pp);
  static void ClosePacket(CGifPacket*, CModel*, int) {}

 private:
  void Splash(CMonitor* w, const CFVector& hit);
};
static_assert(sizeof(CParticlePoolA) == 112 && offsetof(CParticlePoolA, m_center) == 16 &&
              offsetof(CParticlePoolA, m_param) == 32);
static_assert(sizeof(CParticlePoolA::CMonitor) == 64 && offsetof(CParticlePoolA::CMonitor, m_power) == 52 &&
              offsetof(CParticlePoolA::CMonitor, m_type) == 62);
static_assert(sizeof(CParticlePoolA::CCommand) == 160 && sizeof(CParticlePoolA::CModel) == 688);
static_assert(CParticlePoolA::PACKET_QWC == 362);

class CObjPoolA : public CObjParticle<CParticlePoolA> {
 public:
  static constexpr s16 STAT1 = 57;
  static constexpr int N_ALLOC = 40;
  static const CvUpdateRow<CObjPoolA> UpdateTable[CV_PHASES];
  static CObjPoolA* m_instance;  // null at area start
  static _objwork* m_objw;       // its record

  // m_instance when its record still holds it, else null (and forgotten).
  static CObjPoolA* Live(CObjPoolA*& instance);
  // A new pool and the ripples' record after it; null when no record or
  // memory was free.
  static CObjPoolA* Make();
  // The pool, made on first use.
  static CObjPoolA* Instance();
  // Colour (80, 80, 80, 64), 32 watchers, 40 patches in blocks of 10, no
  // clip box; false when the blocks could not all be had.
  bool Init();
  void SetColor(int r, int g, int b, int a) { m_command.m_color.Set(r, g, b, a); }
  void OnMain(_objwork* objw);
  void OnDrEff(_objwork* objw);
};
static_assert(sizeof(CObjPoolA) == 272);

// One patch of side scale at posi, laid 1.0 from it along normal (any
// length) and facing it, fading by alpha_spd a frame (0: never), on
// pattern tex (0 to 2). The pool is made on first use.
void cvSetPoolA(float* posi, float* normal, float scale, int alpha_spd, int tex);
