#include "frontend/lmstage.h"

#include <cstdio>

#include "frontend/lmgimplace.h"
#include "frontend/lmjob.h"
#include "frontend/lmkumo.h"
#include "frontend/lmmain.h"
#include "frontend/lmmenu.h"
#include "platform/graph/libgraph.h"
#include "platform/kernel/kernel.h"
#include "render/packet.h"
#include "system/gamework.h"
#include "system/stagedata.h"

LM_MC_INFO lmMcInfo;
LM_MC_INFO* mci;
kPadDATA* kpd0;
kPadDATA* kpd1;

// Entries PF_SELTITLE_GMS, PF_SELLOGO_GMS, PF_KUMO1_GMS, PF_KUMO2_GMS of
// the boot stage and the save stage; PF_SELMAP_GMS and the clouds of the
// world map; the house's PF_SELMOME_GMS with the title picture and the
// clouds that its way back to the title draws.
const int lmPack0_title[] = {0, 1, 2, 3, -1};
const int lmPack0_wmap[] = {0, 2, 3, -1};
const int lmPack0_zezora[] = {0, 2, 3, 4, -1};

namespace {

// The name font's number, then the name's codes and the end mark.
constexpr u16 kDefaultName[10] = {FONT_JN, 0x5A, 0x7D, 0x6B, 0x53, 0, 0, 0, 0, 0};

constexpr s32 kFlagNoMap = 1, kFlagNoMapNoObjects = 3;

// What an area of the front-end stages starts with.
struct AreaStart {
  int first, last;  // area codes
  int fade;         // lmTD_Init_Fade
  s32 flag;         // ORed into GameGbl.flag
  int wm_job, td_job;
  s32 after_puppet;  // after_puppet_dst, 0 unchanged
};

constexpr int kByHouseMode = -2;

constexpr AreaStart kAreaStarts[] = {
    {0x1E00, 0x1E00, 1, kFlagNoMap, WM_JOB_IDLE, TD_JOB_1ST_LOGO, 0},
    {0x1E01, 0x1E01, -1, 0, WM_JOB_IDLE, TD_JOB_PUP_WAIT, 0x1E02},
    {0x1E02, 0x1E02, 1, kFlagNoMap, WM_JOB_IDLE, TD_JOB_TTL_MENU, 0},
    {0x1F00, 0x1F00, 1, kFlagNoMapNoObjects, WM_JOB_IDLE, TD_JOB_FIL_SAVEDATASEL, 0},
    {0x2000, 0x2000, 1, kFlagNoMap, WM_JOB_VISIONOVER, TD_JOB_GAM_VISIONOVER, 0},
    {0x2200, 0x2200, 1, kFlagNoMapNoObjects, WM_JOB_IDLE, TD_JOB_WMP_ENTER, 0},
    {0x2201, 0x2201, 1, kFlagNoMap, WM_JOB_STATUS, TD_JOB_WMP_STATUS, 0},
    {0x2202, 0x2206, 1, 0, WM_JOB_MAIN, TD_JOB_WMP_MAIN, 0},
    {0x2300, 0x2300, -1, 0, WM_JOB_IDLE, TD_JOB_PUP_WAIT, 0x2301},
    {0x2301, 0x2301, 1, 0, WM_JOB_MOMTOP, kByHouseMode, 0},
};
constexpr AreaStart kOtherArea = {0, 0, -1, 0, WM_JOB_IDLE, TD_JOB_IDLE, 0};

const AreaStart& area_start(int vision) {
  for (const AreaStart& a : kAreaStarts) {
    if (vision >= a.first && vision <= a.last) return a;
  }
  return kOtherArea;
}

int house_job() {
  switch (zezora_mode) {
    case MOM_MODE_NORMAL:
      return TD_JOB_MOM_TOP;
    case MOM_MODE_VEDIV:
      return TD_JOB_MOM_VEDIV;
    default:
      return TD_JOB_MOM_PUPPETGROUP;
  }
}

// Uploads entry e of the stage's 2D pack; an entry the pack does not hold
// is skipped with a console line.
void upload_entry(u32* pack, u32 size, int e) {
  u32 gms_size = 0;
  u32* gms = GetFHMEntry(pack, size, e, &gms_size);
  if (gms == nullptr || gms_size < 16 || FHMIsEmpty(gms) || (ee_addr(gms) & 15) != 0) {
    std::printf("lmStageInit0: the 2D pack has no picture chain in entry %d\n", e);
    return;
  }
  rvLoadGms(gms);
  sceGsSyncPath(0, 0);
}

}  // namespace

void lmStageInit0() {
  lmLoadCommonGms();
  const int stage = lm_Get_StageNo();
  if (stage >= 0) {
    const int* list = stage == 34 ? lmPack0_wmap : stage == 30 || stage == 31 ? lmPack0_title : lmPack0_zezora;
    u32 size = 0;
    if (u32* pack = yGetDataEntry(DATA_LUMEK, &size)) {
      for (const int* e = list; *e >= 0; ++e) upload_entry(pack, size, *e);
    }
  }
  FlushCache(0);
}

void lmStageInit1() {
  lm_Init_McInfo(&lmMcInfo);
  mci = &lmMcInfo;
  kpd0 = &GameGbl.kpd[0];
  kpd1 = &GameGbl.kpd[1];
  lmWM_Init_All();
  lmTD_Init_All();
  KumoInit();
  const int stage = lm_Get_StageNo();
  if (stage < 0) return;
  // Back in the house in a rematch or theater mode, the menus keep their
  // places.
  if (!(stage == 35 && zezora_mode != MOM_MODE_NORMAL)) lmTD_Clear_LastInfo();
  FlushCache(0);
}

void lmAreaInit() {
  if (lm_Get_StageNo() < 0) {
    lmTD_Init_Fade(-1);
    return;
  }
  const int vision = GameGbl.vision;
  const AreaStart& a = area_start(vision);
  lmTD_Init_Fade(a.fade);
  GameGbl.flag |= a.flag;
  wm_jobcnt_next0 = a.wm_job;
  td_jobcnt_next0 = a.td_job == kByHouseMode ? house_job() : a.td_job;
  if (a.after_puppet != 0) after_puppet_dst = a.after_puppet;
  if (vision == 0x1E00) first_enter = 0;
  if (vision == 0x2301) zezora_mode = MOM_MODE_NORMAL;
  lmWM_Change_Job();
  lmTD_Change_Job();
}

void lm_Init_McInfo(LM_MC_INFO* ptr) {
  for (int i = 0; i < 10; ++i) ptr->name[i] = kDefaultName[i];
  ptr->pad = 0;
  ptr->sound = 1;
  ptr->adjust = {0, 0};
  FlushCache(0);
}
