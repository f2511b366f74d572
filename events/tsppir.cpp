/*
 * Passes the event scenes' requests on to the camera, the hero and the numbered effects. The input
 * and centring calls find the hero's work record through GameGbl.pirwen and do nothing while there
 * is none; scene keys are taken only between opening and closing the input.
 */
#include "events/tsppir.h"

#include "effects/environment/cvenv.h"
#include "effects/framework/cvpteffect.h"
#include "events/tspcam.h"
#include "system/gamework.h"
#include "world/camera.h"
#include "world/objpir0.h"

namespace {

HERO_WORK* hero() {
  _objwork* p = GameGbl.pirwen;
  return p ? static_cast<HERO_WORK*>(p->Work.get()) : nullptr;
}

}  // namespace

void ptcat_camera() {
  GameGbl.cam.mode = CAM_MODE_HANDY;
  ts_pcam_init(&GameGbl.cam.posi, &GameGbl.cam.ang, GameGbl.cam.scr_z);
}

void ptrel_camera(float tm) { CamRelease(tm); }

RT_WRK* ts_get_pirrt() {
  _objwork* p = GameGbl.pirwen;
  return p ? &p->rtw : nullptr;
}

void ts_open_pirkey(int fg) {
  HERO_WORK* h = hero();
  if (h == nullptr) return;
  if (fg != 0) {
    // Opening an input that is already open changes nothing; clearing the keys again would drop
    // those handed over since.
    if (h->gimm_flag & PIR_GIMM_EXINPUT) return;
    h->gimm_flag |= PIR_GIMM_EXINPUT;
    h->ex_trg = 0;
    h->ex_lvl = 0;
  } else {
    h->gimm_flag &= ~PIR_GIMM_EXINPUT;
  }
}

void ts_set_pirkey(int trg, int lvl) {
  HERO_WORK* h = hero();
  if (h == nullptr || !(h->gimm_flag & PIR_GIMM_EXINPUT)) return;
  h->ex_lvl = lvl;
  h->ex_trg = trg;
}

void ts_ppir_center(float time) {
  if (HERO_WORK* h = hero()) h->center_time = time;
}

void ts_ppir_jump(float spd, int flag) { PtPirwenJump(flag, spd); }

void ts_corvy_efcOn(int id, FVECTOR* pos) { cvSetPtEffect(id, *pos); }
void ts_corvy_efcWork(int id, FVECTOR* pos) { cvLocatePtEffect(id, *pos); }
void ts_corvy_efcDel(int id) { cvDeletePtEffect(id); }
void ts_corvy_initCE() { cvInitCameraEffect(); }
