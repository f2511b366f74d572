// The hero object and its own record.
#pragma once

#include "world/objwork.h"

// gimm_flag bits the frame and the attract demo use.
enum : u32 {
  PIR_GIMM_REVERSE = 0x800,   // upside down
  PIR_GIMM_EXINPUT = 0x1000,  // keys from ex_lvl and ex_trg instead of the pad
};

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

void ObjPir(OBJWORK* objw);
// Puts the hero into the mode already in its bun1, facing imuki.
void InitPirwen(_objwork* objw, int imuki);
// The hero's model translation and rotation (w 1), route work, route
// number, michinori and floor contact.
void rv_ptget_pirwen(FVECTOR* pos, FVECTOR* rot, RT_WRK* rtw, s16* rtno, s32* mcn, s32* yuka);
