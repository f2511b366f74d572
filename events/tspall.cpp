#include "events/tspall.h"

#include <cmath>
#include <cstdio>

#include "events/tspfade.h"
#include "events/tspflag.h"
#include "platform/graph/libgraph.h"
#include "stage/ugzako.h"
#include "system/gamework.h"
#include "system/memory.h"
#include "system/ppt.h"
#include "system/stagedata.h"

s16 tspt_flag;
s16 tspt_scene;
s16 tspt_view;
s16 tspt_th;
s16 tspt_wq;
s16 tspt_deb;
u32 tspt_addr = 0xffffffffu;
u32 tspt_send;
u32 tsptm_addr = 0xffffffffu;
u32 tspt_pack = 0xffffffffu;
u32 tspt_pack_size;
s16 tspt_stnk;
u32 tspt_call = 0xffffffffu;
s32 tspt_mini;
u32 tspt_mini_addr = 0xffffffffu;
u32 tspt_mini_size;

TS_PSYS ppsys;
PCAMS ppcam;
TSPMOJI ppmes;
TSPMWAKU ppwaku;
FMATRIX ppcmtx;

namespace {

constexpr u32 kNone = 0xffffffffu;
constexpr int kSkipFrames = 80;
constexpr int kSkipWait = 64;
constexpr u16 kPadStart = 0x800;

bool is_none(u32 a) { return a == kNone || a == 0; }

// Entry i of the container at addr and where it ends: the container's bytes
// are `size`, or when that is not known everything up to the end of main
// memory. Null when the entry is not there.
u32* fhm_entry(u32 addr, u32 size, int i, u32* end) {
  if (is_none(addr)) return nullptr;
  if (size == 0) size = addr < MAIN_BUFF_END ? MAIN_BUFF_END - addr : 0;
  u32 esize = 0;
  u32* e = GetFHMEntry(ee_ptr<u32>(addr), size, i, &esize);
  if (e != nullptr) *end = ee_addr(e) + esize;
  return e;
}

void pt_set_skip(TS_PSYS* ps) {
  ps->flag |= PSYS_SKIP;
  ps->skipcnt = kSkipFrames;
  if (ps->sys.hObj) ts_pomel_motionPause(ps->sys.hObj, 1);
  if (TS_CALL* pool = ts_pcall_pool(ps)) {
    for (int i = 0; i < PT_CALL_POOL; ++i)
      if (pool[i].flag != 0 && pool[i].hObj) ts_pomel_motionPause(pool[i].hObj, 1);
  }
  yPptReset();
  ts_ptbgm_end(ps, 0);
}

void ts_pt_skipcheck() {
  if (GameGbl.kpd[0].trg & kPadStart) pt_set_skip(&ppsys);
}

float wrap(float a, float half) {
  // Far-off values are brought near first, so that the stepping ends.
  if (std::fabs(a) > half * 64.0f) a = std::fmod(a, half * 2.0f);
  while (a > half) a -= half * 2.0f;
  while (a < -half) a += half * 2.0f;
  return a;
}

}  // namespace

void ts_pt_set(s16 flag, s16 scene, s16 view, s16 th) {
  tspt_flag = flag;
  tspt_scene = scene;
  tspt_view = view;
  tspt_th = th;
}

void ts_pt_fclear() {
  ts_pt_set(0, 0, 0, 0);
  tspt_wq = 0;
  tspt_addr = kNone;
}

int ts_pt_check() { return (tspt_flag & (TSPT_AREA | TSPT_GAME | TSPT_SKIPEND)) != 0 ? 1 : 0; }

s16 ts_ptmir_check() { return ppsys.mircnt; }

void ts_ptmir_draw() { ts_ptmir_drawMain(&ppsys); }

int ts_start_gpt(int n, s16 mode) {
  if (is_none(tspt_pack) || n < 0) return 0;
  u32* pack = ee_ptr<u32>(tspt_pack);
  if (static_cast<u32>(n) + 1 >= pack[0]) return 0;
  u32 end = 0, font_end = 0;
  u32* script = fhm_entry(tspt_pack, tspt_pack_size, n, &end);
  u32* font = fhm_entry(tspt_pack, tspt_pack_size, n + 1, &font_end);
  if (script == nullptr || font == nullptr) {
    std::printf("puppet pack %x: entry %d lies outside it\n", tspt_pack, script ? n + 1 : n);
    return 0;
  }
  tspt_addr = ee_addr(script);
  tspt_send = end;
  ppmes.font = ee_addr(font);
  tsptm_addr = kNone;
  GameGbl.cam.mode = CAM_MODE_HANDY;
  if (mode == TSPT_GAME) {
    ts_pt_set(TSPT_GAME, static_cast<s16>(n / 2), 0, 0);
    std::printf("game puppet %d %x %x %x\n", n, tspt_addr, ppmes.font, tspt_pack);
    UgBalloonDie();
  } else {
    std::printf("Alone puppet %d %x %x %x\n", n, tspt_addr, ppmes.font, tspt_pack);
  }
  ts_pall_init();
  return 1;
}

int ts_start_ptmini(int i, void* script) {
  tspt_addr = ee_addr(script);
  // The script lies inside entry i of the mini table, after its trigger
  // record; a script elsewhere gets no room and stops at its first read.
  u32 end = 0;
  const u32* entry = fhm_entry(tspt_mini_addr, tspt_mini_size, i, &end);
  tspt_send = entry != nullptr && tspt_addr >= ee_addr(entry) && tspt_addr < end ? end : tspt_addr;
  ppmes.font = kNone;
  tsptm_addr = kNone;
  std::printf("Mini puppet %d %x\n", i, tspt_addr);
  ts_pt_set(TSPT_MINI, static_cast<s16>(i), 0, 0);
  ts_pall_init();
  return 1;
}

void ts_pt_LoadPack() {
  ppmes.font = kNone;
  tspt_addr = kNone;
  if (is_none(tspt_pack)) return;
  const int n = 2 * tspt_scene;
  if (n < 0 || static_cast<u32>(n) >= ee_ptr<u32>(tspt_pack)[0]) return;
  u32 end = 0, font_end = 0;
  u32* script = fhm_entry(tspt_pack, tspt_pack_size, n, &end);
  u32* font = fhm_entry(tspt_pack, tspt_pack_size, n + 1, &font_end);
  if (script == nullptr || font == nullptr) return;
  tspt_addr = ee_addr(script);
  tspt_send = end;
  ppmes.font = ee_addr(font);
}

void ts_pall_init() {
  if (tspt_flag == 0) return;
  ts_pflag_onS();
  sceVu0UnitMatrix(ppcmtx);
  ts_psys_init(&ppsys, ee_ptr<void>(tspt_addr), &ppcam, tsptm_addr, &ppmes, &ppwaku);
  if (!is_none(tspt_addr)) ppsys.scrend = tspt_send;
  ts_pcam_init(&GameGbl.cam.posi, &GameGbl.cam.ang, GameGbl.cam.scr_z);
  ts_pmes_init(&ppmes);
  if (tspt_flag != TSPT_MINI) {
    yPptReset();
    tspt_stnk = kSkipWait;
  } else {
    tspt_stnk = 0;
  }
}

int ts_pall_work() {
  if (tspt_flag == 0) return 0;
  TS_PSYS* ps = &ppsys;
  const bool mini = tspt_flag == TSPT_MINI;
  if (ps->flag & PSYS_SKIP) {
    if (ps->skipcnt == 0) pt_set_exit(ps, 10);
  } else {
    if (ppmes.flag & 0x40000) {
      ppmes.flag &= ~0x40000;
      ppmes.stop = 0;
    }
    ts_pcam_work_mae();
    ts_psys_work(ps);
    ts_pcam_work();
    if (!mini) {
      ts_pmes_work(&ppmes);
      if (ppmes.flag & 0x10000) {
        ppmes.flag &= ~0x10000;
        ts_ptvoice_stop(ps);
      }
      if (!(ppmes.flag & 0x4000)) ps->flag &= ~PSYS_LIPS;
      if (ppmes.flag & 0x200) {
        ppmes.flag &= ~0x200;
        ts_ptvoice_call(ps, &ppmes);
      }
    }
  }
  bool check = true;
  if (tspt_stnk != 0) {
    tspt_stnk -= 1;
    check = tspt_stnk == 0;
  }
  if (check && !(ps->flag & (PSYS_SKIP | PSYS_EXIT | PSYS_NOSKIP)) && !mini) ts_pt_skipcheck();
  return (ps->flag & PSYS_EXIT) ? ts_psys_exit(ps) : 0;
}

void ts_pall_draw() { ts_psys_motdraw(&ppsys, GameGbl.pause_flag); }

void ts_pall_aftdraw() {
  sceGsSyncPath(0, 0);
  if (tspt_flag != TSPT_SKIPEND) {
    const bool mini = tspt_flag == TSPT_MINI;
    if (ppsys.mesp && !mini) ts_mesp_draw(ppsys.mesp, &ppmes);
    ts_pfade_draw(&ppsys.fade);
    if (!mini) ts_pmes_draw(&ppmes);
  }
  ts_pt_skipdraw(&ppsys);
}

void ts_ptcall_getbuff() {
  tspt_call = getBuff(1, PT_CALL_POOL * static_cast<int>(sizeof(TS_CALL)), const_cast<char*>("ps_call"), nullptr);
}

void tsPtMini_init() { tspt_mini = 0; }

namespace {

// The stage as two decimal digits and, unless stage_only, the area as two
// lower-case hex digits.
void stage_digits(char* out, size_t n, bool stage_only) {
  const int v = GameGbl.vision;
  if (stage_only) {
    std::snprintf(out, n, "%d%d", (v / 2560) % 10, (v >> 8) % 10);
  } else {
    std::snprintf(out, n, "%d%d%x%x", (v / 2560) % 10, (v >> 8) % 10, (v >> 4) & 15, v & 15);
  }
}

u32 host_load(const char* name, int* size) {
  int got = -1;
  const u32 a = getBuff(0, 0, const_cast<char*>(name), &got);
  if (a == kNone || got < 0) return kNone;
  if (size) *size = got;
  return a;
}

}  // namespace

void tsPtDataLoad() {
  if (tspt_flag == 0) return;
  char ss[8], ssaa[8], name[96];
  stage_digits(ss, sizeof ss, true);
  stage_digits(ssaa, sizeof ssaa, false);
  const int x = tspt_scene & 15;
  int size = 0;
  std::snprintf(name, sizeof name, "host0:./dat/st%s/v%ss%x.bin", ss, ssaa, x);
  tspt_addr = host_load(name, &size);
  if (tspt_addr == kNone) {
    tspt_flag = 0;
  } else {
    tspt_send = tspt_addr + static_cast<u32>(size);
  }
  std::snprintf(name, sizeof name, "host0:./dat/st%s/v%ss%x.fhm", ss, ssaa, x);
  tsptm_addr = host_load(name, nullptr);
  ppmes.font = host_load("host0:./dat/common/pfntus.gms", nullptr);
  ppwaku.gms = host_load("host0:./dat/common/waku11.gms", nullptr);
}

void tsPtMiniDataLoad(char* base) {
  char ssaa[8], name[160];
  stage_digits(ssaa, sizeof ssaa, false);
  std::snprintf(name, sizeof name, "%s/pts%s.bin", base, ssaa);
  int size = 0;
  tspt_mini_addr = host_load(name, &size);
  tspt_mini_size = tspt_mini_addr == kNone ? 0 : static_cast<u32>(size);
}

void tsGameInPtDataLoad() {}

float ts_pall_atan2(float y, float x) {
  if (x == 0.0f) return y >= 0.0f ? 1.570796f : -1.570796f;
  return std::atan2(y, x);
}

float ts_pall_rotpai(float a) { return wrap(a, 3.141592f); }

void ts_pall_rotpaiV(FVECTOR* v) {
  for (int i = 0; i < 3; ++i) (*v)[i] = ts_pall_rotpai((*v)[i]);
}

float ts_pall_rot180(float a) { return wrap(a, 180.0f); }

void ts_pall_rot180V(FVECTOR* v) {
  for (int i = 0; i < 3; ++i) (*v)[i] = ts_pall_rot180((*v)[i]);
}

void ts_pall_limitV(FVECTOR* v, float hi, float lo) {
  for (int i = 0; i < 3; ++i) {
    if ((*v)[i] > hi) (*v)[i] = hi;
    if ((*v)[i] < lo) (*v)[i] = lo;
  }
}
