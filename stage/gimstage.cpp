#include "stage/gimstage.h"

#include <cstdio>

#include "effects/water/wqwave.h"

#include "system/gamestep.h"
#include "system/gamework.h"
#include "system/keyframe.h"
#include "system/stagedata.h"

EEPtr<u32> rvGimPackAdr;
u32 rvGimPackSize;

namespace {

constexpr s32 kDemoTime = 1800;

// The recorded keys of the gimmick pack for the demo, checked: their record
// count is cut to what the entry holds.
void hand_over_demo_keys() {
  u32 size = 0;
  u32* keys = rvGimPackAdr ? GetFHMEntry(rvGimPackAdr.get(), rvGimPackSize, GIM_DEMO_KEYS, &size) : nullptr;
  if (keys == nullptr || size < 8) {
    std::printf("GimStageInit: no demo keys in the gimmick pack\n");
    return;
  }
  const u32 room = (size - 8) / 8;
  if (keys[0] > room) {
    std::printf("GimStageInit: the demo keys claim %u records, the entry holds %u\n", keys[0], room);
  }
  rvKeyFrameSet(keys);
  if (keys[0] > room) key_frame_max = static_cast<s32>(room);
  GameGbl.playdemo_time = kDemoTime;
}

}  // namespace

u32* GimStagePack(u32* size) {
  u32 pack_size = 0;
  u32* pack = RovikPackAdr ? yGetDataEntry(DATA_ROVIK, &pack_size) : nullptr;
  *size = 0;
  return pack ? GetFHMEntry(pack, pack_size, GFP_GIMMICK, size) : nullptr;
}

void GimStageInit(int vision) {
  rvGimPackAdr = GimStagePack(&rvGimPackSize);
  const int stage = VisionStage(vision);
  if (stage != 1 && stage != 5) return;
  if (GameGbl.playdemo_flag) hand_over_demo_keys();
}

// Pending: the rest of the stage set-ups and the fixed gimmicks of areas.
void GimAreaInit(int) {
  // No area has water data yet: the water effect starts with none.
  wqWaveAdr = nullptr;
  wqSprayAdr = nullptr;
  for (EEPtr<void>& m : wqMovieAdr) m = nullptr;
}
