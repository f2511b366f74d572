// The hero object and its own record.
#pragma once

#include "world/objfunc.h"
#include "world/objwork.h"

// gimm_flag bits.
enum : u32 {
  PIR_GIMM_HIDDEN = 0x1,   // inside a gimmick: only the shrink and grow steps run
  PIR_GIMM_BOOST = 0x4,    // a super jump ends in a boosted jump
  PIR_GIMM_BOOSTED = 0x8,  // a boosted jump is rising
  PIR_GIMM_SHRINK = 0x10,  // begin shrinking
  PIR_GIMM_GROW = 0x20,    // begin growing
  PIR_GIMM_SHRINKING = 0x40,
  PIR_GIMM_GROWING = 0x80,
  PIR_GIMM_BOUNCED = 0x100,    // a bounce happened: its voice and sound
  PIR_GIMM_WINDSLIDE = 0x200,  // riding a wind-slider zone since an earlier frame
  PIR_GIMM_GHOSTJUMP = 0x400,  // the support ghost's jump is rising
  PIR_GIMM_REVERSE = 0x800,    // upside down
  PIR_GIMM_EXINPUT = 0x1000,   // keys from ex_lvl and ex_trg instead of the pad
  PIR_GIMM_NOSHOT = 0x2000,    // no shot and no throw
};

// Bits of the hero object's reg0.
enum : s32 {
  PIR_R0_HOLD = 0x1,         // holds a captured enemy (mochifuku)
  PIR_R0_HOLD_FREEZE = 0x2,  // with PIR_R0_HOLD: no route speed and no map wall check
  PIR_R0_SJ_END = 0x4,       // ends a super jump at once
  PIR_R0_NO_SJ = 0x8,        // no super jump
  PIR_R0_HOLD_STOP = 0x10,   // with PIR_R0_HOLD: the pad asks for no route speed
  PIR_R0_SJ_ASK = 0x20,      // a super jump as if jump were pressed
  PIR_R0_SJ_FORCE = 0x40,    // a super jump this frame
  PIR_R0_AIR = 0x100,        // airborne even with no vertical speed
  PIR_R0_GIMROUTE = 0x200,   // the route is carried by the gimmick okuyuka
};

// spflag bits; PIR_SP_BOUNCE and 0x8 last one frame.
enum : s32 {
  PIR_SP_CARRIED = 0x1,    // action 14
  PIR_SP_FLOAT = 0x2,      // cleared by the float action
  PIR_SP_BOUNCE = 0x4,     // a bounce floor is under the hero
  PIR_SP_HIGHJUMP = 0x10,  // a high jump is rising
  PIR_SP_FULL = 0x40,      // running at the pad speed or faster
  PIR_SP_IDLE = 0x80,      // the pad asked for no route speed on the last ground frame
};
constexpr s32 PIR_SP2_FLUTTERED = 0x1;  // spflag2: the flutter of this jump is used

// Buttons: triangle or cross jumps, circle or square shoots or throws.
constexpr s32 PIR_KEY_JUMP = 0x50;
constexpr s32 PIR_KEY_SHOT = 0xA0;

// The hero's route speeds, 20.12 per frame.
constexpr s32 PIR_PAD_SPEED = 0x3400;

// The hero's record on its object's Work. Route speeds and distances are
// 20.12 fixed point; times are frames.
struct HERO_WORK {
  RT_WRK rtw;  // spare route position
  EEFunc<void(HERO_WORK*)> Main;
  s32 miexspd;
  s32 tumspd;
  s32 gimspd;
  u32 bun_buf;
  u32 Muki;
  u32 buki_muki;
  u32 timer;
  u32 timer2;
  s32 yarare_bun;
  s32 tenmetu;
  u32 Muki_buf;
  u32 door_muki;
  s32 total_rakka_time;
  s32 count;
  s32 muki2;
  s32 michinori;
  s32 michispd;
  s32 mispd_buf;
  s32 mispd;
  s32 spflag;
  s32 spflag2;
  s32 da_muteki;
  s32 noyukatime;
  EEPtr<_objwork> mochifuku;
  float saka;
  float yarare_yposi;
  u32 f_phcode;
  s32 lvl;
  s32 trg;
  s32 ex_lvl, ex_trg;
  float sjump_flag;
  float sjump_yspd;
  float tenjo_hosei;
  s32 retflag, kage_flag;
  float jumpspd_limit;
  s32 left_move, right_move, up_move, down_move;
  u32 gimm_flag;
  EEPtr<_objwork> norigimm;
  EEPtr<_objwork> movebox;
  s32 yuka_hit;
  s32 yuka_hit_old;
  s32 ottoto;
  s32 rakka_flag;
  EEPtr<_objwork> okuyuka;
  s32 con;
  s32 b_action, b_act_time;
  FVECTOR Scale;
  s32 se_id, se_id2, se_id3, se_id4, se_id5, se_id6, se_id7, se_id8;
  s32 dai_se_cnt;
  s32 jyouge;
  float motcnt;
  s32 b_act_rflag;
  float b_act_rot;
  s32 kasokuLvL;
  float kasokuTime, kasokuMTime;
  float center_time;
  FVECTOR slant;
};
static_assert(sizeof(HERO_WORK) % 16 == 0);

// One action step of Hero_Kodo.
typedef void (*HEROFUNC)(_objwork* objw, HERO_WORK* herow);

// Developer switch: at 1 the hero's normal mode stops after reading the pad.
extern int DebTestOn;

namespace objpir0 {
// The hero's modes by bun1: set-up, on foot, side, behind and pipe slides.
constexpr int PIR_MODES = 5;
extern const OBJJFUNC ObjFuncTbl[PIR_MODES];
void ObjInit(_objwork* objw);
// The normal mode, one frame.
void ObjMain(_objwork* objw);
}  // namespace objpir0

// The hero's type step: the mode of its bun1.
void ObjPir(OBJWORK* objw);
// Puts the hero into the mode already in its bun1, facing imuki.
void InitPirwen(_objwork* objw, int imuki);
void InitDamageJump(_objwork* objw, HERO_WORK* herow);
// The shrink and grow steps of a hero hidden in a gimmick (every mode).
void PirShrinkAndGrow(_objwork* objw, HERO_WORK* herow);
// After a lost life: the restart point, or the end screen with no lives.
void Init_Restart();
// Injected input for event scripts and the attract demo; con is not used.
void SetPirwenPadData(int lvl, int trg, int con);
// For event scripts: a vertical speed, with the jump sound (flag 1) or the
// super jump's (flag 2); returns 2.
int PtPirwenJump(int flag, float spd);
// Puts the hero on route rtn at whole-unit distance rtcnt; muki goes into
// door_muki and buki_muki. The Y form sets only x and z from the route.
void SetRtwPirwen(int rtn, int rtcnt, int muki);
void SetRtwPirwenY(int rtn, int rtcnt, int muki, float height);
// Debug: the start of the next route.
void rvRouteJump(_objwork* objw);
// The normal mode's draw and mirror callbacks.
void DrawPirwen(_objwork* objw);
void DrawPirMir(_objwork* objw);
// The hero's model translation and rotation (w 1), route work, route
// number, michinori and floor contact.
void rv_ptget_pirwen(FVECTOR* pos, FVECTOR* rot, RT_WRK* rtw, s16* rtno, s32* mcn, s32* yuka);
