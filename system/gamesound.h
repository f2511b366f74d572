// The game side of sound: which music plays in which area, its changes at
// area ends, event requests, restarts and the hero's death, and the
// reverb and environment sounds of each area.
#pragma once

#include "platform/ee/memory.h"

// One music slot of an area.
struct BGMAREA {
  s32 bgmNo;              // song 0-7, -1 no music
  s32 bgmCh;              // stereo pair
  float fadeIn, fadeOut;  // seconds
};
static_assert(sizeof(BGMAREA) == 16);

constexpr int kBgmStages = 50;
constexpr int kBgmAreas = 24;
constexpr int kBgmSlots = 8;
// Slot i of a stage and area; the shared silent slot outside the table.
const BGMAREA* yBgmArea(int vision, int slot);

enum { BGMMODE_TOP = 0, BGMMODE_START = 1, BGMMODE_GAME = 2, BGMMODE_END = 3 };
enum { DEAD_DAMAGE = 0, DEAD_FALL = 1, DEAD_DROWN = 2, DEAD_CHOKE = 3, DEAD_BURN = 4 };

struct yGAMEDATA {
  s32 BGMmode;
  s32 BGMppt;
  s32 BGMpptcnt;
  s32 BGMid;  // current slot, -1 none
  s32 BGMchgreq;
  s32 BGMchgid;
  s32 BGMchgmode;  // fade-out of a change: 0 the slot's, 1 60 frames, 2 1 frame
  s32 nextVision;
  s32 areaTime;
  s32 resFlag;
  s32 resBGM;
  s32 resVision;
  float resEVol;
  s32 deadFlag;
  s32 deadCnt;
};
static_assert(sizeof(yGAMEDATA) == 60);

extern yGAMEDATA GameData;
extern EEPtr<yGAMEDATA> gD;

void yInitStage0();
void yInitStage1();
void yExitStage();
void yInitGame();
void yExitGame();
void yGameAreaStart(int unused = 0);
void yGameAreaEnd(int next_vision);
void yGameMain();
void yGameBgmChange();
void yPushRestart();
void yPopRestart();
void yPirwenDead(int vision, int frames, int pattern);
int yGameBgmGetID();
int yGameBgmGetNo();
int yGameBgmGetCh();
int yGameBgmComp(int vision_a, int slot_a, int vision_b, int slot_b);
void yBgmChangeID(int slot, int mode);
