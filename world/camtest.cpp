/*
 * Runs an object that switches the game camera to the hand-held mode while the hero is close to it
 * on the same route, and hands the camera back once he moves away. It is spawned on the hero's own
 * route position, and bun0 then picks the step for each call: 0 installs the draw callback and
 * clears the hold, 1 tests the distance. reg1 carries the hold between calls as the hero's
 * address, with 0 for none.
 */
#include "world/camtest.h"

#include "render/gsenv.h"
#include "system/debugtext.h"
#include "system/gamework.h"
#include "world/camera.h"
#include "world/objfunc.h"
#include "world/route.h"

namespace {

constexpr float kPi = 3.141592f;
constexpr float k2Pi = 6.283184f;
constexpr float kSpin = 0.0490874f;  // PI/64 a frame
// The hero holds the camera within just under 32 route units.
constexpr s32 kWindow = 0x1ffff;

void ObjInit(OBJWORK* objw);
void ObjMain(OBJWORK* objw);
void ObjDraw(OBJWORK* objw);

void (*const kSteps[])(OBJWORK*) = {ObjInit, ObjMain};

void ObjInit(OBJWORK* objw) {
  objw->Draw = ObjDraw;
  objw->reg1 = 0;
  objw->bun0 += 1;
}

bool near_hero(const OBJWORK* objw, const OBJWORK* hero) {
  if (hero == nullptr || objw->rtw.rtp.get() != hero->rtw.rtp.get()) return false;
  // Widened to 64 bits first, so that two distant counters cannot overflow the subtraction.
  const s64 d = static_cast<s64>(objw->rtw.mcn) - hero->rtw.mcn;
  return d >= -kWindow && d <= kWindow;
}

void ObjMain(OBJWORK* objw) {
  OBJWORK* const hero = GameGbl.pirwen;
  const s32 hero_addr = static_cast<s32>(hero ? ee_addr(hero) : 0);
  if (near_hero(objw, hero)) {
    UgPrint(1, 2, 20, scr_p[1], const_cast<char*>("ON OCAMTEST"));
    // The mode is written only on entry, so a change made elsewhere during the hold is not
    // overwritten.
    if (objw->reg1 == 0) {
      GameGbl.cam.mode = CAM_MODE_HANDY;
      objw->reg1 = hero_addr;
    }
  } else if (objw->reg1 != 0 && objw->reg1 == hero_addr) {
    CamRelease(120.0f);
    objw->reg1 = 0;
  }
}

void ObjDraw(OBJWORK* objw) {
  float& y = objw->rot[1];
  y += kSpin;
  if (y > kPi) y -= k2Pi;
  if (y < -kPi) y += k2Pi;
  FVECTOR p0 = {0.0f, 0.0f, 0.0f, 1.0f};
  FVECTOR p1 = {-32.0f, -64.0f, 0.0f, 1.0f};
  FVECTOR p2 = {32.0f, -64.0f, 0.0f, 1.0f};
  int rgba[4] = {128, 32, 255, 127};
  _rvDrawTTriangle(p0, p1, p2, objw->posi, objw->rot, rgba);
}

}  // namespace

void rvSetOCamTest() {
  OBJWORK* const hero = GameGbl.pirwen;
  OBJWORK* const o = SearchOBJWORK(SysGbl.objwork, SysGbl.n_objw);
  if (o == nullptr || hero == nullptr) return;
  o->stat0 = 1;
  o->stat1 = 3;
  o->rtw = hero->rtw;
  MichiPosi(&o->rtw, o->posi);
}

void rvOCamTest(OBJWORK* objw) {
  if (objw->bun0 < 0 || objw->bun0 > 1) return;
  kSteps[objw->bun0](objw);
}
