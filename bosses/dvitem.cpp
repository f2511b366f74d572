/*
 * Runs the two objects as state machines: bun0 picks a row of a function table, the row does one
 * frame's work, and writing bun0 chooses the row for the next call. dvSetItem builds an item on
 * route 0, whose main step takes x and z from the route and y from its own bounce until a
 * countdown leads to deletion. dvUgoYukaSet only reserves and marks a slot; dvUgoYukaInit later
 * loads the floor's pieces, and dvUgoYukaMain moves it and carries its rider. The matrix that step
 * leaves in hpo_mat is what DrawObj draws with, so drawing follows the last move.
 */
#include "bosses/dvitem.h"

#include <cmath>
#include <cstring>

#include "bosses/dvgbl.h"
#include "bosses/dvgeom.h"
#include "platform/graph/libgraph.h"
#include "platform/hostfs/hostfs.h"
#include "render/hitgrid.h"
#include "render/packet.h"
#include "render/sfxmot.h"
#include "render/vpm.h"
#include "render/vpo.h"
#include "system/gamework.h"
#include "system/hostload.h"
#include "system/memory.h"
#include "system/stagedata.h"
#include "world/gimsys.h"
#include "world/hpobj.h"
#include "world/objfunc.h"
#include "world/objpir0.h"
#include "world/raycrs.h"
#include "world/route.h"

namespace {

constexpr float kPi = 3.141592f;
constexpr float kPi2 = 6.283184f;
constexpr float kItemSpin = 0.031415920f;  // pi / 100
constexpr float kItemRise = -5.0f, kItemBounce = -8.0f;
constexpr int kItemStep = 8192;             // 2 route units a frame
// The floor takes 1600 frames for a lap of the arena and 800 for a turn about itself, so it turns
// twice in each lap.
constexpr float kYukaCircle = 0.00392699f;  // pi / 800
constexpr float kYukaTurn = 0.00785398f;    // pi / 400
constexpr float kYukaBob = 2.0f;

// Brings an angle back between -pi and pi. Angles that grow by a small step each frame need at
// most one pass, and wrapping them keeps the float from losing precision as it grows.
float wrap(float a) {
  while (a > kPi) a -= kPi2;
  while (a < -kPi) a += kPi2;
  return a;
}

}  // namespace

// ---- The item.

void (*const dvitem::ObjItemTbl[DV_ITEM_ROWS])(OBJWORK*) = {dvItemNull, dvItemInit, dvItemMainInit, dvItemMain,
                                                            dvItemDel};

OBJWORK* dvSetItem() {
  // The route is looked up before the block is taken, so a failure at either test leaves nothing
  // to release.
  ROUTE* route = GetMichiAdrs(0);
  if (route == nullptr) return nullptr;
  OBJWORK* objw = dvGetObjworkMem(DV_ITEM_BLOCK);
  if (objw == nullptr) return nullptr;
  dvItemData* w = dvItemWork(objw);
  objw->stat0 = DV_FAMILY;
  objw->stat1 = dvITEM;
  objw->bun0 = dvITEM_INIT;
  w->sfx_item = GetSfxObjectData(DV_ITEM_MODEL);
  SetObjClipFlag(w->sfx_item, 0);
  SetActIp(w->sfx_item, 1);
  SetRouteNo(&objw->rtw, 0);
  SetMichinori(&objw->rtw, 0);
  w->rt_max = GetRouteLength(route) << 12;
  objw->posi[3] = 1.0f;
  MichiPosi(&objw->rtw, objw->posi);
  objw->posi[1] -= 20.0f;
  w->fall_g = 0.5f;
  w->counter = DV_ITEM_FRAMES;
  return objw;
}

void dvItem(OBJWORK* objw) {
  if (objw->bun0 < 0 || objw->bun0 >= DV_ITEM_ROWS) return;
  dvitem::ObjItemTbl[objw->bun0](objw);
}

// Does nothing, and serves twice: as row 0 of the table and as the item's DrEff callback.
void dvItemNull(OBJWORK*) {}

void dvItemInit(OBJWORK* objw) {
  objw->Draw = dvDrawItem;
  objw->DrEff = dvItemNull;
  objw->bun0 = dvITEM_MAIN_INIT;
}

void dvItemMainInit(OBJWORK* objw) {
  // freg0 keeps the drop height as the bounce level. It has to be read before dvItemMain first
  // changes y.
  objw->freg0 = objw->posi[1];
  objw->spd[1] = kItemRise;
  objw->bun0 = dvITEM_MAIN;
}

void dvItemMain(OBJWORK* objw) {
  dvItemData* w = dvItemWork(objw);
  objw->rot[1] = wrap(objw->rot[1] + kItemSpin);
  // Position moves before gravity is added. With a gain of 0.5 a frame the first kick of -5 lifts
  // the item 27.5, and each later bounce of -8 lifts it 68.
  objw->posi[1] += objw->spd[1];
  objw->spd[1] += w->fall_g;
  // It bounces on the height it was dropped at, not on the ground.
  if (objw->posi[1] > objw->freg0) {
    objw->posi[1] = objw->freg0;
    objw->spd[1] = kItemBounce;
  }
  MichiMove(&objw->rtw, kItemStep);
  // MichiPosi also fills in a height, so the point goes to a local and only x and z are copied;
  // writing it straight to posi would wipe out the bounce.
  FVECTOR p = {0.0f, 0.0f, 0.0f, 1.0f};
  MichiPosi(&objw->rtw, p);
  objw->posi[0] = p[0];
  objw->posi[2] = p[2];
  // The test reads the count before lowering it: from 300 it holds on the 301st call, and the
  // deletion runs on the call after that.
  if (w->counter-- == 0) objw->bun0 = dvITEM_DEL;
}

void dvItemDel(OBJWORK* objw) {
  dvItemData* w = dvItemWork(objw);
  // The model is reached through the work block, so it is erased before the object itself is
  // deleted.
  if (w && w->sfx_item) EraseSfxObject(w->sfx_item);
  dvDeleteObjwork(objw);
}

void dvDrawItem(OBJWORK* objw) { dvDrawModel2(objw, dvItemWork(objw)->sfx_item, objw->posi, objw->rot, 1.0f, 1); }

// ---- The moving floor.

namespace {

// A piece of the floor in the main buffer, and its bytes.
struct Piece {
  // A null p means there is no piece; size is then 0.
  u32* p = nullptr;
  u32 size = 0;
};

// The host file whole in a new main-buffer block; none when it does not
// open or read.
Piece host_piece(const char* name) {
  int fd;
  const int size = yFileOpenSize(name, &fd);
  if (size <= 0) return {};
  // The file was opened only to learn its size. dvReadFile is given the name, not this handle.
  sceClose(fd);
  const u32 at = getBuff(1, size, nullptr, nullptr);
  const int got = dvReadFile(const_cast<char*>(name), ee_ptr<void>(at), size);
  if (got < 0) {
    // The bytes taken for the failed read are given back before the caller falls back on the
    // stage's pack.
    freeBuff(1, size, nullptr);
    return {};
  }
  return {ee_ptr<u32>(at), static_cast<u32>(size)};
}

// Entry i of the stage's boss pack, copied into a main-buffer block of its
// own (each floor relocates its own hit grid).
Piece stage_piece(int i) {
  u32 pack_size = 0;
  u32* pack = yGetDataEntry(DATA_DORVA, &pack_size);
  if (pack == nullptr) return {};
  u32 size = 0;
  u32* e = GetFHMEntry(pack, pack_size, i, &size);
  if (e == nullptr || size < 4 || FHMIsEmpty(e)) return {};
  const u32 at = getBuff(1, static_cast<int>(size), nullptr, nullptr);
  std::memcpy(ee_ptr<void>(at), e, size);
  return {ee_ptr<u32>(at), size};
}

Piece read_piece(const char* host_name, int i) {
  // The choice is made for each piece separately, so a floor may combine a host model with the
  // pack's hit grid.
  const Piece h = host_piece(host_name);
  return h.p ? h : stage_piece(i);
}

}  // namespace

void (*const dvyuka::dvBoss_GimmTbl[DV_YUKA_ROWS])(OBJWORK*) = {nullptr, dvUgoYukaInit, dvUgoYukaMain};

OBJWORK* dvUgoYukaSet(FVECTOR, FVECTOR rot, int rt_now) {
  OBJWORK* objw = SearchOBJWORK(SysGbl.objwork, SysGbl.n_objw);
  if (objw == nullptr) return nullptr;
  InitObjWork(objw);
  objw->stat0 = DV_FAMILY;
  objw->stat1 = dvBOSS_GIMM;
  objw->bun0 = dvYUKA_INIT;
  objw->prty = DV_YUKA_PRTY;
  // reg0 carries the route distance only as far as dvUgoYukaInit, which then reuses it as the bob
  // counter.
  objw->reg0 = rt_now;
  for (int i = 0; i < 4; ++i) objw->ang[i] = rot[i];
  return objw;
}

void dvBoss_Gimm(OBJWORK* objw) {
  // Row 0 of this table is null, unlike the item's, so dvYUKA_NULL must be turned away here as
  // well.
  if (objw->bun0 <= dvYUKA_NULL || objw->bun0 >= DV_YUKA_ROWS) return;
  dvyuka::dvBoss_GimmTbl[objw->bun0](objw);
}

void dvUgoYukaInit(OBJWORK* objw) {
  objw->Draw = dvyuka::DrawObj;
  GIMWORK* g = GetGimWork();
  objw->gimmick = reinterpret_cast<u32*>(g);
  if (g) {
    // Each read is checked; a floor missing a piece has no model and no hit
    // grid, so it draws and carries nothing.
    const Piece gms = read_piece(DV_YUKA_HOST_GMS, DV_YUKA_PIECE_GMS);
    const Piece vpo = read_piece(DV_YUKA_HOST_VPO, DV_YUKA_PIECE_VPO);
    const Piece hmp = read_piece(DV_YUKA_HOST_HMP, DV_YUKA_PIECE_HMP);
    // All three pieces are checked before the first is used, so a floor is never left half built.
    if (gms.p && vpo.p && hmp.p && Vpo2Fits(vpo.p, vpo.size) && ChkHitMap(hmp.p, hmp.size)) {
      rvLoadGms(gms.p);
      // Waits for the drawing paths to finish before the model is decoded.
      sceGsSyncPath(0, 0);
      DecodeVpo2(vpo.p, &g->vpo);
      g->hpo = hmp.p;
      ts_hpmk_init(hmp.p);
      rvObjPhInit(g);
    }
  }
  SetRouteNo(&objw->rtw, 0);
  SetMichinori(&objw->rtw, objw->reg0);
  objw->posi[3] = 1.0f;
  MichiPosi(&objw->rtw, objw->posi);
  if (g) {
    g->scale[0] = g->scale[1] = g->scale[2] = g->scale[3] = 1.0f;
  }
  objw->reg0 = DV_YUKA_BOB;
  // The angle about the axis starts at the floor's own route point, so that
  // floors set along the route keep their spacing.
  objw->freg0 = std::atan2(objw->posi[2], objw->posi[0]);
  objw->freg1 = std::sqrt(objw->posi[0] * objw->posi[0] + objw->posi[2] * objw->posi[2]);
  objw->spd[1] = -kYukaBob;
  objw->bun0 = dvYUKA_MAIN;
}

void dvUgoYukaMain(OBJWORK* objw) {
  // Counting from 100 the sign flips on the 101st call, before the move. The first leg is 100
  // moves of 2 upward and later legs are 101, so the floor swings between 200 above and 2 below
  // its start.
  if (objw->reg0-- == 0) {
    objw->reg0 = DV_YUKA_BOB;
    objw->spd[1] = -objw->spd[1];
  }
  objw->posi[1] += objw->spd[1];
  // Undoes the atan2 and square root of dvUgoYukaInit: x 300 and z 400 became radius 500 and angle
  // 0.927, which give back 300 and 400. The angle advances afterwards, so the first frame stays on
  // the route point.
  objw->posi[0] = std::cos(objw->freg0) * objw->freg1;
  objw->posi[2] = std::sin(objw->freg0) * objw->freg1;
  objw->freg0 = wrap(objw->freg0 + kYukaCircle);
  objw->ang[1] = wrap(objw->ang[1] + kYukaTurn);
  OBJWORK* h = GameGbl.pirwen;
  auto* hw = h ? static_cast<HERO_WORK*>(h->Work.get()) : nullptr;
  if (hw && hw->movebox.get() == objw) {
    // The floor turns only about y: it passes no tilt.
    FVECTOR dang = {0.0f, 0.0f, 0.0f, 0.0f};
    // The rider's offset is taken from the floor's position after this frame's move.
    FVECTOR d = {h->posi[0] - objw->posi[0], h->posi[1] - objw->posi[1], h->posi[2] - objw->posi[2], 0.0f};
    hw->gimspd = gmRotMoveRtCnt(objw->ang, dang, d) + objw->reg3;
  }
  GIMWORK* g = GimWorkOf(objw);
  if (g == nullptr) return;
  FMATRIX m;
  sceVu0UnitMatrix(m);
  sceVu0RotMatrixZ(m, m, objw->ang[2]);
  sceVu0RotMatrixX(m, m, objw->ang[0]);
  sceVu0RotMatrixY(m, m, objw->ang[1]);
  sceVu0TransMatrix(m, m, objw->posi);
  for (int r = 0; r < 3; ++r) {
    // Row 3 holds the translation and is left out, so scaling changes the floor's size and not its
    // place.
    for (int c = 0; c < 4; ++c) m[r][c] *= g->scale[r];
  }
  std::memcpy(g->hpo_mat, m, sizeof m);
}

void dvUgoYukaDel(OBJWORK* objw) {
  if (objw->gimmick) freemem(objw->gimmick);
  InitObjWork(objw);
}

void dvyuka::DrawObj(OBJWORK* objw) {
  GIMWORK* g = GimWorkOf(objw);
  // dmatag is tested because dvUgoYukaInit leaves the model undecoded when a piece was missing.
  if (g == nullptr || !g->vpo.dmatag) return;
  FMATRIX m;
  sceVu0MulMatrix(m, GameGbl.wsm, g->hpo_mat);
  tsDrawVpoi(m, &g->vpo, 0);
}
