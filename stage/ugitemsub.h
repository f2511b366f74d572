// Items with an object of their own (family 3, type 0x4100): placed items
// from the item_sub00 table (single pick-ups, boxes that break, bubbles
// holding an item, stones that need a strong thrown enemy, items that swing)
// and the items a box or an enemy releases, which fly out, bounce, rest and
// blink out. Also the key flags a key sets.
#pragma once

#include "stage/ugdata.h"
#include "world/objwork.h"

constexpr s16 UG_TYPE_ITEM_SUB = 0x4100;
// A released item's htblid: its motion type ored with this.
constexpr u64 UG_ITEM_RELEASED = 0xF0000000F0000000ull;
constexpr s32 UG_ITEM_BLINK = static_cast<s32>(0x80000000u);  // reg0: hidden this frame
constexpr s32 UG_ITEM_LANDED = 0x8000000;                     // reg3: the blink counter runs
constexpr float UG_ITEM_GRAVITY = 0.25f;

// Item states (bun0).
enum : int {
  UG_IS_SETUP = 0,
  UG_IS_ARC = 1,
  UG_IS_BROKEN = 2,
  UG_IS_COLLECTED = 3,
  UG_IS_REST = 4,
  UG_IS_FINISHED = 5,
  UG_IS_FLIGHT = 6,
  UG_IS_SWING = 8,
};

void I_Sub00(OBJWORK* objw);
// Releases max items described by imov (kinds in out, 4 bits each; motion
// type; flight time o_time) around org; stops when the pool or the block
// pool has no room.
void UgItemChildSet(OBJWORK* org, ITEM_SUB00* imov, int max);
// The ground bounce of a falling released item of kind type at pos: *spd its
// vertical speed, *mspd its route speed; 1 once it comes to rest.
int UgItemRtHit(float* pos, float* spd, s32* mspd, int type);
// The bounce off another released item; 1 on contact.
int UgItemItemHit(OBJWORK* objw, float* spd, s32* mspd);
// One frame of a placed item's swing.
void UgItemMove(OBJWORK* objw, ITEM_SUB00* imov);
// The velocity that takes start to end in cnt frames under gravity gspd.
void Uggetv0Spd(int cnt, float* start, float* end, float* spd, float gspd);
// The world position at route rno, distance mcn (20.12).
void getMichPosXYZ(int rno, int mcn, float* pos);
// Frees a released item the hero is not near (freg4 vertically, freg5
// horizontally; UgItemDistOut: the work's ydis and xzdis); 1 when freed.
int UgItemDistOut2(OBJWORK* objw);
int UgItemDistOut(OBJWORK* objw);
// The box's broken model: species tekipic + 257, the general callbacks.
void ItemBoxBrkInitSub(OBJWORK* objw, ZAKO_WORK* zakow);

// Key flags: bit id mod 32 of ugitemKeyflag; the last key collected, read
// once by UgGetKeyID (-1 none).
void UgSetKeyID(int id);
int UgGetKeyID();
int UggetKeyFlag(int id);

// One two-point line (12.4 screen x and y, z) in colours c0 and c1 (RGBA
// words) straight to the GS.
void _ugDraw2DLine(int* vi0, int* vi1, u32 c0, u32 c1);
// The item record of objw (its option in item_sub00), null outside the table.
ITEM_SUB00* UgItemSubRecord(OBJWORK* objw);
