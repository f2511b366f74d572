/*
 * Carries a miss of the hero from its first frame to the restart, keyed on the hero's action
 * number and on count, which the entry functions set to zero. An entry puts the hero in action 12
 * or 34, saves the restart point and starts the wipe. The step of that action then reads count to
 * decide when to take a life and when to call Init_Restart. rvPirMissMain reads the same action
 * and count to draw the hero over the frame. Nothing here advances count.
 */
#include "world/pirmiss.h"

#include <cstdio>

#include "render/filter.h"
#include "render/gsenv.h"
#include "render/outline.h"
#include "render/screnv.h"
#include "render/sfxsys.h"
#include "render/wipe.h"
#include "stage/ugrestart.h"
#include "system/debugtext.h"
#include "system/gamesound.h"
#include "system/gamework.h"
#include "world/camera.h"
#include "world/pirmodel.h"

namespace {

// Actions of a miss.
constexpr s16 kActDead = 12;
constexpr s16 kActLifeLost = 34;
// The frame of a miss from which the screen is black, and the next one, on
// which the life is removed.
constexpr s32 kBlackFrom = 60;
constexpr s32 kLifeFrame = 61;
constexpr u32 kPitFloor = 0xff0000;

// With this bit off, Hero_Dead_Sub only prints its counter, so action 12 takes no life and does
// not restart. Action 34 still does both, and loses just its opening filter and the black fill.
bool restart_on() { return (rvDG.opflag & 0x2) != 0; }

// Callers test bun0 first, because a second call would put count back to 0 and hold off the life
// frame and the restart.
void miss_start(OBJWORK* objw, HERO_WORK* herow, s16 action) {
  herow->mispd = herow->mispd_buf = herow->michispd = 0;
  herow->count = herow->tenmetu = 0;
  herow->da_muteki = 0x1000;
  objw->bun0 = action;
  rvSetReStartParam();
}

void print(short x, short y, const char* format, int value = 0) {
  UgPrint(1, x, y, scr_p[1], const_cast<char*>(format), value);
}

// The pad a hero record names, kept within the game state's two.
int pad_of(const HERO_WORK* herow) { return herow->con == 1 ? 1 : 0; }

}  // namespace

void rvSetReStartParam() {
  GameGbl.Re_st_rtn = UgReStartPirRouteNo();
  GameGbl.Re_st_mcn = UgReStartPirMichinori();
  GameGbl.Re_st_height = UgReStartPirYposition();
  GameGbl.Re_st_pirmode = UgPirMode();
  GameGbl.Re_st_muki = UgReStartPirDir();
  GameGbl.Re_st_vision = UgReStartVision();
}

void rvPirNoLife(OBJWORK* objw, HERO_WORK* herow) {
  if (objw->bun0 == kActLifeLost) return;
  miss_start(objw, herow, kActLifeLost);
  yPirwenDead(GameGbl.Re_st_vision, 60, DEAD_DAMAGE);
  if (restart_on()) rvSetFilterObj(3, 60, 1);
}

void rvPirPhCode01(OBJWORK* objw, HERO_WORK* herow) {
  // This comes before the early return so that it also acts on repeated calls: the fall goes on
  // until frame 60 and is then held.
  if (herow->count >= kBlackFrom) objw->spd[1] = 0.0f;
  if (objw->bun0 == kActDead) return;
  miss_start(objw, herow, kActDead);
  std::printf("yPirwenDead\n");
  yPirwenDead(GameGbl.Re_st_vision, 120, DEAD_FALL);
}

void rvPirPhCode03(OBJWORK* objw, HERO_WORK* herow) {
  if (herow->count >= kBlackFrom) objw->spd[1] = 0.0f;
  if (objw->bun0 == kActDead) return;
  miss_start(objw, herow, kActDead);
  // A value of 2 means the drowning wipe has already been started, so only the action is set
  // again. Hero_Dead_Sub reads the same value to choose its drowning branch.
  if (herow->yarare_bun == 2) return;
  yPirwenDead(GameGbl.Re_st_vision, 120, DEAD_DROWN);
  herow->yarare_bun = 2;
  if (restart_on()) rvSetFilterObj(3, 60, 1);
}

void Hero_Dead_Sub(OBJWORK* objw, HERO_WORK* herow) {
  if (restart_on()) {
    const int con = pad_of(herow);
    if (herow->yarare_bun == 2) {
      objw->spd[1] *= 0.5f;
      print(2, 16, "SUI SI");
      GameGbl.cam.mode = CAM_MODE_HANDY;
    } else if (herow->f_phcode == kPitFloor) {
      print(15, 20, "RAKKA MISS!!");
    }
    if (GameGbl.pirLife[con] > 0) GameGbl.pirLife[con] -= 1;
    // The test is for equality, so later frames of the same miss take no further life.
    if (herow->count == kLifeFrame) {
      GameGbl.pirZanki[con] -= 1;
      rvSetFilterObj(3, 60, 0);
    }
    if (herow->count >= 120) Init_Restart();
  }
  print(2, 17, "DEAD = %d", herow->count);
}

int rvLifeLostBlackOut(const OBJWORK* objw) { return objw->bun1 >= 2 && objw->bun1 <= 4 ? 110 : 160; }

void Hero_LifeLost_Sub(OBJWORK* objw, HERO_WORK* herow) {
  GameGbl.non_pause_flag = 1;
  const int black = rvLifeLostBlackOut(objw);
  if (herow->count == kLifeFrame) {
    // The hero lets go; the enemy keeps its slot, and its own step ends
    // it. Freeing the slot here would let the filter below take it while
    // mochifuku still names it.
    if (_objwork* held = herow->mochifuku.get()) {
      objw->reg0 &= ~PIR_R0_HOLD;
      held->stat = 0;
    }
    GameGbl.pirZanki[pad_of(herow)] -= 1;
    herow->da_muteki = 80;
    rvSetFilterObj(3, black, 0);
  }
  // The restart comes 60 frames after the black-out length: at 170 in the slides and at 220
  // otherwise.
  if (herow->count >= black + 60) Init_Restart();
}

void rvPirMissMain() {
  OBJWORK* hero = GameGbl.pirwen.get();
  if (!hero || (hero->bun0 != kActDead && hero->bun0 != kActLifeLost)) return;
  auto* herow = static_cast<HERO_WORK*>(hero->Work.get());
  if (!herow) return;
  if (restart_on() && herow->count >= kBlackFrom) {
    rvGsSetNormalFZ2();
    sceGsDBuffDc& db = GameGbl.db;
    // The pair is ordered by the parity of the next frame: with fr at 4, fr + 1 is odd and draw11
    // goes first.
    sceGsDrawEnv1* env0 = ((GameGbl.fr + 1) & 1) ? &db.draw11 : &db.draw01;
    sceGsDrawEnv1* env1 = ((GameGbl.fr + 1) & 1) ? &db.draw01 : &db.draw11;
    rvDrawBlackIn(env0, env1, 1.0f);
    GameGbl.flag |= 0x1 | 0x2;
  }
  rvGsSetEffectFZ2();
  rvWipeEffBClear();
  rvGsSetNormalFZ2();
  Vu0ProgTrans();
  OutLineEnvInit(static_cast<u_int>(GameGbl.fr), static_cast<u_int>(GameGbl.inter));
  sceVu0CopyMatrix(Scr.WvMtx, GameGbl.wvm);
  sceVu0CopyMatrix(Scr.VsMtx, GameGbl.vsm);
  sceVu0CopyMatrix(Scr.WsMtx, GameGbl.wsm);
  switch (hero->bun1) {
    case 1:
      DrawSfxPirwen(hero);
      break;
    case 2:
      DrawSfxPirwen_SS(hero);
      break;
    case 3:
    case 4:
      DrawSfxPirwen_BH(hero);
      break;
    default:
      break;
  }
}
