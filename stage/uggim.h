// The gimmick system: the stage's hit models and item object models from
// the placement block, the gimmicks' hit map records (GIMWORK) and their
// per-frame matrices, carrying the hero and riding enemies, routes carried
// by gimmicks, and the route-fraction mover of the platforms.
#pragma once

#include "platform/ee/memory.h"
#include "platform/vu/libvu0.h"
#include "render/vpm.h"
#include "stage/ugdata.h"
#include "world/gimsys.h"
#include "world/objwork.h"
#include "world/route.h"

// The stage words of the placement block (offset words 1 to 8, entries 0
// to 7): two texture packets, two object models, four hit models.
enum : int {
  UG_STAGE_GMS_A = 0,
  UG_STAGE_GMS_B = 1,
  UG_STAGE_VPO_G = 2,
  UG_STAGE_VPO_B = 3,
  UG_STAGE_HPO = 4,   // hmpptr
  UG_STAGE_HPO3 = 5,  // hmpptr3
  UG_STAGE_HPO2 = 6,  // hmpptr2
  UG_STAGE_HPO0 = 7,  // hmpp0
};
static_assert(UG_STAGE_HPO0 + 1 == ZAKO_STAGE_ENTRIES);

// Entries of the stage's gimmick pack that hold the tilting platform's extra
// hit maps (hmpp1 to hmpp5) and route blocks (radr to radr3); the entries
// before them are the stage's own (its movies, water, demo keys).
constexpr int UG_GIM_PACK_HPO1 = 12;
constexpr int UG_GIM_PACK_RADR = 17;
constexpr int UG_GIM_HPO_EXTRA = 5;
constexpr int UG_GIM_RADR = 4;

constexpr int UG_VPOINFO_MAX = 32;
constexpr int UG_HMPP_MAX = 16;
constexpr int UG_ROUTE_G_MAX = 64;

// Hit maps of the stage (relocated hit-block grids), null when absent.
extern EEPtr<u32> hmpptr, hmpptr2, hmpptr3, hmpp0;
extern EEPtr<u32> hmpp1, hmpp2, hmpp3, hmpp4, hmpp5;
extern EEPtr<u32> hmpp[UG_HMPP_MAX];
// Route blocks of the tilting platform, null when absent.
extern EEPtr<u32> radr, radr1, radr2, radr3;
// The two item object models (the data) and their decoded records.
extern EEPtr<u32> vpoptr, vpoptr1;
extern EEPtr<VPOINFO> UgDPGVpo, UgDPBVpo;
// The area's object models by gimmick model id, null past the area's set.
extern EEPtr<VPOINFO> ugvpoinfo[UG_VPOINFO_MAX];
// Routes of the development loader's route file, closed by null.
extern EEPtr<ROUTE> pUGRouteG[UG_ROUTE_G_MAX];

// ---- Stage and area set-ups, over the placement block at ZAKODataBuffTop.
// An entry that is absent, lies outside the block or does not hold what it
// should leaves its pointer null (a console line unless merely absent).
void UgHpoInit();
void UgVpoStageInit();
void UgVpoInit();
void UgVpoAreaInit();
// Development loader (not called by the game): four route files from the
// host into radr to radr3, the last one's routes listed in pUGRouteG;
// returns their number.
int UgGrtInit();
// Lists the routes of the route file at top (int32 n, then n offsets) into
// pUGRouteG; returns n.
int UgInitMichiG(u32* top);

// ---- Giving an object a hit map. Each sets prty 129 and clears reg3 and
// freg3; a hit map that is absent leaves the object without one (nothing to
// collide with or carry).
void UggimInit(OBJWORK* objw);
void UgGimmInit(OBJWORK* objw, int id, float* scale);
void UgPolHitInit(OBJWORK* objw);
void gimInit(OBJWORK* objw, void* ptr);
// The swollen walker's: a new record always (the old one freed).
void gimInit2(OBJWORK* objw, void* ptr);
void UgGimInit(OBJWORK* objw, int type);

// ---- Per-frame matrices and carrying.
// The swollen walker: route yaw (or rot.y) + pi/2 at 40 above posi, rows by
// ang x freg6.
void gimLoop2(OBJWORK* objw);
// A 30-frame squash while the hero stands on it (not called).
void gimLoop1(OBJWORK* objw);
// Route-yaw gimmicks: the matrix at pos, reg3 = wspd, and the hero riding
// it moved by wspd.
void UggimHit(OBJWORK* objw, float* pos, int type, int wspd);
// Gimmicks with their own model: the matrix from ang and posi, the hero and
// the enemies standing on it moved by the turn rot and by reg3.
void UggimmHit(OBJWORK* objw, float* rot);
// The heading of objw's route at its position, or rot.y without a route.
float UgRouteYaw(OBJWORK* objw);
// Draws piece 0 of the record's model; nothing without one.
void GimDraw(OBJWORK* objw);
// Frees the record (the clean-up callback of UgKillObj).
void UgGimDel(OBJWORK* objw);

// ---- Routes carried by gimmicks (code: bit 0x2000, id in the low 12 bits).
// The first initialised floor of type 0x2006 with that id, else one of type
// 0x2005; ug_unresolved when none.
OBJWORK* UgGetGimOBJWORK(int code);
// The same without the initialised test.
OBJWORK* UgGetGimOBJWORK2(int code);
// The carried route's start; ug_unresolved when none carries it.
ROUTE* UgGetGimRouteAdr(int code);

// ---- Route-fraction mover. The fraction freg1 between target0 and
// target1 (on heights when they are equal); freg6 the fraction a frame at
// walkspd (0 over a way of no length). Returns |freg6|.
float UgfMoveInit(OBJWORK* objw, int target0, int target1, int mcn, int walkspd, float ypos0, float ypos1);
// The fraction of the way a platform covers while it brakes over dcnt
// frames at fraction v a frame (dcnt 0 or less counts as 1).
float UgfMoveBrakeDist(int dcnt, float v);
// Moves objw to fraction pos + dpos between its targets reg0 and reg5
// (whole units) on its route reg6: the route position (work michinori,
// 20.12) is blended in from the start position (work wspd) while freg2 < 1;
// reg3 gets its change. Returns the new fraction.
float UgFrtMove(OBJWORK* objw, GIMM_COMMON* work, float pos, float dpos);
// The angle a0 to a1 interpolated by route position between mcn0 and mcn1,
// wrapped; a0 when mcn0 == mcn1.
float UgGetMcnRadItp(int mcn0, int mcn1, int mcn, float a0, float a1);
