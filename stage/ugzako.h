// The enemy and item system's frame: its stage and area starts, the
// placement data of the current area, the per-frame job and the enemy-tuning
// debug record.
#pragma once

#include "platform/ee/memory.h"
#include "stage/ugdata.h"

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

// The group's developer lines reach the console only while the debug text
// selector fontDispID is 2.
void UgDebPrintf(const char* fmt, ...) __attribute__((format(printf, 1, 2)));

// ---- The placement data of the stage and of the current area.
extern u32* ZAKODataBuffTop;  // the stage's placement block, or null
extern u32 ZAKODataBuffSize;  // its bytes
extern u8* ZAKODataBuffp;     // the area's placement section, or null
extern u8* ITEMDataBuffp;     // the area's item section, or null
extern u32 ITEMDataBuffSize;
extern int zakodataflag;  // 1 placement data present, -1 none
extern int itemdataflag;  // the item import runs unless -1
extern TEKI_DATA tekidata;
// Entry `entry` of the placement block, read as the game reads it (the
// offset added unmasked to the block's start) and its bytes, to the next
// entry's start or the block's end; null when the entry is past the count
// or its offset is not a word boundary inside the block.
u8* UgZakoEntry(int entry, u32* size);
// Spawn list r (0 to 63) is tested while the hero is on route r, list 64 on
// every frame; each is a run of placement numbers closed by -1.
extern EEPtr<s16> shutu[TEKI_SHUTU_SLOTS];
static_assert(sizeof(shutu) == 272);

// ---- Stage-lifetime flag buffers, by area number.
extern u8* zoutflgBufp[ZAKO_AREAS];   // out-flags, one byte per placement
extern s32* ioutflgBufp[ZAKO_AREAS];  // collected items, 8 words used
extern u8* teki_shutugen;             // the current area's out-flags
extern u8* teki_Rshutugen;            // their restart copy
extern s32* ugitemflag;               // the current area's item flags
extern u32* UgSIDBufp;                // 64 words of switches, for the stage
extern u32* UgSTGBufp;                // 64 words of switches, for the area
extern u8* siworkp;                   // 8192 bytes of item records

// ---- The rest of the group's shared state.
extern int ugRestartTrg;    // a restart is armed for the next area start
extern int LastBalloonPic;  // species the hero carried last; -1 none
extern int ugitemKeyflag, ugitemKeyID, ugitemSwitchflag;
extern int UgDebDPcnt;                          // collectibles of the stage
extern int UgDebHTcnt, UgDebM_Elf, UgM_ElfCnt;  // cleared at every area start
extern int UgDebSwIDflag, UgDebSwIDtop;         // the switch debug display
extern int UgDebMichiCnt;                       // enemy routes of the area

// The hero's body and wind-bullet cylinders (normal and in the slide modes)
// and the item cylinders, by item hit row.
constexpr int UG_ITEM_HIT_ROWS = 18;
extern HITTBL2 ugkldmhitN, ugkldmhitB, ugkzathitN, ugkzathitB;
extern HITTBL2 ugdefhittbl2I[UG_ITEM_HIT_ROWS], ugdefhittbl2I2[UG_ITEM_HIT_ROWS];
extern HITTBL2* ugkldmhit;
extern HITTBL2* ugkzathit;
extern HITTBL2* ugitgthit;

// The enemy and item job of a game frame, and its stage and area starts.
void UgZakoJobMain();
void UgZakoJobInit();
void UgZakoInitStage();
void UgZakoInitArea();
// Parses the placement section of size bytes at buf into tekidata and shutu;
// 1, or -1 (a console line, zakodataflag -1) when it does not fit.
int setTEKI_DATA(u8* buf, u32 size);

// Stores a restart point: route rno (-1: read from the hero), whole-unit
// distance mcn, height ypos, hero mode bun1 and direction dir, with the
// flags of every area.
void UgSaveforReStart(int rno, int mcn, float ypos, int bun1, int dir);
// Arms the restart: the next area set-up restores what the restart point
// saved.
void UgReStartJob();

// Bursts every captured (inflated) enemy.
void UgBalloonDie();
