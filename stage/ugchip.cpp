/*
 * Runs bursts of flying model pieces as pool objects of their own. UgSetChip only claims an object
 * with its two work blocks and copies the parent's place. The models are made on the object's
 * first step, while bun0 is still 0, and later steps move the pieces until the timer ends the
 * burst. reg4 and reg5 hold the number of pieces and the address of their array for the step, the
 * draw callback and UgChipDel.
 */
#include "stage/ugchip.h"

#include <cstring>

#include "stage/ugdata.h"
#include "stage/ugdraw.h"
#include "stage/ugmodel.h"
#include "stage/ugout.h"
#include "stage/ugsub.h"
#include "stage/ugzako.h"
#include "system/gamework.h"
#include "system/memory.h"
#include "world/objfunc.h"

namespace {

// Index i gives each chip of a burst of four its own quadrant; a single chip takes +x, +z.
constexpr float kDirX[4] = {1.0f, 1.0f, -1.0f, -1.0f};
constexpr float kDirZ[4] = {1.0f, -1.0f, 1.0f, -1.0f};
constexpr float kGravity = 0.5f;
constexpr float kSpin = UG_PI / 64.0f;

struct ChipStart {
  int species;  // the chip's species
  float vy, vx, vz, scale;
};

// Chip i of a burst of species type; scale 0 keeps the species' scale.
ChipStart chip_start(int type, int i) {
  switch (type) {
    case 12:
    case 13:
      return {254, -6.0f, 4.0f, 4.0f, 0.0f};
    case 20:
      return {242 + i, -10.0f, 2.0f, 2.0f, 0.0f};
    case 21:
      return {246 + i, -10.0f, 2.0f, 2.0f, 0.0f};
    case 22:
      return {128, -12.0f, 2.0f, 2.0f, 0.0f};
    case 31:
      return {242 + i, -10.0f, 6.0f, 6.0f, 3.0f};
    case 32:
      return {246 + i, -10.0f, 6.0f, 6.0f, 3.0f};
    default:
      return {129, -14.0f, 3.0f, 2.0f, 0.0f};
  }
}

// Must agree with chip_start: the types whose species depends on i are the ones with four chips.
// More than four would overrun kDirX and kDirZ.
int chip_count(int type) { return type == 20 || type == 21 || type == 31 || type == 32 ? 4 : 1; }

ZM_WORK* chips(OBJWORK* objw) { return ee_ptr<ZM_WORK>(static_cast<u32>(objw->reg5)); }

void chip_first(OBJWORK* objw) {
  const int type = objw->reg0;
  const int n = chip_count(type);
  const u32 mem = getmem(n * static_cast<int>(sizeof(ZM_WORK)));
  if (mem == 0xffffffffu) {
    UgFreeOBJWORK(objw);  // no room for the chips: the burst is dropped
    return;
  }
  std::memset(ee_ptr<void>(mem), 0, n * sizeof(ZM_WORK));
  objw->reg4 = n;
  objw->reg5 = static_cast<s32>(mem);
  ZM_WORK* c = chips(objw);
  for (int i = 0; i < n; ++i) {
    const ChipStart s = chip_start(type, i);
    c[i].tekipic = s.species;
    UgModelSetNT(objw, s.species, &c[i].yOp);
    if (s.scale != 0.0f) {
      UgDebPrintf(type == 31 ? "M_Chip00PzBGSMYU\n" : "M_Chip00PzBGGMYU\n");
      UgTObjScaleSet(c[i].yOp, s.scale);
    }
    for (int k = 0; k < 3; ++k) c[i].pos[k] = objw->posi[k];
    c[i].pos[3] = 1.0f;
    c[i].vec[0] = s.vx * kDirX[i];
    c[i].vec[1] = s.vy;
    c[i].vec[2] = s.vz * kDirZ[i];
    c[i].rot[3] = 1.0f;
  }
  objw->Draw = UgDrawGeneralN2T;
  objw->bun0 = 1;
  static_cast<ZAKO_WORK*>(objw->Work.get())->timer = 0;
}

void chip_fly(OBJWORK* objw) {
  ZM_WORK* c = chips(objw);
  for (int i = 0; i < objw->reg4; ++i) {
    for (int k = 0; k < 3; ++k) c[i].pos[k] += c[i].vec[k];
    // Positive y is down. The speed changes after the move, so a chip launched at -6 rises 6, 5.5,
    // 5 and so on, and peaks after 12 frames.
    c[i].vec[1] += kGravity;
    c[i].rot[0] += kSpin;
    c[i].rot[1] += kSpin;
    for (int k = 0; k < 3; ++k) c[i].rot[k] = UgAngWrap(c[i].rot[k]);
  }
  auto* w = static_cast<ZAKO_WORK*>(objw->Work.get());
  if (++w->timer < UG_CHIP_FRAMES) return;
  // The models are found through reg4 and reg5, so they are released before the object is given
  // back.
  UgChipDel(objw);
  UgFreeOBJWORK(objw);
}

}  // namespace

void UgSetChip(OBJWORK* oya, int type) {
  OBJWORK* o = SearchOBJWORK(SysGbl.objwork, SysGbl.n_objw);
  if (o == nullptr) return;
  InitObjWork(o);
  const u32 work = getmem(ZAKO_WORK_BLOCK);
  if (work == 0xffffffffu) return;
  const u32 prim = getmem(ZAKO_WORK_BLOCK);
  if (prim == 0xffffffffu) {
    freemem(ee_ptr<void>(work));
    return;
  }
  std::memset(ee_ptr<void>(work), 0, ZAKO_WORK_BLOCK);
  std::memset(ee_ptr<void>(prim), 0, ZAKO_WORK_BLOCK);
  o->stat0 = 2;
  o->stat1 = UG_CHIP_TYPE;
  o->Work = ee_ptr<void>(work);
  o->Prim = ee_ptr<void>(prim);
  o->reg0 = type;
  for (int k = 0; k < 3; ++k) o->posi[k] = oya->posi[k];
  o->posi[3] = 1.0f;
  o->option = 0;
  // With option 0 this is -65536.
  o->htblid = -(static_cast<s64>(o->option + 1) << 16);
  auto* w = ee_ptr<ZAKO_WORK>(work);
  w->xzdis = 2048;
  w->ydis = 2048;
  w->flag = 0;
  w->motno = 0;
  o->reg6 = oya->reg6;
  o->reg7 = oya->reg7;
}

void M_Chip00(OBJWORK* objw) {
  if (objw->bun0 == 0)
    chip_first(objw);
  else
    chip_fly(objw);
}

void UgChipDel(OBJWORK* objw) {
  // A zero reg5 means there is no array, so a repeated call does nothing.
  if (objw->reg5 == 0) return;
  ZM_WORK* c = chips(objw);
  for (int i = 0; i < objw->reg4; ++i) {
    UgFreeHolder(reinterpret_cast<u32*>(c[i].yOp.get()));
    c[i].yOp = nullptr;
  }
  freemem(c);
  objw->reg5 = 0;
  objw->reg4 = 0;
}
