/*
 * Runs the bridges, the gates and the puzzle door. A type step passes its object to GimStep with a
 * table of two functions: the init places the object, sets its model and Draw and moves bun0 on,
 * and the main waits for the start condition and sets reg0. The draw callbacks turn reg0 into
 * model actions. The S2 bridge also owns Dov: its main hands him reg0, he reports the break in
 * reg3, and its draw answers with the broken model and the pieces.
 */
#include "stage/gimfunc.h"

#include <cstdio>
#include <cstring>

#include "effects/fire/cvfire.h"
#include "render/light.h"
#include "render/sfxmot.h"
#include "stage/gimmech.h"
#include "stage/ugswitch.h"
#include "system/debugtext.h"
#include "system/gamework.h"
#include "system/memory.h"
#include "world/k_math.h"
#include "world/objfunc.h"
#include "world/pirmodel.h"
#include "world/route.h"

OBJWORK rvTattoObj;
TATTO_MODEL rvTattoModel;

namespace {

constexpr float kModelScale = 6.66667f;
constexpr int kActClosed = 1, kActOpen = 2;

bool in_range(int v, int lo, int hi) { return v >= lo && v <= hi; }

void set_posi(OBJWORK* objw, float x, float y, float z) {
  objw->posi[0] = x;
  objw->posi[1] = y;
  objw->posi[2] = z;
  objw->posi[3] = 1.0f;
}

// Before its start a model's action holds at its first frame; after it the
// action plays on with the game's pause.
void hold_until(SFXOBJ* o, bool started) {
  // While the count is below 1 the game's pause still applies, so a model made during a pause does
  // not creep forward.
  SetObjPause(o, !started && GetActCnt(o) >= 1.0f ? 1u : static_cast<u_int>(GameGbl.pause_flag));
}

// The object's model at posi turned by (0, ang.y, 0), with route lights.
void draw_at_route(OBJWORK* objw, PsfxMODEL* m) {
  FMATRIX *nl = nullptr, *lc = nullptr;
  GimRouteLights(objw, &nl, &lc);
  const float rot[3] = {0.0f, objw->ang[1], 0.0f};
  GimDrawModel(m, objw->posi, rot, nl, lc);
}

// A start on the switch event word: its low 8 bits equal to `id`.
bool switch_event(int id) { return (UggetSwitchID() & 0xff) == id; }

// ---- Bridge B7.

constexpr int kB7Model = 69;

void b7_draw(OBJWORK* objw) {
  const int rtn = GimHeroRoute(), mcn = GimHeroMichinori();
  // Route positions carry 12 fraction bits: on route 2 the window is 0x689 = 1673 to 0xBFB = 3067
  // whole units. Leaving early also skips hold_until, so the model keeps its last pause state.
  const bool seen = (rtn == 2 && in_range(mcn, 0x689000, 0xBFB000)) || (rtn == 5 && mcn >= 0xC30000) ||
                    (rtn == 9 && in_range(mcn, 0xA00000, 0x13D5000));
  PsfxMODEL* m = GimModelOf(objw);
  if (!seen || m == nullptr || !m->pObj) return;
  hold_until(m->pObj.get(), objw->reg0 != 0);
  draw_at_route(objw, m);
}

void b7_init(OBJWORK* objw) {
  set_posi(objw, -646.4f, 448.8f, -377.0f);
  objw->ang[1] = GIM_PI / 15.0f;
  objw->ang[3] = 1.0f;
  // Starts in the open action already; hold_until keeps it on the first frame until reg0 is set,
  // so the start needs no change of action.
  if (GimNewModel(objw, kB7Model, kActOpen, kModelScale) == nullptr) {
    GimFreeObj(objw);
    return;
  }
  objw->reg0 = 0;
  objw->Draw = b7_draw;
  objw->bun0 += 1;
}

void b7_main(OBJWORK* objw) {
  // reg0 is a latch: once set, the switch word is not read again and the bridge stays open.
  if (objw->reg0 != 0 || !switch_event(0)) return;
  objw->reg0 = 1;
  if (fontDispID == 1) std::printf("switch 0 ON\n");
}

constexpr GIMSTEP kB7Tbl[2] = {b7_init, b7_main};

// ---- The S2 bridge and Dov.

constexpr int kS2Bridge = 0, kS2Broken = 1, kS2Pieces = 2, kS2Models = 3;
constexpr int kS2Model[kS2Models] = {70, 71, 36};
// Indexed like kS2Model. The whole bridge begins in its opening action and is held there; the
// pieces wait in action 1 until the break calls action 2.
constexpr int kS2Act[kS2Models] = {2, 1, 1};
// Taken off posi y: heights grow downward here, so this is up.
constexpr float kExpLift = 96.0f;
constexpr float kExpArea = 32.0f;
constexpr int kExpLife = 5;

// Filled in s2_draw and read again by rvDrawActTatto, so Dov has to be drawn after they are set.
FMATRIX s2_normal_light, s2_light_color;

PsfxMODEL* s2_models(OBJWORK* objw) { return static_cast<PsfxMODEL*>(objw->Work.get()); }

// Besides drawing, this moves two states on: reg0 from 1 to 2 when the opening action has stopped,
// and Dov's reg3 from TATTO_BREAK to TATTO_BROKEN. Both wait while the route checks return early.
void s2_draw(OBJWORK* objw) {
  const int rtn = GimHeroRoute(), mcn = GimHeroMichinori();
  if (rtn == 2 && !in_range(mcn, 0x500000, 0x8A2000)) return;
  if (rtn == 6 && mcn < 0x670000) return;
  PsfxMODEL* m = s2_models(objw);
  rvSetLightNo(s2_normal_light, s2_light_color, 0, objw->posi);
  OBJWORK& dov = rvTattoObj;
  const float rot[3] = {0.0f, objw->ang[1], 0.0f};
  const short cond = GimDepthCondition(objw->posi, 144.0f, 1000.0f);
  PsfxMODEL& bridge = m[dov.reg3 == 0 ? kS2Bridge : kS2Broken];
  if (SFXOBJ* o = bridge.pObj.get()) {
    if (dov.reg3 == 0)
      hold_until(o, objw->reg0 != 0);
    else
      SetObjPause(o, static_cast<u_int>(GameGbl.pause_flag));
    SetObjCondition(o, cond);
    GimDrawModel(&bridge, objw->posi, rot, &s2_normal_light, &s2_light_color);
    if (dov.reg3 == 0 && objw->reg0 == 1 && GetActStopFlag(o)) objw->reg0 = 2;
  }
  if (dov.reg3 != 0) {
    if (SFXOBJ* o = m[kS2Pieces].pObj.get()) {
      SetObjPause(o, static_cast<u_int>(GameGbl.pause_flag));
      SetObjCondition(o, cond);
      GimDrawModel(&m[kS2Pieces], objw->posi, rot, &s2_normal_light, &s2_light_color);
    }
  }
  // Moving reg3 on at once makes the motion and the explosion start a single time.
  if (dov.reg3 == TATTO_BREAK) {
    if (SFXOBJ* o = m[kS2Pieces].pObj.get()) rvCallMotion(o, &m[kS2Pieces].ActNum, kActOpen);
    dov.reg3 = TATTO_BROKEN;
    FVECTOR at = {objw->posi[0], objw->posi[1] - kExpLift, objw->posi[2], 1.0f};
    cvSetExp00(at, kExpArea, kExpLife);
  }
  rvDrawActTatto(&dov);
}

void s2_init(OBJWORK* objw) {
  set_posi(objw, 613.3f, -213.1f, 2287.2f);
  std::memset(objw->ang, 0, sizeof objw->ang);
  const u32 b = getmem(kS2Models * sizeof(PsfxMODEL));
  if (b == 0 || b == 0xffffffffu) {
    std::printf("SetGimS2Bridge: no block for the model records\n");
    GimFreeObj(objw);
    return;
  }
  auto* m = ee_ptr<PsfxMODEL>(b);
  objw->Work = m;
  // Results are not tested here: s2_draw skips a record whose pObj is empty.
  for (int i = 0; i < kS2Models; ++i) GimModelInit(&m[i], objw, kS2Model[i], kS2Act[i], kModelScale);
  rvInitTatto(&rvTattoObj);
  objw->reg0 = 0;
  objw->Draw = s2_draw;
  objw->bun0 += 1;
}

void s2_main(OBJWORK* objw) {
  if (objw->reg0 == 0 && switch_event(1)) objw->reg0 = 1;
  // Copied on each step, so the 2 that s2_draw sets reaches Dov on the next one.
  rvTattoObj.reg0 = objw->reg0;
  rvTattoMain(&rvTattoObj);
}

constexpr GIMSTEP kS2Tbl[2] = {s2_init, s2_main};

// ---- The gates.

struct Gate {
  int model;
  float x, y, z, yaw;
  float far;  // Condition 2 below this depth, 4 beyond
};
constexpr Gate kGates[2] = {{37, 796.4f, -454.1f, 1759.6f, 0.671952f, 2000.0f},
                            {38, 1066.3f, -447.9f, 1440.0f, 0.0f, 1000.0f}};
constexpr int kGateRoute = 4;
// 1934 * 4096 + 1, so the gate opens just past 1934 whole units.
constexpr s32 kGate0Open = 7921665;
constexpr u32 kGate1Button = 0x10;

const Gate& gate_of(const OBJWORK* objw) { return kGates[objw->stat1 == GIM_TYPE_GPDOOR1 ? 1 : 0]; }

void gate_draw(OBJWORK* objw) {
  PsfxMODEL* m = GimModelOf(objw);
  SFXOBJ* o = m ? m->pObj.get() : nullptr;
  if (o == nullptr) return;
  SetObjPause(o, static_cast<u_int>(GameGbl.pause_flag));
  SetObjCondition(o, GimDepthCondition(objw->posi, 144.0f, gate_of(objw).far));
  // After gate_init nothing here clears reg0, so the gate stays open when the hero turns back.
  if (objw->reg0) rvCallMotion(o, &m->ActNum, kActOpen);
  draw_at_route(objw, m);
}

void gate_init(OBJWORK* objw) {
  const Gate& g = gate_of(objw);
  set_posi(objw, g.x, g.y, g.z);
  objw->ang[1] = g.yaw;
  objw->ang[3] = 1.0f;
  if (GimNewModel(objw, g.model, kActClosed, kModelScale) == nullptr) {
    GimFreeObj(objw);
    return;
  }
  objw->reg0 = 0;
  objw->Draw = gate_draw;
  objw->bun0 += 1;
}

void gate0_main(OBJWORK* objw) {
  if (GimHeroRoute() == kGateRoute && GimHeroMichinori() >= kGate0Open) objw->reg0 = 1;
}

void gate1_main(OBJWORK* objw) {
  if (GimHeroRoute() == kGateRoute && (GameGbl.kpd[0].trg & kGate1Button)) objw->reg0 = 1;
}

constexpr GIMSTEP kGate0Tbl[2] = {gate_init, gate0_main};
constexpr GIMSTEP kGate1Tbl[2] = {gate_init, gate1_main};

// ---- The puzzle door.

struct PuzzleDoor {
  int model;
  float x, y, z;
};
// By bun1 / 2 - 1 (bun1 2, 4, 6, 8).
constexpr PuzzleDoor kPuzzleDoors[4] = {{39, -199.8f, -136.3f, -32.1f},
                                        {40, 661.7f, -135.3f, -1.1f},
                                        {41, 647.3f, -135.6f, -32.5f},
                                        {42, 497.0f, -135.6f, -7.0f}};

void door04_draw(OBJWORK* objw) {
  PsfxMODEL* m = GimModelOf(objw);
  SFXOBJ* o = m ? m->pObj.get() : nullptr;
  if (o == nullptr) return;
  SetObjPause(o, static_cast<u_int>(GameGbl.pause_flag));
  if (objw->reg0) rvCallMotion(o, &m->ActNum, kActOpen);
  draw_at_route(objw, m);
}

void door04_init(OBJWORK* objw) {
  const int n = objw->bun1;
  // Area 0x404 gives bun1 4 and row 4 / 2 - 1 = 1, model 40. Odd values and those outside 2 to 8
  // have no row.
  if (n < 2 || n > 8 || (n & 1)) {
    std::printf("SetGimDoor04Pazzle: no puzzle door in area 0x%x\n", 0x400 + n);
    GimFreeObj(objw);
    return;
  }
  const PuzzleDoor& d = kPuzzleDoors[n / 2 - 1];
  set_posi(objw, d.x, d.y, d.z);
  if (GimNewModel(objw, d.model, kActClosed, kModelScale) == nullptr) {
    GimFreeObj(objw);
    return;
  }
  objw->reg0 = 0;
  objw->Draw = door04_draw;
  objw->bun0 += 1;
}

void door04_main(OBJWORK* objw) {
  if (objw->reg0 != 0 || !switch_event(0)) return;
  objw->reg0 = 1;
  std::printf("Switch On No = %d\n", UggetSwitchID());
}

constexpr GIMSTEP kDoor04Tbl[2] = {door04_init, door04_main};

}  // namespace

void ObjGimBridgeB7(OBJWORK* objw) { GimStep(objw, kB7Tbl); }
void ObjGimS2Bridge(OBJWORK* objw) { GimStep(objw, kS2Tbl); }
void ObjGimGpDoor0(OBJWORK* objw) { GimStep(objw, kGate0Tbl); }
void ObjGimGpDoor1(OBJWORK* objw) { GimStep(objw, kGate1Tbl); }
void ObjGimDoor04Pazzle(OBJWORK* objw) { GimStep(objw, kDoor04Tbl); }

void SetGimBridgeB7() { GimNewObj("SetGimBridgeB7", GIM_TYPE_BRIDGE_B7, GIM_PRIORITY, 0, 0); }
void SetGimS2Bridge() { GimNewObj("SetGimS2Bridge", GIM_TYPE_S2BRIDGE, 0); }
void SetGimGpDoor0() { GimNewObj("SetGimGpDoor0", GIM_TYPE_GPDOOR0, GIM_PRIORITY, 0, 0); }
void SetGimGpDoor1() { GimNewObj("SetGimGpDoor1", GIM_TYPE_GPDOOR1, GIM_PRIORITY, 0, 0); }

void SetGimDoor04Pazzle(int vision) {
  // door04_init picks its row from bun1, so it must be set before the object's first step.
  if (OBJWORK* o = GimNewObj("SetGimDoor04Pazzle", GIM_TYPE_DOOR04, GIM_PRIORITY, 0, 0))
    o->bun1 = static_cast<s16>(vision - 0x400);
}

// ---- Dov.

namespace {

constexpr int kTattoModel = 1;
constexpr int kTattoAct = 1, kTattoDrawAct = 4;
constexpr s32 kTattoWalk = 8192;  // 2 units a frame
constexpr int kTattoLastFrame = 500;

// Yaw of the route's direction at the actor: atan2 of x and z, so +z gives 0 and +x a quarter
// turn.
float route_heading(OBJWORK* actor) {
  FVECTOR dir = {0.0f, 0.0f, 1.0f, 0.0f};
  GetMichiVec(&actor->rtw, dir);
  return _atan2(dir[0], dir[2]);
}

// Moves by the old speed, then adds gravity: from -4.0 he rises for 20 frames, 4.0 + 3.8 + ... +
// 0.2 = 42 units, and then falls.
void tatto_fall(OBJWORK* a) {
  a->posi[1] += a->spd[1];
  a->spd[1] += 0.2f;
}

}  // namespace

void rvInitTatto(OBJWORK* actor) {
  TATTO_MODEL& m = rvTattoModel;
  m.cnt += 1;
  m.act = kTattoAct;
  m.pos[0] = 0.0f;
  m.pos[1] = 25.0f;
  m.pos[2] = 200.0f;
  m.pos[3] = 1.0f;
  std::memset(m.rot, 0, sizeof m.rot);
  m.obj = GetSfxObjectData(kTattoModel);
  if (SFXOBJ* o = m.obj.get()) {
    SetObjCondition(o, 1);
    SetAct(o, kTattoAct);
  }
  InitObjWork(actor);
  SetRouteNo(&actor->rtw, TATTO_ROUTE);
  SetMichinori(&actor->rtw, TATTO_CNT * FX12_ONE);
  MichiPosiXZ(&actor->rtw, actor->posi);
  actor->posi[1] = TATTO_Y;
  actor->posi[3] = 1.0f;
  GetMichiVec(&actor->rtw, actor->muki);
  actor->reg0 = actor->reg1 = actor->reg3 = 0;
  actor->rot[1] = GimAngWrap(route_heading(actor) - GIM_PI / 2.0f);
}

// Dov's script, on one frame counter that runs on across reg0 1 and 2. With reg0 1 he sinks 139 *
// 0.9 = 125.1 units, jumps at 140, then turns, falls and walks. With reg0 2 he walks up to 259,
// turns for ten frames, breaks the bridge at 270, hops to 331 and walks to 499.
void rvTattoMain(OBJWORK* a) {
  if ((a->reg0 == 1 || a->reg0 == 2) && a->reg1 < kTattoLastFrame) {
    const int f = ++a->reg1;
    if (a->reg0 == 1) {
      if (f < 140) {
        a->posi[1] += 0.9f;
      } else if (f == 140) {
        a->spd[1] = -4.0f;
      } else {
        // Closes an eighth of the remaining angle a frame; wrapping the difference first avoids a
        // jump where the angle wraps round.
        a->rot[1] = GimAngWrap(a->rot[1] + GimAngWrap(route_heading(a) + GIM_PI - a->rot[1]) / 8.0f);
        tatto_fall(a);
        MichiMove(&a->rtw, kTattoWalk);
      }
    } else if (f <= 259) {
      MichiMove(&a->rtw, kTattoWalk);
    } else if (f < 270) {
      a->rot[1] = GimAngWrap(a->rot[1] + GIM_PI / 20.0f);
    } else if (f == 270) {
      a->spd[1] = -3.0f;
      // Only an unbroken bridge is asked to break, so reg3 cannot go back from TATTO_BROKEN.
      if (a->reg3 == 0) a->reg3 = TATTO_BREAK;
    } else if (f <= 331) {
      tatto_fall(a);
      // From -3.0 at 0.2 a frame it takes about 30 frames to pass 3.0, so the stretch holds two
      // hops.
      if (a->spd[1] > 3.0f) a->spd[1] = -3.0f;
    } else if (f < kTattoLastFrame) {
      MichiMove(&a->rtw, kTattoWalk);
      a->rot[1] = GimAngWrap(route_heading(a) + GIM_PI);
    }
  }
  MichiPosiXZ(&a->rtw, a->posi);
}

void rvDrawActTatto(OBJWORK* actor) {
  const int rtn = GimHeroRoute();
  SFXOBJ* o = rvTattoModel.obj.get();
  if ((rtn != 4 && rtn != 5) || o == nullptr) return;
  // Never the nearest record: 2 below depth 512, else 4.
  SetObjCondition(o, GimDepthCondition(actor->posi, 0.0f, 512.0f));
  SetObjPause(o, static_cast<u_int>(GameGbl.pause_flag));
  rvCallMotion(o, &rvTattoModel.act, kTattoDrawAct);
  // The base matrix is built from the record's copy, not from the actor, so the copy comes first.
  std::memcpy(rvTattoModel.pos, actor->posi, sizeof(FVECTOR));
  std::memcpy(rvTattoModel.rot, actor->rot, sizeof(FVECTOR));
  SetObjNormalLight(o, &s2_normal_light);
  SetObjLightColor(o, &s2_light_color);
  SetBaseMatrix(o, &rvTattoModel.rot, &rvTattoModel.pos, 1);
  ModelDraw(o);
  UgPrint(1, 2, 16, scr_p[1], const_cast<char*>("DrawTatto"));
}
