/*
 * Plays recorded buttons into the hero's external input, one record per rvKeyFramePlay call, until
 * the record count is reached. rvKeyFrameSet keeps only a pointer, so the data must stay in
 * memory, and rvKeyFrameStart must follow it to rewind the position.
 */
#include "system/keyframe.h"

#include "events/tsevent.h"
#include "system/debugtext.h"
#include "system/gamework.h"
#include "world/objpir0.h"

s32 key_frame_max;
EEPtr<KEYFRAME> key_data_top;
s32 key_frame_cnt;
s32 kf_mode;

void rvGoPlayDemo() {
  GameGbl.playdemo_flag = 1;
  tspt_deb = 0;
}

void rvKeyFrameSet(u32* data) {
  key_frame_max = static_cast<s32>(data[0]);
  // Two words, the count and one unread, precede the first record.
  key_data_top = reinterpret_cast<KEYFRAME*>(data + 2);
  kf_mode = 0;
}

void rvKeyFrameStart() {
  key_frame_cnt = 0;
  kf_mode = 1;
}

// After the last record the hero keeps its keys and the external input.
void rvKeyFramePlay() {
  if (key_frame_cnt >= key_frame_max || key_data_top.get() == nullptr) return;
  const KEYFRAME& k = key_data_top.get()[key_frame_cnt];
  _objwork* hero = GameGbl.pirwen;
  // Without a hero or its work the record is dropped, yet the position still advances.
  if (HERO_WORK* h = hero ? static_cast<HERO_WORK*>(hero->Work.get()) : nullptr) {
    h->gimm_flag |= PIR_GIMM_EXINPUT;
    h->ex_lvl = static_cast<s32>(k.lvl);
    h->ex_trg = static_cast<s32>(k.trg);
  }
  UgPrint(1, 30, 8, scr_p[1], const_cast<char*>("KEYFRAME PLAY = %d/%d"), key_frame_cnt, key_frame_max);
  key_frame_cnt += 1;
}
