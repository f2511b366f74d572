// The mechanisms that read their floors from the development host, and the
// types no area creates: the spotlight and the sample model.
#include <cmath>
#include <cstdio>
#include <cstring>

#include "bosses/dvprim.h"
#include "render/hitgrid.h"
#include "render/sfxmot.h"
#include "render/vpm.h"
#include "render/vpo.h"
#include "stage/gimfunc.h"
#include "stage/gimmech.h"
#include "system/debugtext.h"
#include "system/gamework.h"
#include "system/memory.h"
#include "system/stagecheck.h"
#include "world/gim_route.h"
#include "world/objpir0.h"
#include "world/pirmodel.h"
#include "world/raycrs.h"
#include "world/route.h"

namespace {

constexpr float kRad = GIM_PI / 180.0f;

// ---- Floors from the development host.

struct HostFloor {
  // These point into the main buffer where host_file loaded the files, so nothing here frees them.
  // rt stays null for a floor built without a route.
  u32* vpo = nullptr;
  u32* hmp = nullptr;
  u32* rt = nullptr;
};

// The whole file `name` in the main buffer when `fits` takes it; null with
// a console line naming `who` otherwise.
template <class Fits>
u32* host_file(const char* who, const char* name, Fits fits) {
  // snprintf cuts a path longer than 63 characters, so host names must fit that length.
  char path[64];
  std::snprintf(path, sizeof path, "%s", name);
  int got = -1;
  const u32 at = getBuff(0, 0, path, &got);
  // got starts at -1, so a call that leaves it untouched counts as a failure just as an empty file
  // does.
  if (at == 0xffffffffu || got <= 0) {
    std::printf("%s: %s does not open; the floor stays out\n", who, name);
    return nullptr;
  }
  u32* p = ee_ptr<u32>(at);
  if (!fits(p, static_cast<u32>(got))) {
    std::printf("%s: %s is short or not what it should be; the floor stays out\n", who, name);
    return nullptr;
  }
  return p;
}

// The model, the hit map and (with rt_name) the route of a host floor; false
// when one is missing, and then nothing is built.
bool load_floor(const char* who, const char* vpo, const char* hmp, const char* rt_name, HostFloor* f) {
  // A file is asked for after the one before it has passed, so the first failure ends the chain
  // with a single console line.
  f->vpo = host_file(who, vpo, [](u32* p, u32 n) { return Vpo2Fits(p, n) != 0; });
  f->hmp = f->vpo ? host_file(who, hmp, [](u32* p, u32 n) { return ChkHitMap(p, n) != 0; }) : nullptr;
  f->rt = f->hmp && rt_name ? host_file(who, rt_name, rvRouteTableFits) : nullptr;
  // rt is null both when no route was wanted and when its file failed; testing rt_name tells the
  // two apart.
  return f->vpo && f->hmp && (f->rt || !rt_name);
}

// The floor's record: the decoded model, the relocated hit map, its route.
GIMWORK* build_floor(OBJWORK* objw, const HostFloor& f) {
  // The hit map is relocated before the work record is made on it. When no record can be made, the
  // null return has both init steps free the object.
  ts_hpmk_init(f.hmp);
  GIMWORK* g = GimNewGimWork(objw, f.hmp, 1.0f);
  if (g == nullptr) return nullptr;
  DecodeVpo2(f.vpo, &g->vpo);
  g->rtp = f.rt ? GimInitMichi(f.rt) : nullptr;
  return g;
}

// Draws with hpo_mat, the matrix floor_place refreshes for the hit map, so the visible floor and
// the one the hero stands on move together.
void floor_draw(OBJWORK* objw) {
  GIMWORK* g = GimWorkOf(objw);
  if (g == nullptr || !g->vpo.dmatag) return;
  FMATRIX m;
  sceVu0MulMatrix(m, GameGbl.wsm, g->hpo_mat);
  tsDrawVpoi(m, &g->vpo, 0);
}

// posi on the route (y kept unless follow_y), freg3 its height change, and
// the hit map's matrix.
void floor_place(OBJWORK* objw, GIMWORK* g, bool follow_y) {
  // The old y has to be saved before the route call overwrites posi; the matrix comes last because
  // it must follow the new position.
  const float y = objw->posi[1];
  if (follow_y)
    MichiPosi(&objw->rtw, objw->posi);
  else
    MichiPosiXZ(&objw->rtw, objw->posi);
  objw->freg3 = objw->posi[1] - y;
  GimHpoMatrix(objw, g);
}

// ---- Test floor 2.

constexpr const char* kTest2Vpo = "host0:rovik/data/okuidouyuka.vpo";
constexpr const char* kTest2Hmp = "host0:rovik/data/okuidoyuka.hmp";
constexpr const char* kTest2Rt = "host0:rovik/data/okuidoyuka.rt";
// Distances along the route are 20.12 fixed point: the start is 160 units and the speed 2 units a
// frame, so the run to 4865 takes 2353 frames.
constexpr s32 kTest2Start = 0xA0000;
constexpr s32 kTest2End = 4865 * FX12_ONE;
constexpr s32 kTest2Speed = 8192;
// Whole units of the hero's own route distance, between which he is held while the floor moves.
constexpr int kTest2HeroLo = 384, kTest2HeroHi = 592;
// The state in bun1 goes one way: waiting, then moving once the hero rides, then stopped for good.
enum : s16 { kTest2Wait = 0, kTest2Moving = 1, kTest2Stopped = 2 };

// Runs once as step 0; the increment of bun0 at the end hands later frames to test2_main. If a
// file or the record is missing, the object is freed and bun0 is left alone.
void test2_init(OBJWORK* objw) {
  HostFloor f;
  GIMWORK* g = load_floor("SetGimTest2", kTest2Vpo, kTest2Hmp, kTest2Rt, &f) ? build_floor(objw, f) : nullptr;
  if (g == nullptr) {
    GimFreeObj(objw);
    return;
  }
  SetRouteNo(&objw->rtw, 0);
  SetMichinori(&objw->rtw, kTest2Start);
  // Placing the floor here means floor_place finds y already on the route, so freg3 starts at 0
  // instead of reporting a jump.
  MichiPosi(&objw->rtw, objw->posi);
  objw->ang[1] = GimRouteHeading(objw);
  objw->bun1 = kTest2Wait;
  floor_place(objw, g, true);
  objw->Draw = floor_draw;
  objw->bun0 += 1;
}

void test2_main(OBJWORK* objw) {
  GIMWORK* g = GimWorkOf(objw);
  // Turns by 1/48 of the remaining angle, so a heading 0.48 rad away gives 0.01 rad this frame and
  // the turn eases out. The inner wrap picks the short way round when the two angles lie on either
  // side of pi.
  objw->ang[1] = GimAngWrap(objw->ang[1] + GimAngWrap(GimRouteHeading(objw) - objw->ang[1]) / 48.0f);
  if (objw->bun1 == kTest2Wait && GimHeroRides(objw)) objw->bun1 = kTest2Moving;
  if (objw->bun1 == kTest2Moving) {
    MichiMove(&objw->rtw, kTest2Speed);
    if (GetMichinori(&objw->rtw) >= kTest2End) objw->bun1 = kTest2Stopped;
  }
  // The state is tested again because the move above may have just stopped the floor; from that
  // frame on the hero is no longer held.
  if (objw->bun1 == kTest2Moving) {
    if (OBJWORK* h = GimHero()) {
      // The shift drops the fraction, so 592.9 still passes as 592, while 593 is set back to 592.
      const int at = GetMichinori(&h->rtw) >> 12;
      if (at < kTest2HeroLo) SetMichinori(&h->rtw, kTest2HeroLo * FX12_ONE);
      if (at > kTest2HeroHi) SetMichinori(&h->rtw, kTest2HeroHi * FX12_ONE);
    }
  }
  floor_place(objw, g, true);
}

constexpr GIMSTEP kTest2Tbl[2] = {test2_init, test2_main};

// ---- Test floor: a scripted loop of rises, falls and tilts.

constexpr const char* kTestVpo = "host0:rovik/data/yuka0630.vpo";
constexpr const char* kTestHmp = "host0:rovik/data/yuka0630.hmp";

struct GimStart {
  int rtn, cnt;
  float y;
};
constexpr GimStart gimstart = {0, 1001, -200.0f};

// One leg of the loop: the route units, height and degrees are totals spread evenly over the leg's
// frames, and next is the row that follows.
struct GimMove {
  int frames, route, height, xdeg, ydeg, zdeg, next;
};
// The route, height and tilt columns each sum to zero, so after 400 frames the floor is back where
// it began and the loop does not drift.
constexpr GimMove gimmove[4] = {
    {100, 0, -100, 40, 0, 0, 1}, {100, 0, 100, -40, 0, 0, 2}, {100, 100, 0, -40, 0, 0, 3}, {100, -100, 0, 40, 0, 0, 0}};

void test_init(OBJWORK* objw) {
  HostFloor f;
  GIMWORK* g = load_floor("SetGimTest", kTestVpo, kTestHmp, nullptr, &f) ? build_floor(objw, f) : nullptr;
  if (g == nullptr) {
    GimFreeObj(objw);
    return;
  }
  g->type = GIM_TYPE_TILT;
  SetRouteNo(&objw->rtw, gimstart.rtn);
  SetMichinori(&objw->rtw, gimstart.cnt * FX12_ONE);
  objw->posi[1] = gimstart.y;
  objw->ang[1] = GimRouteHeading(objw);
  objw->bun1 = 0;
  objw->reg2 = 0;
  floor_place(objw, g, false);
  objw->Draw = floor_draw;
  objw->bun0 += 1;
}

void test_main(OBJWORK* objw) {
  GIMWORK* g = GimWorkOf(objw);
  // The mask keeps the index inside the four rows.
  const GimMove& s = gimmove[objw->bun1 & 3];
  // Route speed in 20.12 a frame: 100 units over 100 frames gives 4096, and the last row gives
  // -4096.
  objw->reg3 = s.route * FX12_ONE / s.frames;
  // The tilt of one frame in radians; 40 degrees over 100 frames is 0.4 degrees, about 0.007.
  FVECTOR dang = {s.xdeg * kRad / static_cast<float>(s.frames), 0.0f, s.zdeg * kRad / static_cast<float>(s.frames),
                  0.0f};
  objw->ang[0] = GimAngWrap(objw->ang[0] + dang[0]);
  objw->ang[2] = GimAngWrap(objw->ang[2] + dang[2]);
  objw->posi[1] += static_cast<float>(s.height) / static_cast<float>(s.frames);
  MichiMove(&objw->rtw, objw->reg3);
  if (GimHeroRides(objw)) {
    OBJWORK* h = GimHero();
    // Taken before floor_place, so x and z are measured from the floor's previous place. The
    // hero's gimspd is the floor's route speed plus the route distance this frame's tilt carries
    // him at that offset.
    FVECTOR off = {h->posi[0] - objw->posi[0], h->posi[1] - objw->posi[1], h->posi[2] - objw->posi[2], 0.0f};
    static_cast<HERO_WORK*>(h->Work.get())->gimspd = objw->reg3 + gmRotMoveRtCnt(objw->ang, dang, off);
  }
  // The count goes up after the step is applied, so a leg of 100 frames is applied exactly 100
  // times.
  if (++objw->reg2 >= s.frames) {
    objw->reg2 = 0;
    objw->bun1 = static_cast<s16>(s.next);
  }
  floor_place(objw, g, false);
}

constexpr GIMSTEP kTestTbl[2] = {test_init, test_main};

// ---- Spotlight: a cone circling above the hero.

constexpr float kSpotRadius = 64.0f;
constexpr float kSpotLift = 160.0f;
// One degree a frame, a full circle in 360 frames.
constexpr float kSpotTurn = GIM_PI / 180.0f;
constexpr float kSpotFoot = 48.0f;
constexpr int kSpotSides = 8;

// Fans eight triangles of 45 degrees from the light to the ring. The last one ends at a full turn,
// which closes the cone on its first point.
void DrawSpot(OBJWORK* objw) {
  const OBJWORK* h = GimHero();
  if (h == nullptr) return;
  // The cone from the light down to a ring round the hero's feet, in the
  // light's own space.
  FVECTOR apex = {0.0f, 0.0f, 0.0f, 1.0f}, rot = {0.0f, 0.0f, 0.0f, 0.0f};
  const float dx = h->posi[0] - objw->posi[0], dy = h->posi[1] - objw->posi[1], dz = h->posi[2] - objw->posi[2];
  for (int k = 0; k < kSpotSides; ++k) {
    const float a0 = GIM_TWO_PI * static_cast<float>(k) / kSpotSides;
    const float a1 = GIM_TWO_PI * static_cast<float>(k + 1) / kSpotSides;
    FVECTOR p0 = {dx + kSpotFoot * std::sin(a0), dy, dz + kSpotFoot * std::cos(a0), 1.0f};
    FVECTOR p1 = {dx + kSpotFoot * std::sin(a1), dy, dz + kSpotFoot * std::cos(a1), 1.0f};
    dvDrawTriangle(objw->posi, apex, p0, p1, rot);
  }
}

// Smaller y is higher, hence the subtraction. Without a hero the light keeps its last place.
void spot_place(OBJWORK* objw) {
  const OBJWORK* h = GimHero();
  if (h == nullptr) return;
  objw->posi[0] = h->posi[0] + kSpotRadius * std::sin(objw->freg0);
  objw->posi[1] = h->posi[1] - kSpotLift;
  objw->posi[2] = h->posi[2] + kSpotRadius * std::cos(objw->freg0);
  objw->posi[3] = 1.0f;
}

void spot_init(OBJWORK* objw) {
  objw->freg0 = 0.0f;
  spot_place(objw);
  objw->DrEff = DrawSpot;
  objw->bun0 += 1;
}

void spot_main(OBJWORK* objw) {
  objw->freg0 = GimAngWrap(objw->freg0 + kSpotTurn);
  spot_place(objw);
}

constexpr GIMSTEP kSpotTbl[2] = {spot_init, spot_main};

// ---- The sample model.

constexpr int kSmplModel = 456;
// Motions are numbered from 1 to this count.
constexpr int kSmplActs = 15;
constexpr u32 kSmplButton = 0x20;

// Directions need not have unit length; SmplZazLightInit normalizes them.
struct SmplLight {
  float dir[3];
  float col[3];
};
constexpr SmplLight kSmplLights[3] = {{{0.5f, 0.6f, 0.6f}, {0.8f, 0.8f, 0.75f}},
                                      {{-0.7f, -0.2f, 0.3f}, {0.3f, 0.3f, 0.4f}},
                                      {{0.0f, -1.0f, 0.0f}, {0.2f, 0.2f, 0.2f}}};
constexpr float kSmplAmbient[3] = {0.3f, 0.3f, 0.3f};

// Filled by SmplZazLightInit, which smpl_init calls before it installs smpl_draw, the reader.
FMATRIX smpl_normal_light, smpl_light_color;

void smpl_draw(OBJWORK* objw) {
  PsfxMODEL* m = GimModelOf(objw);
  SFXOBJ* o = m ? m->pObj.get() : nullptr;
  UgPrint(1, 2, 17, scr_p[1], const_cast<char*>("Smpl Zaz"));
  if (o == nullptr) return;
  SetObjPause(o, static_cast<u_int>(GameGbl.pause_flag));
  const float rot[3] = {0.0f, objw->ang[1], 0.0f};
  GimDrawModel(m, objw->posi, rot, &smpl_normal_light, &smpl_light_color);
}

void smpl_init(OBJWORK* objw) {
  objw->posi[0] = objw->posi[1] = 0.0f;
  objw->posi[2] = -3600.0f;
  objw->posi[3] = 1.0f;
  if (GimNewModel(objw, kSmplModel, 1, 1.0f) == nullptr) {
    GimFreeObj(objw);
    return;
  }
  SmplZazLightInit();
  objw->Draw = smpl_draw;
  objw->bun0 += 1;
}

void smpl_main(OBJWORK* objw) {
  PsfxMODEL* m = GimModelOf(objw);
  if (!(GameGbl.kpd[0].trg & kSmplButton) || m == nullptr) return;
  // Steps 1, 2 and so on up to 15, then back to 1; a starting 0 also gives 1. The number is stored
  // below even when the model has no object to play it.
  const int next = m->ActNum % kSmplActs + 1;
  if (SFXOBJ* o = m->pObj.get()) rvCallMotion(o, &m->ActNum, next);
  m->ActNum = next;
}

constexpr GIMSTEP kSmplTbl[2] = {smpl_init, smpl_main};

}  // namespace

// Light i must take the same slot in both matrices, since the intensities from the first select
// the colours in the second.
void SmplZazLightInit() {
  FVECTOR d[3], c[3];
  for (int i = 0; i < 3; ++i) {
    FVECTOR v = {kSmplLights[i].dir[0], kSmplLights[i].dir[1], kSmplLights[i].dir[2], 0.0f};
    sceVu0Normalize(d[i], v);
    for (int k = 0; k < 3; ++k) c[i][k] = kSmplLights[i].col[k];
    c[i][3] = 0.0f;
  }
  FVECTOR amb = {kSmplAmbient[0], kSmplAmbient[1], kSmplAmbient[2], 0.0f};
  sceVu0NormalLightMatrix(smpl_normal_light, d[0], d[1], d[2]);
  sceVu0LightColorMatrix(smpl_light_color, c[0], c[1], c[2], amb);
}

void ObjGimTest2(OBJWORK* objw) { GimStep(objw, kTest2Tbl); }
void ObjGimTest(OBJWORK* objw) { GimStep(objw, kTestTbl); }
void ObjSpotLight(OBJWORK* objw) { GimStep(objw, kSpotTbl); }
void SmplZaz(OBJWORK* objw) { GimStep(objw, kSmplTbl); }

void SetGimTest2() { GimNewObj("SetGimTest2", GIM_TYPE_TEST2, GIM_PRIORITY); }
void SetGimTest() { GimNewObj("SetGimTest", GIM_TYPE_TEST, GIM_PRIORITY); }
void rvSetSpotLight() { GimNewObj("rvSetSpotLight", GIM_TYPE_SPOTLIGHT, 0); }
void SetSmplZaz() { GimNewObj("SetSmplZaz", GIM_TYPE_SMPLZAZ, 0); }
