// Wind-bullet stars: small cyan stars that burst from a point and spiral
// away for 32 frames, each drawn as a fading line trail with a bright head
// or as a camera-facing hexagon. One record claimed at every area start owns
// the pool of 100 stars that every caller shares.
#pragma once

#include "effects/framework/cvgifpacket.h"
#include "effects/framework/cvmodel.h"
#include "effects/framework/cvobjwork.h"
#include "effects/framework/cvtypes.h"
#include "world/objwork.h"

static_assert(sizeof(CDiskModel<6>) == 144);

// The last four screen positions of a star, newest at m_tailtop.
struct CZanzouWork {
  CIVector m_tail[4];
  s16 m_tailtop;
};
typedef CZanzouWork CMimizuWork;
static_assert(sizeof(CZanzouWork) <= 96);

// One star.
struct CParticle : CObject {
  CFVector m_posi;
  CFVector m_speed;
  CFVector m_vct;  // each frame m_speed gains m_speed x m_vct
  EEPtr<CZanzouWork> m_zanzou;
  s16 m_drawfunc;  // 0 line trail, 1 hexagon
  s16 m_life;      // 128 at birth, -4 a frame; the drawing alpha
};
static_assert(sizeof(CParticle) == 80 && offsetof(CParticle, m_posi) == 16 && offsetof(CParticle, m_zanzou) == 64);

typedef CObjwork<CParticle> CParticleWork;

namespace cv_kazedama_b {

constexpr s16 STAT1 = 20;
constexpr int N_STAR = 100;
constexpr int ZANZOU_BYTES = 96;
constexpr s16 LIFE = 128;
constexpr s16 D_LIFE = 4;
constexpr int HEXAGON_BELOW = 60;  // of 256: the share of hexagons

struct CWork {
  CParticleWork m_pwork;
};
static_assert(sizeof(CWork) == 16);

// The persistent record, null when the area start found none free.
extern _objwork* Objw;
extern CDiskModel<6>* hoshiModel;
extern CDiskModel<6>* hoshiModelData;

// The two draw styles: (history, packet, position, colour); 1 when the
// packet is to be sent.
int MimizuDraw(CZanzouWork* zanzou, CGifPacket* pp, CFVector* posi, CIVector* color);
int HebiDraw(CZanzouWork* zanzou, CGifPacket* pp, CFVector* posi, CIVector* color);

void ObjInit(_objwork* objw);
void ObjMain(_objwork* objw);
void ObjDelete(_objwork* objw);
void ObjDraw(_objwork* objw);

// The pool of the running area, or null.
CParticleWork* Pool();

}  // namespace cv_kazedama_b

// Area start: the hexagon, the record and its pool.
void cvInitKazedamaB();
// One star from the object's posi spun about its muki.
void cvSetKazedamaB(_objwork* objw, float speed);
// One star near posi flying out at speed (not 0), spun about muki.
void cvSetKazedamaB2(float* posi, float* muki, float speed);
