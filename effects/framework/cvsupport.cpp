/*
 * Small shared services: guarded lookups of the hero's records, main-buffer blocks, sound calls
 * and random seeding.
 */
#include "effects/framework/cvsupport.h"

#include <cstdio>

#include "system/gamework.h"
#include "system/memory.h"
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

void* cvAreaBuff(int bytes, const char* who) {
  const u32 size = (static_cast<u32>(bytes) + 15u) & ~15u;
  // The size is rounded up to 16 first, 0x21 becoming 0x30. The middle test catches an address sum
  // that wraps past 32 bits, which would otherwise look like it fits.
  if (bytes < 0 || buffstartptr + size < buffstartptr || buffstartptr + size > MAIN_BUFF_END - 1) {
    std::printf("corvy > %s : no main buffer left for 0x%x bytes\n", who, static_cast<unsigned>(bytes));
    return nullptr;
  }
  return ee_ptr<void>(getBuff(1, bytes, nullptr, nullptr));
}

void CSound::On(long se, float* pos, int arg) { ySeKeyOn(static_cast<u64>(se), pos, arg); }

void CSound::Volume(float vol) { ySeSetObjVol(m_obj, vol); }

void cvRandomize(int seed) {
  rndnum = static_cast<u16>(seed);
  // RandMT does not depend on seed, so equal seeds repeat only the rndnum sequence.
  RandMT.srand(SysGbl.irqc);
}
