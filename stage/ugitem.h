// The item manager (family 2, type 0x1000): the area's loose items from its
// item section, their collected bits, the pick-up and hit rule of every item
// kind (also used by the placed items and the switches) and their drawing.
#pragma once

#include "platform/vu/libvu0.h"
#include "stage/ugdata.h"
#include "world/objwork.h"

// Items within this distance of the hero are tested and drawn.
constexpr float UG_ITEM_NEAR = 4096.0f;
constexpr int UG_ITEM_KINDS = 39;
constexpr int UG_ITEM_MAIN_SLOTS = 20;  // the manager's sound request slots

// ItemHitJob results.
enum : int {
  UG_ITEM_NONE = -1,
  UG_ITEM_NO_LIFE = 0,
  UG_ITEM_GOT = 2,
  UG_ITEM_BROKEN = 3,
  UG_ITEM_COLLECTIBLE = 4,
  UG_ITEM_TOUCHED = 5,
  UG_ITEM_SWITCH = 6,
  UG_ITEM_BUMPED = 7,
};

// The area's exist bits and kind nibbles (from its item section), and the
// near bits of this frame.
extern s32 ugitemflagX[ITEM_EXIST_WORDS];
extern s32 ugitemflag2[ITEM_KIND_WORDS];
extern s32 ugitemflagD[ITEM_EXIST_WORDS];
// Pick-ups of kind 4, for as long as the program runs.
extern int UgDebEXcnt;
// The items' default lights.
extern FMATRIX ugdefnlx, ugdeflcx;

void I_Main(OBJWORK* objw);
// The kind's pick-up and hit rule for an item at pos (see the results
// above); type2 is the strength a stone needs; numbered sounds go into the
// bufc slots at sebuf.
int ItemHitJob(float* pos, int type, int type2, s32* sebuf, int bufc);
// Copies the item records of section buf into sibuf (at most ITEM_MAX, a
// console line when there are more) and its exist and kind words.
void UgItemDataInport(u8* buf, SI_WORK* sibuf);
void CopySI_WORK(SI_WORK* dist, SI_WORK* sorc);

// Bit cnt of buf (word cnt / 32); the read answers 0 or 1.
void ugsetItemFlag(int cnt, s32* buf);
void ugresetItemFlag(int cnt, s32* buf);
int uggetItemFlag(int cnt, s32* buf);
// Nibble cnt of buf (word cnt / 8).
int uggetItemFlag2(int cnt, s32* buf);

int UgDPcnt();
int UgHTcnt();
int UgEXcnt();
int UgMelfCnt();

void UgDefLight();
void ItemDrawTestMain(OBJWORK* objw);
void ItemDrawTestCore(OBJWORK* objw, SI_WORK* pos, int type);
// The colour of a stone burst for the strength a stone needs (0 yellow, 1
// blue, 2 purple), -1 for none.
int UgItemStoneColour(int type2);
