// A private table of 32 effect records kept outside the object pool, for
// effects that a parent steps and draws, and the screen distortion built on
// it: one record of the pool that every frame steps the effects of its
// table, lets them draw, and then lays a slightly magnified copy of the
// frame over it wherever they left alpha in the frame buffer.
#pragma once

#include "effects/framework/cvobject.h"
#include "platform/ee/memory.h"
#include "world/objwork.h"

class CObjectContainer {
 public:
  static constexpr int MAX_NUM = 32;
  typedef void (CObjectContainer::*UpdateFunc)(_objwork*);

  EEPtr<_objwork> m_table;  // MAX_NUM records; a record is free while its stat0 is 0

  // The table from the main buffer, every record free; none (and no record
  // to hand out) when the main buffer has no room.
  void Init();
  // The first free record in table order; 0 when all are in use. The
  // caller claims it by setting stat0.
  _objwork* Search();

  void OnInit(_objwork*) {}
  void OnDelete(_objwork*) {}
  // Steps every record in use, in table order, through the effect
  // family's dispatcher.
  void OnMain(_objwork*);
  // The draw callbacks of the records in use, in table order, where set.
  void OnDraw(_objwork*);
  void OnDrMir(_objwork*);
  void OnDrEff(_objwork*);
};
static_assert(sizeof(CObjectContainer) == 4 && sizeof(_objwork) * CObjectContainer::MAX_NUM == 7680);

class CDistortionContainer : public CObjectContainer {
 public:
  static constexpr s16 STAT1 = 62;
  static const UpdateFunc UpdateTable[CV_PHASES];
  // The container of the running area; null when it could not be made.
  static CDistortionContainer* m_instance;

  // Makes the area's container: a pool record of type 62 in its run phase.
  // m_instance is null when no record or memory was free.
  static void Initialize();
  void Init() { CObjectContainer::Init(); }
  void OnDrMir(_objwork* objw) { CObjectContainer::OnDrMir(objw); }
  // Alpha cleared over the screen, the records draw, then the distortion.
  void OnDrEff(_objwork* objw);
};

// The screen pass: the frame copied aside and drawn back over itself 640/608
// wider and 224/208 higher about the centre, blended by the frame's alpha;
// every pixel's alpha ends 0.
void Distortion();
