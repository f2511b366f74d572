// Two small objects of the boss stages: the item the second boss drops (type
// dvITEM), which spins and bounces along route 0 for 300 frames and then
// vanishes, and the moving floor (type dvBOSS_GIMM), a platform that circles
// the arena's vertical axis while bobbing, carrying a hero who stands on it.
//
// World y grows downward: the item adds its vertical speed to y.
#pragma once

#include <cstddef>

#include "platform/ee/memory.h"
#include "platform/vu/libvu0.h"
#include "render/sfxobj.h"
#include "world/objwork.h"

struct dvItemData {
  EEPtr<SFXOBJ> sfx_item;  // model 656
  EEPtr<SFXOBJ> sfx_pad;
  int rt_max;   // length of route 0, 20.12
  int counter;  // frames left
  float fall_g;
  float f_pad02, f_pad01, f_pad00;
};
static_assert(sizeof(dvItemData) == 32);
static_assert(offsetof(dvItemData, rt_max) == 8 && offsetof(dvItemData, fall_g) == 16);
constexpr int DV_ITEM_BLOCK = 256;
constexpr int DV_ITEM_MODEL = 656;
constexpr int DV_ITEM_FRAMES = 300;

enum { dvITEM_NULL, dvITEM_INIT, dvITEM_MAIN_INIT, dvITEM_MAIN, dvITEM_DEL, DV_ITEM_ROWS };
enum { dvYUKA_NULL, dvYUKA_INIT, dvYUKA_MAIN, DV_YUKA_ROWS };

// The floor's pieces: first from the development host, then from pack
// DATA_DORVA of the stage's data, whose entries 0, 1 and 2 hold the texture
// images, the object model and the hit grid.
constexpr const char* DV_YUKA_HOST_GMS = "host0:../dorva/2601.gms";
constexpr const char* DV_YUKA_HOST_VPO = "host0:../dorva/2601.vpo";
constexpr const char* DV_YUKA_HOST_HMP = "host0:../dorva/2601.hmp";
enum { DV_YUKA_PIECE_GMS, DV_YUKA_PIECE_VPO, DV_YUKA_PIECE_HMP, DV_YUKA_PIECES };

constexpr s16 DV_YUKA_PRTY = 129;
constexpr int DV_YUKA_BOB = 100;  // frames of a bob each way, less one

namespace dvitem {
extern void (*const ObjItemTbl[DV_ITEM_ROWS])(OBJWORK*);
}  // namespace dvitem

namespace dvyuka {
extern void (*const dvBoss_GimmTbl[DV_YUKA_ROWS])(OBJWORK*);
// The floor's draw callback: its model through the game's world-to-screen
// matrix and its own.
void DrawObj(OBJWORK* objw);
}  // namespace dvyuka

inline dvItemData* dvItemWork(OBJWORK* objw) { return static_cast<dvItemData*>(objw->Work.get()); }

// The item at the start of route 0, 20 above it; null when no slot, block
// or route can be had.
OBJWORK* dvSetItem();
void dvItem(OBJWORK* objw);
void dvItemNull(OBJWORK* objw);
void dvItemInit(OBJWORK* objw);
void dvItemMainInit(OBJWORK* objw);
void dvItemMain(OBJWORK* objw);
void dvItemDel(OBJWORK* objw);
void dvDrawItem(OBJWORK* objw);

// A floor at route distance rt_now (20.12) turned by rot; pos is not used.
// Null when no slot is free.
OBJWORK* dvUgoYukaSet(FVECTOR pos, FVECTOR rot, int rt_now);
void dvBoss_Gimm(OBJWORK* objw);
void dvUgoYukaInit(OBJWORK* objw);
void dvUgoYukaMain(OBJWORK* objw);
// Releases the floor's gimmick record and frees the slot.
void dvUgoYukaDel(OBJWORK* objw);
