#include "events/tsppir.h"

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

// Pending: the framework's event-script effect table; until it lands the
// numbered effects show nothing.
void ts_corvy_efcOn(int, FVECTOR*) {}
void ts_corvy_efcWork(int, FVECTOR*) {}
void ts_corvy_efcDel(int) {}
