// The hero's action steps: what ends each action and what follows it, the
// gravity step with the flutter, and the route switch of the foot check.
#pragma once

#include "world/objpir0.h"

// Gravity per frame, and the vertical speeds a super jump ends with.
constexpr float PIR_GRAVITY = 0.5110887f;  // 0x3F02D6B6
constexpr float PIR_JUMP_SPEED = -9.75f;
constexpr float PIR_BOOST_SPEED = -18.525f;
// sjump_flag while no super jump runs.
constexpr float PIR_SJUMP_PARKED = 28672.0f;

void Hero_Taiki_Sub(_objwork* objw, HERO_WORK* herow);     // 11 idle
void Hero_Run_Sub(_objwork* objw, HERO_WORK* herow);       // 1, 22 run
void Hero_Jump_Sub2(_objwork* objw, HERO_WORK* herow);     // 2 airborne
void Hero_Chaku_Sub(_objwork* objw, HERO_WORK* herow);     // 3 landing
void Hero_Shot_Sub(_objwork* objw, HERO_WORK* herow);      // 6 standing shot
void Hero_Shot2_Sub(_objwork* objw, HERO_WORK* herow);     // 7 shot in the air
void Hero_TShot_Sub(_objwork* objw, HERO_WORK* herow);     // 8 standing throw
void Hero_TShot2_Sub(_objwork* objw, HERO_WORK* herow);    // 9 throw in the air
void Hero_TShot3_Sub(_objwork* objw, HERO_WORK* herow);    // 18 running throw
void Hero_Yarare_Sub(_objwork* objw, HERO_WORK* herow);    // 10 damage
void Hero_Fuwafuwa_Sub(_objwork* objw, HERO_WORK* herow);  // 19 float
void Hero_SJump_Sub(_objwork* objw, HERO_WORK* herow);     // 27 super jump
// Gravity of every airborne action but 14, 28 and 31; the flutter in 20, 21.
void Hero_Jump_Sub(_objwork* objw, HERO_WORK* herow);
void Hero_Todomari_Sub(_objwork* objw, HERO_WORK* herow);
// The flutter's lift: while jump is held and count is under late_end, spd.y
// loses `early` a frame until early_end and `late` after; released, the
// flutter (20) falls back to the jump (2). Carrying, the action is 15.
void HeroFlutterLift(_objwork* objw, HERO_WORK* herow, float early, float late, int early_end, int late_end);
// Knock-back on the ground, door and gate steps.
void Hero_Hajikare_Sub(_objwork* objw, HERO_WORK* herow);
void Hero_DoorJump_Sub(_objwork* objw, HERO_WORK* herow);
void Hero_DoorStop_Sub(_objwork* objw, HERO_WORK* herow);
void Hero_GateInWalk_Sub(_objwork* objw, HERO_WORK* herow);
void Hero_GateOutWalk_Sub(_objwork* objw, HERO_WORK* herow);
void Hero_FireSi_Sub(_objwork* objw, HERO_WORK* herow);
// Moves the hero onto the route of a floor the foot check met: yflag 2 an
// area route, 3 a gimmick's. 1 when it moved onto an area route, else 0.
int HeroRootChangeSub(_objwork* objw, float* hitposi, int yflag);
