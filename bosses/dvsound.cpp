/*
 * Starts and stops sound effects, using an optional record so that a sound already marked as
 * playing is not started again.
 */
#include "bosses/dvsound.h"

#include "system/se.h"

int dvSoundSEKeyON(u64 n_se, FVECTOR pos, int, dvSndData* sdat) {
  if (sdat == nullptr) return ySeKeyOn(n_se, pos, 0);
  if (sdat->f_used == 1) return 1;
  const int obj = ySeKeyOn(n_se, pos, 0);
  sdat->n_obj = obj;
  sdat->n_snd = n_se;
  sdat->f_used = 1;
  return obj;
}

void dvSoundSEKeyOFF(dvSndData* sdat) {
  if (!sdat->f_used) return;
  ySeKeyOff(sdat->n_obj);
  sdat->f_used = 0;
}
