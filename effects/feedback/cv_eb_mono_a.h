// The enemy catch and break effects. A catch starts a contracting ring, six
// debris pieces circling the enemy while the ring of them shrinks into it
// (type 28), a star burst and a water-pool watcher; a break starts an
// expanding ring, six pieces thrown up and out (type 26) and a bigger star
// burst, and removes the watcher.
#pragma once

#include "effects/framework/cvmodel.h"
#include "effects/framework/cvobject.h"
#include "effects/framework/cvobjwork.h"
#include "effects/framework/cvtypes.h"

class CParticleEbMonoA : public CObject {
 public:
  struct CCommand {
    CFMatrix m_lwm;  // every piece's position goes through it
    CIVector m_color;
    CIVector m_dcolor;  // w: the fade a frame
    CFVector m_posi;
    CFVector m_org;  // the burst centre
    CFVector m_speed;
    float m_scale;  // the orbit ring's scale
    float m_rot;
  };
  // Six textured quads, one per piece kind.
  class CModel : public CPrimitive {
   public:
    CBillBoard tbl[6];
  };
  typedef CModel MODEL;
  static constexpr int N_BLOCK = 6;
  static constexpr int PACKET_QWC = 98;  // two header quadwords and 16 a piece
  static CModel* ptclModelData;

  u8 m_type;             // the quad of the model drawn
  s16 m_alpha;           // alpha x 128
  s16 m_dalpha;          // the flight's fade a frame, x 128
  float m_scale;         // size pulse: 28 m_scale wide, 28 / m_scale high
  float m_dscale;        // its change a frame while orbiting
  float m_rotx, m_rotz;  // the orbit plane's tilts
  float m_rot;           // orbit angle and roll, in (-pi, pi]
  CFMatrix m_rmat;       // the piece's own turn
  CFVector m_posi;       // orbit: offset in the plane; flight: world position
  CFVector m_speed;      // flight: movement a frame

  // The area's model over slots 6, 5, 7, 8, 9, 10.
  static void Initialize();
  void Init(CCommand* cmd, float angle);
  int Func(CCommand* cmd);
  void Init2(CCommand* cmd);
  int Func2(CCommand* cmd);
  static void MakeDrawEnv(CGifPacket* pp, CModel* model);
  static void OpenPacket(CGifPacket*, CModel*) {}
  int MakePacket(CCommand* cmd, CModel* model, CGifPacket* pp);
  static void ClosePacket(CGifPacket*, CModel*, int) {}
};
static_assert(sizeof(CParticleEbMonoA) == 128 && offsetof(CParticleEbMonoA, m_rmat) == 32);
static_assert(sizeof(CParticleEbMonoA::CCommand) == 160);

// The break debris.
class CObjEbMonoA : public CObjParticle<CParticleEbMonoA> {
 public:
  static constexpr s16 STAT1 = 26;
  static constexpr int N_ALLOC = 6;
  static const CvUpdateRow<CObjEbMonoA> UpdateTable[CV_PHASES];

  s32 m_count;  // updates so far

  void OnInit(_objwork* objw);
  void OnMain(_objwork* objw);
  void OnDrEff(_objwork* objw);
  // Frees the blocks, the object and the record.
  void Release(_objwork* objw);
};

// The catch debris: it follows m_posi.
class CObjEcMonoA : public CObjEbMonoA {
 public:
  static constexpr s16 STAT1 = 28;
  static constexpr int N_ORBIT = 40;  // released at this update
  static const CvUpdateRow<CObjEcMonoA> UpdateTable[CV_PHASES];

  EEPtr<CFVector> m_posi;
  EEPtr<_objwork> m_mochifuku;  // what the hero held at the last update

  void OnMain(_objwork* objw);
};

typedef CObjectManager<CObjEbMonoA, CGlobalContainer> CObjEbMonoAManager;
typedef CObjectManager<CObjEcMonoA, CGlobalContainer> CObjEcMonoAManager;

// The break debris at a copy of vf.
void cvSetEbMonoA(float* vf);
// The catch debris following the vector vf itself.
void cvSetEcMonoA(float* vf);
