// The enemy and item jobs: switches and the enemy-tuning debug record.
#pragma once

#include "platform/ee/memory.h"

// Enemy tuning values, filled at boot.
struct ZAK_DEFAULT {
  int tetton2_upspd, tetton2_upmax, tetton2_dwspd, tetton2_dwmax;
  int tetton2_mcspd, tetton2_mcmax, tetton2_count, tetton2_ypmax;
  int gomgumi_cntmax, gomgumi_ydown, gomgumi_mdown, gomgumi_nobih;
  int trmprn_upspd0, trmprn_upspd1, jetimo_upspd, jetimo_acctim;
  int jetimo_livtim, jetimo_dietim, pirwen_dwmax, rocketmuu_pspd;
};
static_assert(sizeof(ZAK_DEFAULT) == 80);

// The ug group's debug record.
struct UGDEBDATAEX {
  int ugzcom_mode;
  int ugzcom_team;
  int ugzcom_csr;
  int ugzcom_set;
  float ugzcom_valf;
  int ugzcom_vali;
  ZAK_DEFAULT zak_com;
  int csr_keyhis, csr_dbkey, csr_wtkey, csr_dbcnt;
  int UgDebugCamCurMode;
};

struct UGDEBDATA {
  EEPtr<UGDEBDATAEX> debp;
};

extern int UgZakoFuncOn;  // the enemy jobs run while non-zero
extern UGDEBDATA ugDebData;
extern UGDEBDATAEX ugDebTestData;

// The enemy and item job of a game frame, and its stage and area starts.
void UgZakoJobMain();
void UgZakoInitStage();
void UgZakoInitArea();

// Stores a restart point: route rno (-1: read from the hero), whole-unit
// distance mcn, height ypos, hero mode bun1 and direction dir, with the
// area's flags.
void UgSaveforReStart(int rno, int mcn, float ypos, int bun1, int dir);
// Arms the restart: the next area set-up restores what the restart point
// saved.
void UgReStartJob();

// Bursts every captured (inflated) enemy.
void UgBalloonDie();
