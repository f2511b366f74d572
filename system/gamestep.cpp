/*
 * Takes the game from set-up through loading to play. GameInit clears the load state and allocates
 * the read buffer, GameLoad is called repeatedly while two files pass through that buffer, and
 * GameMain plays one frame; the first two hand on by raising smode. Inside a frame the order is
 * input, object update, camera, drawing, then debug text and buffer swap, with pause and game flow
 * settled last. GameGbl.fr, raised at each swap, decides by its low bit which buffer half is used.
 */
#include "system/gamestep.h"

#include <cstdio>

#include "bosses/dvgbl.h"
#include "devtools/meter/meter.h"
#include "effects/framework/cveffect.h"
#include "events/tsevent.h"
#include "frontend/lmmain.h"
#include "platform/ee/io.h"
#include "platform/kernel/kernel.h"
#include "render/filter.h"
#include "render/gsenv.h"
#include "render/hitview.h"
#include "render/hud.h"
#include "render/map.h"
#include "render/mirror.h"
#include "render/outline.h"
#include "render/packet.h"
#include "render/screnv.h"
#include "render/sfxsys.h"
#include "render/vpo.h"
#include "render/wipe.h"
#include "stage/ugzako.h"
#include "stage/yevent.h"
#include "system/debugtext.h"
#include "system/endscreen.h"
#include "system/gameflow.h"
#include "system/gamesound.h"
#include "system/keyframe.h"
#include "system/main.h"
#include "system/memory.h"
#include "system/pad.h"
#include "system/sound.h"
#include "system/stagedata.h"
#include "system/stageinit.h"
#include "system/steptrace.h"
#include "world/drawof.h"
#include "world/objfunc.h"
#include "world/objpir0.h"
#include "world/pirmiss.h"
#include "world/route.h"

EEPtr<u32> rvLoadBuff;
s32 rvLoadStat;
s32 rvLoadBun;
s32 rvLoadTimer;
EEPtr<u32> RovikPackAdr;
s32 offset_X = 2048;
s32 offset_Y = 2048;
s32 rvVisionStart_Flag;
RVSTEPTRACE rvStepTrace;

namespace {

constexpr s32 kFlagNoMap = 0x1, kFlagNoObjDraw = 0x2, kFlagGameOff = 0x4;
constexpr u32 kQuitHeld = PAD_SELECT | PAD_L1 | PAD_L2 | PAD_R1 | PAD_R2;

bool game_off() { return (GameGbl.flag & kFlagGameOff) != 0; }

void print1(short x, short y, const char* format, auto... args) {
  UgPrint(1, x, y, scr_p[1], const_cast<char*>(format), args...);
}

// The debug text of the frame, flushed before the frame's end as the
// developer screens do; SELECT on pad 2 steps the screen shown.
void flush_debug_text() {
  // Waits for the drawing sent so far to finish, so the text goes over the completed picture.
  RV_STEP(sceGsSyncPath(0, 0));
  RV_STEP(UgPFontFlush(static_cast<u16>(GameGbl.kpd[1].trg & PAD_SELECT)));
}

// Vertical-blank wait, the half-pixel offsets of the half drawn next (odd
// frame: the second half's environments) and the buffer swap.
void swap_buffers(int cx, int cy) {
  // The wait must come first, since its field, inverted, sets the half-pixel offsets below: a
  // return of 1 stores 0 in inter.
  GameGbl.inter = RV_STEP(sceGsSyncV(0)) ^ 1;
  sceGsDBuffDc& db = GameGbl.db;
  sceGsDrawEnv1* d1 = (GameGbl.fr & 1) ? &db.draw11 : &db.draw01;
  sceGsDrawEnv2* d2 = (GameGbl.fr & 1) ? &db.draw12 : &db.draw02;
  sceGsSetHalfOffset(d1, static_cast<short>(cx), static_cast<short>(cy), static_cast<short>(GameGbl.inter));
  sceGsSetHalfOffset2(d2, static_cast<short>(cx), static_cast<short>(cy), static_cast<short>(GameGbl.inter));
  RV_STEP(sceGsSwapDBuffDc(&db, static_cast<int>(GameGbl.fr)));
  // Raised only after the environments and the swap have used the old value. With fr at 4 this
  // swap takes draw01 and draw02; the next, at 5, takes draw11 and draw12.
  GameGbl.fr += 1;
}

void read_pads() {
  RV_STEP(rvGetPad());
  for (int n = 0; n < 2; ++n) {
    GameGbl.kpd[n].lvl = rvGetPlvl(n);
    GameGbl.kpd[n].trg = static_cast<u16>(rvGetPtrg(n));
    GameGbl.kpd[n].rep = static_cast<u16>(rvGetPrep(n));
  }
}

// The attract demo's frame: the keys, its count-down, START cutting it to
// the last 60 frames, the fade, and the title at the end.
void demo_step() {
  RV_STEP(rvKeyFramePlay());
  GameGbl.playdemo_time -= 1;
  // START counts only while at least 61 frames remain, so it cannot restart a fade already begun.
  // A press at 200 drops to 199, then to 60, and the fade starts in this same call.
  if (GameGbl.playdemo_time >= 61 && (GameGbl.kpd[0].trg & PAD_START)) GameGbl.playdemo_time = 60;
  if (GameGbl.playdemo_time == 60) RV_STEP(rvSetFilterObj(3, 60, 0));
  if (GameGbl.playdemo_time <= 0) {
    RV_STEP(lmReturnTitle());
    tspt_deb = 1;
    // GameMain tests this flag before calling demo_step; left set, the title return would repeat
    // every frame.
    GameGbl.playdemo_flag = 0;
  }
}

void map_step() {
  if (rvDG.map_draw_flag != 0) {
    RV_STEP(rvDrawHitModel());
    return;
  }
  RV_STEP(tsMainWork());
  RV_STEP(rvMirDraw());
  // Counterpart of the rvPathFlush that GameMain skips when tsmirflush is set.
  if (tsmirflush) {
    if (RV_STEP(ts_check_mir()) == 0) RV_STEP(tsPathClear());
    RV_STEP(tsPathFlushOld());
  }
  RV_STEP(tsMainDraw());
}

// A flip link has run its count: the hero moves to the link's route and
// turns upside down, or upright again.
void flip_step() {
  if (!(GameGbl.reverse_cnt > 0.0f)) return;
  print1(2, 15, "Reverse Time = %f", static_cast<double>(GameGbl.reverse_cnt));
  GameGbl.reverse_cnt -= 1.0f;
  // The count has to start at a whole number: 3.0 goes to 2.0, 1.0 and 0.0 and flips on the third
  // call, while a fraction would step past zero without matching.
  if (GameGbl.reverse_cnt != 0.0f) return;
  _objwork* hero = GameGbl.pirwen;
  if (hero == nullptr) return;
  RV_STEP(SetRouteNo(&hero->rtw, GameGbl.wipe.rtn));
  RV_STEP(SetMichinori(&hero->rtw, GameGbl.wipe.mcn));
  RV_STEP(MichiPosi(&hero->rtw, hero->posi));
  // The XOR serves both directions: a second flip clears the bit the first one set.
  if (auto* h = static_cast<HERO_WORK*>(hero->Work.get())) h->gimm_flag ^= PIR_GIMM_REVERSE;
  // The view work is re-seeded on the new side; the camera itself blends
  // there from where it is.
  CAM_WORK work;
  RV_STEP(CamVWorkInit(hero, &work));
  RV_STEP(CamReverseInit());
}

void quit_step() {
  const kPadDATA& p = GameGbl.kpd[0];
  // All five buttons must be down together, hence the comparison with the full mask, and START
  // must be the new press.
  if ((p.lvl & kQuitHeld) != kQuitHeld || !(p.trg & PAD_START)) return;
  RV_STEP(ySndReset());
  RV_STEP(yPre2SetSW(0));
}

void pause_step() {
  const bool scene = RV_STEP(ts_pt_check()) == 1;
  // Pausing is refused during a scene, a demo or a wipe-out, with no life left, and on an end
  // screen (low byte 0xee, such as 0x1ee).
  if ((GameGbl.kpd[0].trg & PAD_START) && !scene && !VisionIsEndScreen(GameGbl.vision) && GameGbl.pirLife[0] > 0 &&
      GameGbl.playdemo_flag == 0 && GameGbl.wipe.outtime == 0) {
    RV_STEP(lmPauseOn());
  }
  // During a scene pause_flag keeps its last value. Otherwise it follows pause_flag2 unless
  // non_pause_flag overrides it, and GameMain acts on the result in the next frame.
  if (!scene) GameGbl.pause_flag = GameGbl.pause_flag2 != 0 && GameGbl.non_pause_flag == 0 ? 1 : 0;
}

}  // namespace

int GameInit(SYSGBL* sys) {
  RV_STEP(rvInitPS2());
  RV_STEP(rvGsSetNormalFZ2());
  RV_STEP(rvWipeEffBClear());
  GameGbl.pirZanki[0] = 3;
  GameGbl.pause_flag2 = 0;
  RV_STEP(memoryStageFormat());
  // These three put GameLoad at its first file with no read started.
  rvLoadTimer = 0;
  rvLoadStat = 0;
  rvLoadBun = 0;
  // Both files are read into this buffer in turn, so it is sized for the
  // larger of the two.
  const int size0 = RV_STEP(yGameDataSize(0));
  const int size1 = RV_STEP(yGameDataSize(1));
  const int size = size0 > size1 ? size0 : size1;
  rvLoadBuff = ee_ptr<u32>(getBuff(1, size, nullptr, nullptr));
  std::printf("******************************************\n");
  std::printf("cd read size = %d\n", size);
  std::printf(" Data Address = 0x%x\n", rvLoadBuff.raw());
  std::printf("******************************************\n");
  RV_STEP(lmInitNowload());
  RV_STEP(rvKeyFrameStart());
  sys->smode += 1;
  std::printf("game init\n");
  return 0;
}

int GameLoad(SYSGBL* sys) {
  // rvLoadBun lets each file's read start once; later calls only draw and poll until yGameReadOK
  // returns 1.
  if (rvLoadBun == 0) {
    if (rvLoadStat == 0) RV_STEP(yGameRead(0, rvLoadBuff));
    if (rvLoadStat == 1) RV_STEP(yGameRead(1, rvLoadBuff));
    rvLoadBun = 1;
  }
  // The stage is bits 8-15, so an area code such as 0x1e02 is stage 30 and loads without this
  // display.
  if (VisionStage(GameGbl.vision) != 30) RV_STEP(lmDrawNowload());
  flush_debug_text();
  RV_STEP(yLoopBottom());
  swap_buffers(2048, 2048);
  rvLoadTimer += 1;

  if (RV_STEP(yGameReadOK()) != 1) return 0;
  if (rvLoadStat == 0) {
    RV_STEP(cvStageInitA());
    std::printf("cvStageInitA end\n");
    RV_STEP(yInitStage0());
    std::printf("yInitStage0 end\n");
    RV_STEP(lmStageInit0());
    std::printf("lmStageInit0 end\n");
    RV_STEP(rvStageInit0());
    std::printf("rvStageInit0 end\n");
    std::printf("FileRead0 count = %d\n", rvLoadTimer);
  } else if (rvLoadStat == 1) {
    RovikPackAdr = RV_STEP(yGetDataAddr(DATA_ROVIK));
    RV_STEP(rvStageInit1());
    sys->smode += 1;
    RV_STEP(rvGsSetNormalFZ2_0());
    RV_STEP(rvWipeEffBClear());
    RV_STEP(rvGsSetNormalFZ2_1());
    RV_STEP(rvWipeEffBClear());
  }
  // Allows the next read only after the set-up calls above, because the second file overwrites the
  // first in the same buffer.
  rvLoadBun = 0;
  rvLoadStat += 1;
  return 0;
}

int GameMain(SYSGBL* sys) {
  RV_STEP(rvResetMeter());
  if (!tsmirflush) RV_STEP(rvPathFlush());
  read_pads();
  RV_STEP(rvPathReset());
  FlushCache(0);
  RV_STEP(rvVisionStartMain());
  RV_STEP(MapVDrawBG());
  RV_STEP(lmGameMainCL());
  // A pause skips sorting and updating the objects, while the drawing further down still runs.
  if (GameGbl.pause_flag == 0) {
    RV_STEP(SortObjWork(sys->objwork, sys->n_objw));
    RV_STEP(ObjFunc(sys->objwork));
    RV_STEP(SetObjAllPause(0));
  } else {
    print1(22, 18, "PAUSE");
    RV_STEP(SetObjAllPause(1));
  }
  if (GameGbl.playdemo_flag) demo_step();
  RV_STEP(rvSetMeter());
  if (!game_off() && UgZakoFuncOn != 0) RV_STEP(UgZakoJobMain());
  RV_STEP(dv_MainGbl());
  RV_STEP(cvEffectMain(&GameGbl.kpd[0], &GameGbl.kpd[1]));
  if (!game_off() && GameGbl.pause_flag == 0) RV_STEP(CamControl());
  // Computed even when a pause or the game-off flag has held CamControl back, as drawing goes on
  // regardless.
  RV_STEP(CamCalMatrix(&GameGbl.cam));
  if (!(GameGbl.flag & kFlagNoMap)) map_step();
  RV_STEP(rvSetMeter());
  if (!ts_corvyoff) {
    RV_STEP(Vu0ProgTrans());
    RV_STEP(OutLineEnvInit(static_cast<int>(GameGbl.fr), GameGbl.inter));
  }
  sceVu0CopyMatrix(Scr.WvMtx, GameGbl.wvm);
  sceVu0CopyMatrix(Scr.VsMtx, GameGbl.vsm);
  sceVu0CopyMatrix(Scr.WsMtx, GameGbl.wsm);
  // Flag 0x2 does more than hide objects: it also skips yEvInitFrame, yEvObjMain and lmGameMainWM.
  if (!(GameGbl.flag & kFlagNoObjDraw)) {
    RV_STEP(tsDrawVpo_st());
    RV_STEP(DrawObjFunc(sys->objwork));
    RV_STEP(rvSetMeter());
    RV_STEP(yEvInitFrame());
    RV_STEP(yEvObjMain());
    RV_STEP(lmGameMainWM());
    RV_STEP(tsDrawVpo_end());
    RV_STEP(rvSetMeter());
  }
  RV_STEP(yGameMain());
  RV_STEP(sceGsSyncPath(0, 0));
  RV_STEP(rvSetMeter());
  // Effects take a second pass over the same pool, after the wait above has let the first drawing
  // finish.
  if (!ts_corvyoff && !(GameGbl.flag & kFlagNoObjDraw)) {
    RV_STEP(cvEff2Begin());
    RV_STEP(DrEffObjFunc(sys->objwork));
    RV_STEP(cvEff2End());
  }
  RV_STEP(rvSetMeter());
  // A priority 1 filter is drawn here, beneath DrawGameScreen's output; priority 0 comes after it
  // and covers it.
  RV_STEP(rvDrawFilter(1));
  if (!game_off()) RV_STEP(rvPirMissMain());
  RV_STEP(DrawGameScreen());
  RV_STEP(dv_GblDrawScreen());
  RV_STEP(rvSetMeter());
  // The load figure includes the wait for the frame's drawing.
  sys->proc_hcnt = *T0_COUNT;
  RV_STEP(sceGsSyncPath(0, 0));
  sys->proc_hcnt = *T0_COUNT;
  RV_STEP(rvDrawFilter(0));
  RV_STEP(rvSetMeter());
  if (fontDispID != 0) RV_STEP(rvDrawWorkMeter());
  print1(28, 1, "STAGE= %x", GameGbl.vision);
  print1(28, 3, "IRQC= %d", sys->irqc);
  print1(28, 4, "CPU = %d", sys->proc_hcnt);
  RV_STEP(lmGameMainTD());
  if (GameGbl.wipe.outtime > 0) RV_STEP(rvDrawWipe());
  flip_step();
  quit_step();
  flush_debug_text();
  RV_STEP(yLoopBottom());
  swap_buffers(offset_X, offset_Y);
  pause_step();
  RV_STEP(GameFlow());
  return 0;
}

void rvDrawFilter(int prty) {
  if (GameGbl.filter_prty != prty || GameGbl.filter_cnt == 0.0f) return;
  sceGsDBuffDc& db = GameGbl.db;
  // The last swap ran with fr - 1, which has the parity of fr + 1, so env0 belongs to the half
  // being drawn and env1 to the other. With fr at 4, env0 is draw11 and env1 is draw01.
  sceGsDrawEnv1* env0 = ((GameGbl.fr + 1) & 1) ? &db.draw11 : &db.draw01;
  sceGsDrawEnv1* env1 = ((GameGbl.fr + 1) & 1) ? &db.draw01 : &db.draw11;
  switch (GameGbl.filter_type) {
    case 1:
      RV_STEP(rvDrawFilterShadeOff(env0, env1, GameGbl.filter_cnt));
      break;
    case 2:
      RV_STEP(rvDrawBlackIn(env0, env1, GameGbl.filter_cnt));
      break;
    case 3:
      // Type 2 run backwards: a count of 0.25 is passed as 0.75.
      RV_STEP(rvDrawBlackIn(env0, env1, 1.0f - GameGbl.filter_cnt));
      break;
    case 4:
      RV_STEP(rvDrawTaiEndScr(env0, env1, GameGbl.filter_cnt));
      break;
    default:
      break;
  }
  RV_STEP(sceGsSyncPath(0, 0));
}

void rvVisionStartMain() {
  if (rvVisionStart_Flag) return;
  if (GameGbl.playdemo_flag) {
    rvVisionStart_Flag = 1;
    return;
  }
  // The flag stays clear while a scene runs, so the next frame tries again.
  if (RV_STEP(ts_pt_check()) == 1) return;
  rvVisionStart_Flag = 1;
  RV_STEP(lmVisionStartOn());
}

void _rvGetMapBuf() {}
