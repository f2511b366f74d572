/*
 * Gives moving objects a hit map, keeps its matrix in step with them and carries whatever rides on
 * them. The stage set-ups fill the global grids, route tables and models first, because the object
 * set-ups copy those pointers into a GIMWORK record and do not look again. Each frame the hit
 * functions rebuild the record's matrix and hand riders the route distance left in reg3. The
 * movers at the end turn a fraction between two targets into a route position and leave that
 * distance behind.
 */
#include "stage/uggim.h"

#include <cmath>
#include <cstdio>
#include <cstring>
#include <initializer_list>

#include "render/hitgrid.h"
#include "render/packet.h"
#include "render/vpo.h"
#include "stage/gimmech.h"
#include "stage/gimstage.h"
#include "stage/ugmichi.h"
#include "stage/ugmodel.h"
#include "stage/ugsub.h"
#include "stage/ugzako.h"
#include "stage/zwalk00.h"
#include "system/gamework.h"
#include "system/hostload.h"
#include "system/memory.h"
#include "system/stagecheck.h"
#include "system/stagedata.h"
#include "world/hpobj.h"
#include "world/raycrs.h"
#include "world/ugcam.h"

EEPtr<u32> hmpptr, hmpptr2, hmpptr3, hmpp0;
EEPtr<u32> hmpp1, hmpp2, hmpp3, hmpp4, hmpp5;
EEPtr<u32> hmpp[UG_HMPP_MAX];
// Both UgHpoInit (from the gimmick pack) and UgGrtInit (from files) write these four; the later
// call wins, even where it stores null.
EEPtr<u32> radr, radr1, radr2, radr3;
EEPtr<u32> vpoptr, vpoptr1;
EEPtr<VPOINFO> UgDPGVpo, UgDPBVpo;
EEPtr<VPOINFO> ugvpoinfo[UG_VPOINFO_MAX];
EEPtr<ROUTE> pUGRouteG[UG_ROUTE_G_MAX];

namespace {

constexpr s16 kGimmickPriority = 129;
constexpr s16 kTypeBase10 = 0x2005;
constexpr s16 kTypeBase11 = 0x2006;
constexpr s16 kFamilyZako = 3;
constexpr float kRouteScale = 0.225f;
constexpr float kSwollenScale = 1.2f;
constexpr float kSwollenLift = 40.0f;
constexpr float kSwollenRowScale = 0.6f;
constexpr int kSquashFrames = 30;
constexpr s16 kRidingLooks = 0x30;
constexpr s32 kRidesTilt = 0x2, kRidesFade = 0x4;

// An entry too short to hold one word is not read and counts as not empty, which leaves the
// decision to the fits check.
bool empty_entry(const void* e, u32 size) { return size >= 4 && FHMIsEmpty(static_cast<const u32*>(e)); }

// A stage word of the placement block: null when absent; a console line
// when it is missing or (by fits) does not hold what it should.
template <class Fits>
u32* stage_word(int entry, const char* what, Fits fits) {
  u32 size = 0;
  u8* e = UgZakoEntry(entry, &size);
  if (e == nullptr) {
    UgDebPrintf("zako data: no %s in the stage words\n", what);
    return nullptr;
  }
  // An entry that is present but empty gives null without a console line, unlike one that is
  // missing or does not fit.
  if (empty_entry(e, size)) return nullptr;
  if (!fits(reinterpret_cast<u32*>(e), size)) {
    UgDebPrintf("zako data: the %s of the stage words does not fit\n", what);
    return nullptr;
  }
  return reinterpret_cast<u32*>(e);
}

// The grids relocated by this stage start: a grid named twice is relocated
// once (relocating it again would move its cells off).
struct Grids {
  // Room for one grid per stage word and per extra pack entry. relocate does not compare n with
  // this size, so a new source of grids needs a larger array.
  u32* done[ZAKO_STAGE_ENTRIES + UG_GIM_HPO_EXTRA] = {};
  int n = 0;
  u32* relocate(u32* grid) {
    if (grid == nullptr) return nullptr;
    for (int i = 0; i < n; ++i)
      if (done[i] == grid) return grid;
    ts_hpmk_init(grid);
    done[n++] = grid;
    return grid;
  }
};

bool has_stage_words() {
  // The block's first word must reach ZAKO_STAGE_ENTRIES; it is read only once the size shows that
  // four bytes are there.
  return ZAKODataBuffTop && ZAKODataBuffSize >= 4 && ZAKODataBuffTop[0] >= static_cast<u32>(ZAKO_STAGE_ENTRIES);
}

bool hit_map_fits(u32* e, u32 size) { return ChkHitMap(e, size) != 0; }

// A hit map of the stage words, relocated.
u32* stage_hit_map(Grids& g, int entry, const char* what) { return g.relocate(stage_word(entry, what, hit_map_fits)); }

// Entry i of the stage's gimmick pack when it passes fits; null when absent.
template <class Fits>
u32* pack_entry(u32* pack, u32 pack_size, int i, Fits fits) {
  if (pack == nullptr) return nullptr;
  u32 size = 0;
  u32* e = GetFHMEntry(pack, pack_size, i, &size);
  if (e == nullptr || empty_entry(e, size)) return nullptr;
  if (!fits(e, size)) {
    UgDebPrintf("zako data: gimmick pack entry %d does not fit\n", i);
    return nullptr;
  }
  return e;
}

// Frees a record of objw's own.
void drop_gimwork(OBJWORK* objw) {
  if (!objw->gimmick) return;
  freemem(objw->gimmick.get());
  objw->gimmick = nullptr;
}

// The common part of the set-ups: the object's record (a new one when
// fresh is set or it has none, registered with its hit map), or null when
// the pools are full.
GIMWORK* set_up(OBJWORK* objw, u32* hpo, bool fresh) {
  objw->prty = kGimmickPriority;
  // reg3 and freg3 carry the route distance and the y speed that UggimHit stores, so a newly
  // set-up object starts with no movement to pass on.
  objw->reg3 = 0;
  objw->freg3 = 0.0f;
  if (fresh) drop_gimwork(objw);
  GIMWORK* g = GimWorkOf(objw);
  // A record the object already has is returned as it is: its hpo is not replaced and rvObjPhInit
  // is not run again. A caller that needs another grid must pass fresh.
  if (g) return g;
  g = GetGimWork();
  if (g == nullptr) {
    UgDebPrintf("gimmick: no memory for a hit map record\n");
    return nullptr;
  }
  objw->gimmick = reinterpret_cast<u32*>(g);
  g->hpo = hpo;
  rvObjPhInit(g);
  return g;
}

void scale_rows(FMATRIX m, float sx, float sy, float sz) {
  const float s[3] = {sx, sy, sz};
  // Only rows 0 to 2 are scaled. Row 3 holds the translation, so the position does not change, and
  // the scale acts along the object's own axes even after a turn.
  for (int r = 0; r < 3; ++r)
    for (int c = 0; c < 4; ++c) m[r][c] *= s[r];
}

// Unit, turned about y by yaw, moved to pos, rows scaled.
void yaw_matrix(FMATRIX m, float yaw, const float* pos, float sx, float sy, float sz) {
  sceVu0UnitMatrix(m);
  sceVu0RotMatrixY(m, m, yaw);
  FVECTOR t = {pos[0], pos[1], pos[2], 1.0f};
  sceVu0TransMatrix(m, m, t);
  scale_rows(m, sx, sy, sz);
}

// Rotation z by ang.z, x by ang.x, y by ang.y, then posi, rows by scale.
void own_matrix(OBJWORK* objw, GIMWORK* g) { GimHpoMatrix(objw, g); }

void set_scale(GIMWORK* g, float x, float y, float z) {
  g->scale[0] = x;
  g->scale[1] = y;
  g->scale[2] = z;
  g->scale[3] = 1.0f;
}

// The route distance the turn dang of objw moves a point at p.
int turn_carry(OBJWORK* objw, float* dang, const float* p) {
  FVECTOR off = {p[0] - objw->posi[0], p[1] - objw->posi[1], p[2] - objw->posi[2], 0.0f};
  return gmRotMoveRtCnt(objw->ang, dang, off);
}

// The code is masked to its id bits before the search. A carrier without Work is skipped, and with
// initialised set so is one whose bun0 is still 0.
OBJWORK* find_carrier(int code, bool initialised) {
  const s32 id = code & UG_ROUTE_GIMMICK_ID;
  // The whole pool is searched for kTypeBase11 before kTypeBase10 is tried, so on a shared id the
  // former wins wherever it lies in the pool.
  for (s16 type : {kTypeBase11, kTypeBase10}) {
    for (OBJWORK& o : ObjWorkBuff) {
      if (o.stat0 != kFamilyZako || o.stat1 != type || (initialised && o.bun0 == 0) || !o.Work) continue;
      if (static_cast<GIMM_COMMON*>(o.Work.get())->id == id) return &o;
    }
  }
  // Failure is the unresolved marker and not null, so callers must test it with ug_is_unresolved
  // before using the result.
  return ug_unresolved<OBJWORK>();
}

}  // namespace

// The y angle of the route's direction at the object's place on it, or the object's own rot[1]
// when it has no route.
float UgRouteYaw(OBJWORK* objw) {
  if (!objw->rtw.rtp) return objw->rot[1];
  FVECTOR dir = {0.0f, 0.0f, 0.0f, 0.0f};
  float r[4] = {0.0f, 0.0f, 0.0f, 0.0f};
  GetMichiVec(&objw->rtw, dir);
  GetMichiRotXY(dir, r);
  return r[1];
}

// ---- Stage and area set-ups.

void UgHpoInit() {
  // Everything is cleared first, so a grid or table that this stage lacks ends up null and does
  // not keep an earlier stage's pointer.
  hmpptr = hmpptr2 = hmpptr3 = hmpp0 = nullptr;
  for (EEPtr<u32>* p : {&hmpp1, &hmpp2, &hmpp3, &hmpp4, &hmpp5, &radr, &radr1, &radr2, &radr3}) *p = nullptr;
  // One Grids serves both the stage words and the pack, so a grid reached through both is still
  // relocated once.
  Grids grids;
  if (has_stage_words()) {
    hmpptr = stage_hit_map(grids, UG_STAGE_HPO, "hit model 1");
    hmpptr3 = stage_hit_map(grids, UG_STAGE_HPO3, "hit model 2");
    hmpptr2 = stage_hit_map(grids, UG_STAGE_HPO2, "hit model 3");
    hmpp0 = stage_hit_map(grids, UG_STAGE_HPO0, "hit model 4");
  } else {
    UgDebPrintf("zako data: the placement block has no stage words\n");
  }
  // Each slot starts with the same grid, so UgGimInit gets hmpp0's map for any type in range
  // unless a slot is changed later.
  for (EEPtr<u32>& h : hmpp) h = hmpp0;

  u32 size = 0;
  u32* pack = GimStagePack(&size);
  EEPtr<u32>* extra[UG_GIM_HPO_EXTRA] = {&hmpp1, &hmpp2, &hmpp3, &hmpp4, &hmpp5};
  for (int i = 0; i < UG_GIM_HPO_EXTRA; ++i)
    *extra[i] = grids.relocate(pack_entry(pack, size, UG_GIM_PACK_HPO1 + i, hit_map_fits));
  EEPtr<u32>* routes[UG_GIM_RADR] = {&radr, &radr1, &radr2, &radr3};
  for (int i = 0; i < UG_GIM_RADR; ++i) *routes[i] = pack_entry(pack, size, UG_GIM_PACK_RADR + i, rvRouteTableFits);
}

namespace {

bool gms_fits(u32* e, u32 size) { return rvGmsFits(e, size); }
bool vpo_fits(u32* e, u32 size) { return Vpo2Fits(e, size) != 0; }

// A decoded item model in a record of the main buffer; null without one.
VPOINFO* decode_item_model(u32* model) {
  if (model == nullptr) return nullptr;
  auto* info = ee_ptr<VPOINFO>(getBuff(1, sizeof(VPOINFO), nullptr, nullptr));
  DecodeVpo2(model, info);
  return info;
}

void load_stage_models() {
  vpoptr = vpoptr1 = nullptr;
  UgDPGVpo = UgDPBVpo = nullptr;
  // UgHpoInit says so when the block has no stage words.
  if (!has_stage_words()) return;
  for (int e : {UG_STAGE_GMS_A, UG_STAGE_GMS_B}) {
    // The textures are loaded at once and no pointer to them is kept, unlike the item models
    // below.
    if (u32* gms = stage_word(e, e == UG_STAGE_GMS_A ? "texture A" : "texture B", gms_fits)) rvLoadGms(gms);
  }
  vpoptr = stage_word(UG_STAGE_VPO_G, "item model 1", vpo_fits);
  vpoptr1 = stage_word(UG_STAGE_VPO_B, "item model 2", vpo_fits);
  UgDPGVpo = decode_item_model(vpoptr);
  UgDPBVpo = decode_item_model(vpoptr1);
}

}  // namespace

// Both names run the same load, and each call takes new records from getBuff for the item models
// it decodes.
void UgVpoStageInit() { load_stage_models(); }
void UgVpoInit() { load_stage_models(); }

void UgVpoAreaInit() {
  // These pointers are taken at the moment of the call; UgGimmInit sees the object models as they
  // were when this last ran.
  for (int i = 0; i < UG_VPOINFO_MAX; ++i) ugvpoinfo[i] = tsget_vpoinfo(i);
}

// top holds a count and then that many byte offsets from top itself: with top[0] 2, the routes lie
// at top + top[1] and top + top[2]. At most UG_ROUTE_G_MAX - 1 are kept, so the last slot stays
// null. The result is the count as stored, even when fewer were kept.
int UgInitMichiG(u32* top) {
  for (EEPtr<ROUTE>& r : pUGRouteG) r = nullptr;
  if (top == nullptr) return 0;
  const int n = static_cast<int>(top[0]);
  int kept = n;
  if (n < 0 || n > UG_ROUTE_G_MAX - 1) {
    UgDebPrintf("UgInitMichiG: %d routes, %d kept\n", n, UG_ROUTE_G_MAX - 1);
    kept = n < 0 ? 0 : UG_ROUTE_G_MAX - 1;
  }
  for (int i = 0; i < kept; ++i) pUGRouteG[i] = reinterpret_cast<ROUTE*>(ee_ptr_add(top, top[1 + i]));
  return n;
}

int UgGrtInit() {
  char names[UG_GIM_RADR][40] = {"host0:rovik/data/okuidoyuka.rt", "host0:ugrinel/data/map0632.rt",
                                 "host0:ugrinel/data/map0633.rt", "host0:ugrinel/data/kanran.rt"};
  EEPtr<u32>* slots[UG_GIM_RADR] = {&radr, &radr1, &radr2, &radr3};
  for (int i = 0; i < UG_GIM_RADR; ++i) {
    int size = 0;
    const int at = yFileRead(names[i], nullptr, &size);
    u32* table = at > 0 ? ee_ptr<u32>(static_cast<u32>(at)) : nullptr;
    if (table && !rvRouteTableFits(table, static_cast<u32>(size))) {
      std::printf("UgGrtInit: %s is not a route file\n", names[i]);
      table = nullptr;
    }
    *slots[i] = table;
  }
  // The fourth file is also the group of routes for pUGRouteG; if it could not be read, the null
  // clears that table and 0 is returned.
  return UgInitMichiG(radr3.get());
}

// ---- Hit maps of objects.

void UggimInit(OBJWORK* objw) {
  GIMWORK* g = set_up(objw, hmpptr.get(), false);
  if (g == nullptr) return;
  set_scale(g, kRouteScale, kRouteScale, kRouteScale);
  yaw_matrix(g->hpo_mat, UgRouteYaw(objw), objw->posi, kRouteScale, kRouteScale, kRouteScale);
}

void UgGimmInit(OBJWORK* objw, int id, float* scale) {
  GIMWORK* g = set_up(objw, hmpp0.get(), false);
  if (g == nullptr) return;
  const VPOINFO* v = id >= 0 && id < UG_VPOINFO_MAX ? ugvpoinfo[id].get() : nullptr;
  // The model record is copied by value. An id out of range or without a model leaves an empty
  // one, which GimDraw skips.
  g->vpo = v ? *v : VPOINFO{};
  set_scale(g, scale[0], scale[1], scale[2]);
  own_matrix(objw, g);
}

void UgPolHitInit(OBJWORK* objw) {
  GIMWORK* g = set_up(objw, hmpp5.get(), false);
  if (g == nullptr) return;
  set_scale(g, 1.0f, 1.0f, 1.0f);
  yaw_matrix(g->hpo_mat, 0.0f, objw->posi, 1.0f, 1.0f, 1.0f);
}

void gimInit(OBJWORK* objw, void*) {
  // fresh drops any record the object had, so hmpptr2's grid takes effect even on an object set up
  // before with another.
  GIMWORK* g = set_up(objw, hmpptr2.get(), true);
  if (g == nullptr) return;
  set_scale(g, 1.0f, 1.0f, 1.0f);
  yaw_matrix(g->hpo_mat, UgRouteYaw(objw), objw->posi, 1.0f, 1.0f, 1.0f);
}

void gimInit2(OBJWORK* objw, void*) {
  GIMWORK* g = set_up(objw, hmpptr3.get(), true);
  if (g == nullptr) return;
  const FVECTOR at = {objw->posi[0], objw->posi[1] - kSwollenLift, objw->posi[2], 1.0f};
  set_scale(g, kSwollenScale, kSwollenScale, kSwollenScale);
  yaw_matrix(g->hpo_mat, UgAngWrap(objw->rot[1] - UG_PI / 2.0f), at, kSwollenScale, kSwollenScale, kSwollenScale);
  // freg6 is a factor on the scale in gimLoop2, and freg2 is gimLoop1's frame count, where 0 means
  // at rest.
  objw->freg6 = kSwollenRowScale;
  objw->freg2 = 0.0f;
  const auto* w = static_cast<ZAKO_WORK*>(objw->Work.get());
  const float s = (w ? UgBallonDefScale(w->tekipic) : 1.0f) * kSwollenScale;
  // ang holds the three scale factors here, not angles. With a default scale of 1 each is 1.2, and
  // gimLoop2 multiplies it by freg6: 1.2 * 0.6 = 0.72.
  objw->ang[0] = objw->ang[1] = objw->ang[2] = s;
}

void UgGimInit(OBJWORK* objw, int type) {
  // A type out of range still gets a record and a matrix, only with a null grid.
  u32* hpo = type >= 0 && type < UG_HMPP_MAX ? hmpp[type].get() : nullptr;
  GIMWORK* g = set_up(objw, hpo, false);
  if (g == nullptr) return;
  set_scale(g, kRouteScale, kRouteScale, kRouteScale);
  yaw_matrix(g->hpo_mat, UgRouteYaw(objw), objw->posi, kRouteScale, kRouteScale, kRouteScale);
}

// ---- Per-frame matrices and carrying.

void gimLoop2(OBJWORK* objw) {
  GIMWORK* g = GimWorkOf(objw);
  if (g == nullptr) return;
  float yaw = objw->rot[1];
  if (objw->rtw.rtp) {
    float r[4] = {0.0f, 0.0f, 0.0f, 0.0f};
    GetMichiRotXY(objw->muki, r);
    yaw = r[1];
  }
  const FVECTOR at = {objw->posi[0], objw->posi[1] - kSwollenLift, objw->posi[2], 1.0f};
  const float k = objw->freg6;
  yaw_matrix(g->hpo_mat, UgAngWrap(yaw + UG_PI / 2.0f), at, objw->ang[0] * k, objw->ang[1] * k, objw->ang[2] * k);
}

void gimLoop1(OBJWORK* objw) {
  // A rider starts the squash, but once freg2 has left 0 it runs to its end even if the rider
  // leaves. The count goes from 1 to 30 and back to 0, so a rider still there starts it again on
  // the next call.
  if (UgGetGimRidePir(objw) == nullptr && objw->freg2 == 0.0f) return;
  objw->freg2 += 1.0f;
  UgScaleffXZ2AN(objw, objw->freg2 * UG_PI2 / static_cast<float>(kSquashFrames), -0.01f);
  if (objw->freg2 >= static_cast<float>(kSquashFrames)) objw->freg2 = 0.0f;
}

void UggimHit(OBJWORK* objw, float* pos, int, int wspd) {
  if (objw->rtw.rtp) GetMichiVec(&objw->rtw, objw->muki);
  GetMichiRotXY(objw->muki, objw->rot);
  // Only the heading is kept: clearing the pitch keeps the object upright where the route climbs.
  objw->rot[0] = 0.0f;
  objw->reg3 = wspd;
  objw->freg3 = objw->spd[1];
  GIMWORK* g = GimWorkOf(objw);
  if (g == nullptr) return;
  yaw_matrix(g->hpo_mat, objw->rot[1], pos, kRouteScale, kRouteScale, kRouteScale);
  if (!g->hpo) return;
  HERO_WORK* h = UgGetPirWork();
  // The hero is given this distance only while his movebox is this very object.
  if (h && h->movebox.get() == objw) h->gimspd = wspd;
}

void UggimmHit(OBJWORK* objw, float* rot) {
  GIMWORK* g = GimWorkOf(objw);
  if (g == nullptr) return;
  own_matrix(objw, g);
  if (!g->hpo) return;
  if (OBJWORK* p = UgGetGimRidePir(objw)) {
    // A rider gets the distance its point moves through the turn plus the object's own advance. If
    // the turn moves it by 20 and reg3 is 50, gimspd is 70. reg3 must already hold this frame's
    // value, as UgFrtMove leaves it.
    UgGetPirWork()->gimspd = turn_carry(objw, rot, p->posi) + objw->reg3;
    const auto* w = static_cast<GIMM_COMMON*>(objw->Work.get());
    if (w && (w->pad0 & kRidesTilt)) objw->reg2 = 1;
    // Tested after the tilt bit, so reg2 ends as 2 when both bits are set.
    if (w && (w->pad0 & kRidesFade)) objw->reg2 = 2;
    objw->freg3 = objw->spd[1];
  }
  for (OBJWORK& o : ObjWorkBuff) {
    if (o.stat0 != kFamilyZako || o.bun0 == 0 || !o.Work || &o == objw) continue;
    auto* w = static_cast<ZAKO_WORK*>(o.Work.get());
    // Only enemies with one of the riding look bits, and with this object as their movebox, are
    // carried. Their height is moved here directly, while for the hero just the y speed is left in
    // freg3.
    if (!(w->look & kRidingLooks) || w->movebox.get() != objw) continue;
    w->gimspd = turn_carry(objw, rot, o.posi) + objw->reg3;
    o.posi[1] += objw->spd[1];
  }
}

void GimDraw(OBJWORK* objw) {
  GIMWORK* g = GimWorkOf(objw);
  if (g == nullptr || !g->vpo.dmatag) return;
  FMATRIX m;
  // Drawing uses the hit map's own matrix, so the model and its hit map cannot drift apart.
  sceVu0MulMatrix(m, GameGbl.wsm, g->hpo_mat);
  tsDrawVpoi(m, &g->vpo, 0);
}

void UgGimDel(OBJWORK* objw) { drop_gimwork(objw); }

// ---- Carried routes.

OBJWORK* UgGetGimOBJWORK(int code) { return find_carrier(code, true); }
// Also finds carriers whose bun0 is still 0, which UgGetGimOBJWORK passes over.
OBJWORK* UgGetGimOBJWORK2(int code) { return find_carrier(code, false); }

ROUTE* UgGetGimRouteAdr(int code) {
  OBJWORK* o = UgGetGimOBJWORK(code);
  // The marker is tested before GimWorkOf, since it does not stand for an object that can be read.
  const GIMWORK* g = ug_is_unresolved(o) ? nullptr : GimWorkOf(o);
  return g ? g->rtp.get() : ug_unresolved<ROUTE>();
}

// ---- Route-fraction mover.

float UgfMoveInit(OBJWORK* objw, int target0, int target1, int mcn, int walkspd, float ypos0, float ypos1) {
  if (target0 != target1) {
    objw->freg1 = UgfMoveSetPos(target0, target1, mcn);
  } else {
    // Measured on heights; ends at one height count as a way of 1.
    const float d = ypos1 - ypos0;
    // The start fraction is the share of the height already covered: at 30 between 10 and 50 it is
    // 20 / 40 = 0.5.
    objw->freg1 = (objw->posi[1] - ypos0) / (d != 0.0f ? d : 1.0f);
  }
  const float len = UgfGetDis(static_cast<float>(target1 - target0), ypos1 - ypos0);
  // walkspd counts in 1/4096 units, so 2048 over a length of 2 gives 0.5 / 2 = 0.25 of the way per
  // step. A zero length gives no step. freg6 keeps the sign of walkspd; the return value drops it.
  objw->freg6 = len > 0.0f ? static_cast<float>(walkspd) / 4096.0f / len : 0.0f;
  return std::fabs(objw->freg6);
}

// Sums the speeds of a sine-shaped slowdown over dcnt steps. With dcnt 2 that is sin 0 + sin 45
// degrees = 0.707, times the size of v. A dcnt of 1 or less gives 0.
float UgfMoveBrakeDist(int dcnt, float v) {
  const int n = dcnt > 0 ? dcnt : 1;
  float sum = 0.0f;
  for (int i = 0; i < n; ++i) sum += std::sin(static_cast<float>(i) * (UG_PI / 2.0f) / static_cast<float>(n));
  return sum * std::fabs(v);
}

float UgFrtMove(OBJWORK* objw, GIMM_COMMON* work, float pos, float dpos) {
  const float p = pos + dpos;
  const float t0 = static_cast<float>(objw->reg0), t1 = static_cast<float>(objw->reg5);
  // Blends the two targets in 1/4096 units: from 2 to 4 at p 0.25 it gives 4096 + 6144 = 10240,
  // which is 2.5 * 4096. p is not limited to 0..1, so a value beyond an end runs past that target.
  const s32 m = static_cast<s32>(t1 * 4096.0f * p + t0 * 4096.0f * (1.0f - p));
  s32 at = m;
  // Until freg2 reaches 1 the place is eased from wspd, used here as a route position: wspd 8192,
  // m 10240 and freg2 0.5 give 9216. freg2 is not advanced here.
  if (objw->freg2 < 1.0f)
    at = static_cast<s32>(static_cast<float>(work->wspd) * (1.0f - objw->freg2) + static_cast<float>(m) * objw->freg2);
  // The difference must be taken before michinori is overwritten; UggimmHit passes it on to the
  // riders.
  objw->reg3 = at - work->michinori;
  work->michinori = at;
  OBJWORK* gmp = work->gmp.get();
  if (ug_is_unresolved(gmp)) gmp = nullptr;
  UgRouteMove2(gmp, &objw->rtw, objw->posi, objw->reg6, at, 0, 0);
  return p;
}

float UgGetMcnRadItp(int mcn0, int mcn1, int mcn, float a0, float a1) {
  // Equal ends would divide by zero, so a0 is returned as it is, without wrapping.
  if (mcn0 == mcn1) return a0;
  const float f = static_cast<float>(mcn - mcn0) / static_cast<float>(mcn1 - mcn0);
  // The angles are blended as plain numbers and wrapped only afterwards, so halfway from 3.0 to
  // -3.0 is 0. An mcn outside the two ends extrapolates.
  return UgAngWrap((1.0f - f) * a0 + f * a1);
}
