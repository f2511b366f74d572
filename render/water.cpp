/*
 * Gives the water effect its data addresses and stage 1's textures at the area start, then each
 * frame decodes the movie slots before running the waves.
 */
#include "render/water.h"

#include "effects/framework/cveffect.h"
#include "effects/water/wqwave.h"
#include "system/gamework.h"
#include "system/hostfile.h"

void rvWQ_LoadVisionData(wqDataPtr* data, int) {
  data->wave_data_buf = wqWaveAdr;
  data->spray_data_buf = wqSprayAdr;
  for (int i = 0; i < WQ_MOVIE_SLOTS; ++i) data->movie_data_buf[i] = wqMovieAdr[i];
}

void rvWQ_InitWave() {
  wqDataPtr data{};
  rvWQ_LoadVisionData(&data, GameGbl.vision);
  if (((GameGbl.vision >> 8) & 0xFF) == 1) {
    for (int i = 0; i < 4; ++i) {
      const int index = cvGetTexIndex(RV_WQ_TEX_SLOTS[i]);
      // An index of 0 or less leaves tex0 at the 0 it was created with.
      if (index > 0) data.tex0[i] = UgGetTex0(index);
    }
  }
  wqInitWave(&data);
}

void rvWQ_Exec() {
  for (int slot = 0; slot < WQ_MOVIE_SLOTS; ++slot) wqExecMovieDecode(slot);
  wqExecWaveBase();
  wqExecWaveEff();
}
