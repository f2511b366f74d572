#include "events/tsevent.h"

#include <cmath>
#include <cstring>

s16 tspt_deb;
s16 ts_corvyoff;
s16 tspt_flag;
s16 tspt_wq;
u32 ptflag_ar[4];
u32 ptflag_st[4];
u32 ptflag_buff[4];
TSPMWAKU ppwaku = {0xffffffffu};

namespace {

u32 ptflag_theater[4];

}  // namespace

void ts_cold_start() {
  ts_pflag_init();
  ts_pt_fclear();
  tspt_deb = 0;
  ts_corvyoff = 0;
}

int ts_pt_check() { return (tspt_flag & 11) != 0 ? 1 : 0; }

void ts_pflag_init() {
  std::memset(ptflag_buff, 0, sizeof ptflag_buff);
  std::memset(ptflag_theater, 0, sizeof ptflag_theater);
  ts_pflag_initSt();
}

void ts_pflag_initSt() {
  std::memset(ptflag_st, 0, sizeof ptflag_st);
  ts_pflag_initAr();
}

void ts_pflag_initAr() { std::memset(ptflag_ar, 0, sizeof ptflag_ar); }

void ts_pflag_EndCopy(u32* from, u32* to) {
  for (int i = 0; i < 4; ++i) to[i] |= from[i];
}

// Pending: the scene, view and theater words and the script address.
void ts_pt_fclear() {
  tspt_flag = 0;
  tspt_wq = 0;
}

// Pending: the mini-scene state, the script threads, the map object
// controllers and the scene's screen fade.
void tsPtMini_init() {}
void ts_ptcall_getbuff() {}
void ts_init_obcon() {}
void ts_pfade_sinit() { ts_corvyoff = 0; }
float ts_pall_atan2(float y, float x) {
  if (x == 0.0f) return y >= 0.0f ? 1.570796f : -1.570796f;
  return std::atan2(y, x);
}
