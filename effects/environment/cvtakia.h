// Waterfall ribbons: camera-facing strips hung along point chains of the
// area's effect data, fading in at the top and out at the foot, showing
// flowing water in three scrolling layers (an alpha mask, then two water
// textures blended through it). One record (effect type 39) keeps up to 30
// of them. A hero stepping into a falling sheet is sprayed with a burst and
// a splash sound; every ribbon's foot is a permanent splash spot.
#pragma once

#include <cstddef>

#include "effects/framework/cvmodel.h"
#include "effects/framework/cvobject.h"
#include "effects/framework/cvobjwork.h"
#include "effects/framework/cvtypes.h"

class CParticleTakiA : public CObject {
 public:
  struct CCommand {
    CTakiModel::CWork m_work;
    EEPtr<CFVector> m_line;  // not kept: the points are read while a ribbon is made
    s16 m_end;               // the point count of the latest ribbon
  };
  typedef CTakiModel MODEL;
  static constexpr int N_BLOCK = 1;
  static constexpr int PACKET_QWC = 395;
  static constexpr float TEXSCRMAX_X = 3.0f;
  static constexpr float TEXSCRMAX_Y = 3.0f;
  // Per layer (u, v): the step across the ribbon and down a point, and the
  // scroll taken off every frame.
  static constexpr float TEXADD[6] = {1.0f, 0.5f, 0.9f, 0.4f, 1.1f, 0.6f};
  static constexpr float TEXSPEED[6] = {0.0f, 0.025f, 0.001f, 0.03f, -0.002f, 0.02f};
  static constexpr float HIT_RANGE = 30.0f;  // the hero's distance from a falling sheet that splashes
  static constexpr float HERO_MIDDLE = 65.0f;
  static constexpr int HIT_WAIT = 2;  // frames between two tests after a splash

  CTakiModel::CParam m_param;
  s32 m_count;  // frames before the next hero test
  s32 m_end;    // ribbon points

  // The model the area start builds (slots 2, 1, 1); null before.
  static CTakiModel* ptclModelData;

  // Scrolls the layers, then tests the hero against the falling sheet.
  int Func(CCommand* cmd);
  static void MakeDrawEnv(CGifPacket* pp, CTakiModel* model);
  static void OpenPacket(CGifPacket*, CTakiModel*) {}
  // The three layers of the ribbon.
  int MakePacket(CCommand* cmd, CTakiModel* model, CGifPacket* pp);
  static void ClosePacket(CGifPacket*, CTakiModel*, int) {}
};
static_assert(sizeof(CParticleTakiA) == 416 && offsetof(CParticleTakiA, m_count) == 400);
static_assert(sizeof(CParticleTakiA::CCommand) == 224);

class CObjTakiA : public CObjParticle<CParticleTakiA> {
 public:
  static constexpr s16 STAT1 = 39;
  static constexpr int N_ALLOC = 30;
  static constexpr int MIN_POINTS = 4;
  static constexpr int MAX_POINTS = 20;
  static const CvUpdateRow<CObjTakiA> UpdateTable[CV_PHASES];
  static CObjTakiA* m_instance;  // null at area start
  static _objwork* m_objw;

  static void Initialize() { m_instance = nullptr; }
  static CObjTakiA* Instance();
  // 30 ribbons, one a block, no clip box; false when the blocks could not
  // all be had.
  bool Init();
  // A ribbon through points 1 to end - 2 of line, and the splash spot at
  // its foot; null, with no spot, when no ribbon is free or the count is
  // outside 4 to 20.
  CParticleTakiA* Create(CVector<float>* line, int end);
  void OnDrEff(_objwork* objw);
};

// A ribbon from end points (the record made when needed).
void cvSetTakiA(CVector<float>* line, int end);
// Ribbons end with their area.
void cvDeleteTakiA();

// The text export of a spline: lines ending in CR LF; the point count
// after "// vertex length", the points (x 16.0) after "// vertex - x, y, z".
void cvLoadTakiA_text(char* data);
// Copies the line at data (up to CR, at most size - 1 characters) into
// line; the start of the next line, or null at the text's end.
char* cvGets(char* data, char* line, int size);
// The point count a line gives, at most 20.
int cvGetLineNum(char* line);
// Three numbers of a line, x 16.0, w 1.0.
void cvGetPoint(char* line, CVector<float>* out);
// The number at str after its spaces (at most 19 characters of digits,
// '-' and '.'); where reading stopped.
char* cvGetFloat(char* str, float* out);
// 0 for equal strings, else 1.
int cvStrcmp(const char* str0, const char* str1);
