#include "stage/gimstage.h"

#include <cstdio>

#include "effects/water/wqipu.h"
#include "effects/water/wqwave.h"

#include "render/hitgrid.h"
#include "stage/gimfunc.h"
#include "stage/gimride.h"
#include "system/debugtext.h"
#include "system/gamestep.h"
#include "system/gamework.h"
#include "system/keyframe.h"
#include "system/stagedata.h"
#include "world/raycrs.h"

EEPtr<u32> rvGimPackAdr;
u32 rvGimPackSize;
EEPtr<u32> rvGimHitMap[GIM_HIT_MAP_WORDS + 1];

namespace {

constexpr s32 kDemoTime = 1800;

// The recorded keys of the gimmick pack for the demo (entry `entry`),
// checked: their record count is cut to what the entry holds.
void hand_over_demo_keys(int entry) {
  u32 size = 0;
  u32* keys = rvGimPackAdr ? GetFHMEntry(rvGimPackAdr.get(), rvGimPackSize, entry, &size) : nullptr;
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

namespace {

void rv_data_read_line() {
  if (fontDispID == 1) std::printf("---------------STAGE RV DATA READ----------------------\n");
}

// Pack word `word` as a hit map, relocated as a hit-block grid; null (with a
// console line) when it is missing or is not one.
void relocate_hit_map(int word) {
  rvGimHitMap[word] = nullptr;
  u32 size = 0;
  u32* e = rvGimPackAdr ? GetFHMEntry(rvGimPackAdr.get(), rvGimPackSize, word - 1, &size) : nullptr;
  if (e == nullptr || size < 4 || FHMIsEmpty(e) || ChkHitMap(e, size) == 0) {
    std::printf("GimStageInit: gimmick pack word %d holds no hit map\n", word);
    return;
  }
  ts_hpmk_init(e);
  rvGimHitMap[word] = e;
}

}  // namespace

void rvSt01GimInit() {
  rv_data_read_line();
  std::printf("RovikPackAdr = %x\n", RovikPackAdr.raw());
  if (GameGbl.playdemo_flag) hand_over_demo_keys(GIM_DEMO_KEYS);
}

void rvSt04GimInit() {
  rv_data_read_line();
  if (fontDispID == 1) std::printf("rvGimPackAdr = %x\n", rvGimPackAdr.raw());
  relocate_hit_map(1);
}

void rvSt05GimInit() {
  rv_data_read_line();
  if (GameGbl.playdemo_flag) hand_over_demo_keys(GIM_DEMO_KEYS_ST5);
}

void rvSt07GimInit() {
  rv_data_read_line();
  relocate_hit_map(1);
  relocate_hit_map(2);
}

u32* rvGimPackHitMap(int word) { return word >= 1 && word <= GIM_HIT_MAP_WORDS ? rvGimHitMap[word].get() : nullptr; }

void GimStageInit(int vision) {
  rvGimPackAdr = GimStagePack(&rvGimPackSize);
  for (EEPtr<u32>& h : rvGimHitMap) h = nullptr;
  switch (VisionStage(vision)) {
    case 1:
      rvSt01GimInit();
      break;
    case 4:
      rvSt04GimInit();
      break;
    case 5:
      rvSt05GimInit();
      break;
    case 7:
      rvSt07GimInit();
      break;
    default:
      break;
  }
}

namespace {

// Entry word - 1 of the gimmick pack (word k holds the offset of entry k - 1)
// and its bytes; null for an empty entry, or with a console line for a word
// past the pack.
void* gim_pack_word(int word, u32* size) {
  *size = 0;
  u32* e = rvGimPackAdr ? GetFHMEntry(rvGimPackAdr.get(), rvGimPackSize, word - 1, size) : nullptr;
  if (e == nullptr) {
    std::printf("GimAreaInit: gimmick pack word %d lies past the pack\n", word);
    return nullptr;
  }
  return *size >= 4 && !FHMIsEmpty(e) ? e : nullptr;
}

// A movie stream of the pack, unless it runs past its entry.
void* gim_pack_movie(int word) {
  u32 size;
  void* m = gim_pack_word(word, &size);
  if (m && !wqIPU_checkBsdataSize(m, size)) {
    std::printf("GimAreaInit: the movie of gimmick pack word %d runs past its entry\n", word);
    return nullptr;
  }
  return m;
}

// The water data of stage 1's areas 0 to 4 by pack word (0 none); the movie
// goes to slot 6.
struct St1Water {
  int wave, spray, movie;
};
constexpr St1Water kSt1Water[5] = {{5, 3, 1}, {6, 0, 2}, {7, 4, 1}, {8, 0, 2}, {9, 0, 1}};
constexpr int kSt1MovieSlot = 6;
// Stage 5: movies in slots 0 to 2 from words 1 to 3 in these areas.
constexpr bool st5_has_movies(int area) { return area <= 5 && area != 2; }

}  // namespace

void rvArea01GimInit(int vision) {
  const int area = vision & 0xff;
  if (area >= 5) return;
  const St1Water& w = kSt1Water[area];
  u32 size;
  wqWaveAdr = gim_pack_word(w.wave, &size);
  if (w.spray) wqSprayAdr = gim_pack_word(w.spray, &size);
  wqMovieAdr[kSt1MovieSlot] = gim_pack_movie(w.movie);
}

void rvArea05GimInit(int vision) {
  if (!st5_has_movies(vision & 0xff)) return;
  for (int i = 0; i < 3; ++i) wqMovieAdr[i] = gim_pack_movie(i + 1);
}

void GimAreaInit(int vision) {
  wqWaveAdr = nullptr;
  wqSprayAdr = nullptr;
  for (EEPtr<void>& m : wqMovieAdr) m = nullptr;
  const int stage = VisionStage(vision);
  if (stage == 1) rvArea01GimInit(vision);
  if (stage == 5) rvArea05GimInit(vision);
  switch (vision) {
    case 0x705:
      SetGimTrain();
      break;
    case 0x909:
      SetGimTest2();
      break;
    case 0x400:
      SetGimViking();
      SetGimBridgeB7();
      SetGimS2Bridge();
      SetGimGpDoor0();
      SetGimGpDoor1();
      break;
    default:
      break;
  }
}
