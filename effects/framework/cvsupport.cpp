#include "effects/framework/cvsupport.h"

#include "system/gamework.h"
#include "system/se.h"
#include "world/objpir0.h"

// The package's twister; its constructor seeds it with 4357.
randMT RandMT;
u16 rndnum;

_objwork* cvGetPirwen() { return GameGbl.pirwen; }

_objwork* cvGetMochifuku() {
  _objwork* hero = GameGbl.pirwen;
  if (hero == nullptr) return nullptr;
  auto* work = static_cast<HERO_WORK*>(hero->Work.get());
  return work ? work->mochifuku.get() : nullptr;
}

void CSound::On(long se, float* pos, int arg) { ySeKeyOn(static_cast<u64>(se), pos, arg); }

void CSound::Volume(float vol) { ySeSetObjVol(m_obj, vol); }

void cvRandomize(int seed) {
  rndnum = static_cast<u16>(seed);
  RandMT.srand(SysGbl.irqc);
}
