/*
 * Runs an interactive sound tester, one page a frame, and turns raw pad bits into presses,
 * releases and repeats. yTestInit takes the work buffer and moves the mode on; from then yTestMain
 * reads the pads, copies pad 1 into pad1 and calls the page TestMode selects. The pages print
 * their values first and apply input afterwards, so a change shows on the next frame. They edit
 * the shared sound state through sD and bD, while the bank list, SEinfo with vag and vagmax,
 * points into the work buffer and has to be dropped whenever the buffer is.
 */
#include "devtools/sound/ytest.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "devtools/devprint.h"
#include "devtools/hostcheck.h"
#include "devtools/hostread.h"
#include "platform/ee/memory.h"
#include "system/bgm.h"
#include "system/debugtext.h"
#include "system/hostload.h"
#include "system/memory.h"
#include "system/pad.h"
#include "system/ppt.h"
#include "system/se.h"
#include "system/sndrpc.h"
#include "system/sound.h"

yPAD_DATA Pad[2];

const char* const bankname[YTEST_BANKS] = {
    "main", "st01", "st02", "st03", "st04", "st05", "st06", "st07", "st08", "st09", "st10", "st11", "st12",
    "st13", "st14", "st15", "st16", "st17", "st18", "st19", "st20", "st21", "st22", "st23", "st24", "st25",
    "st26", "st27", "st28", "st29", "st30", "st31", "st32", "st33", "st34", "st35", "st36", "st37", "st38",
    "st39", "st40", "st41", "st42", "st43", "st44", "st45", "st46", "st47", "st48", "st49"};
const char* const bgmdebug_str[8] = {"BGM040", "BGM058", "BGM000", "BGM001", "BGM060", "BGM009", "BGM045", "BGM036"};
// The leading 24 equals the number of values after it, 0 to 23.
const u32 templist[25] = {24, 0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17, 18, 19, 20, 21, 22, 23};
const char* const effmodename[10] = {
    "SD_REV_MODE_OFF",  "SD_REV_MODE_ROOM",  "SD_REV_MODE_STUDIO_A", "SD_REV_MODE_STUDIO_B", "SD_REV_MODE_STUDIO_C",
    "SD_REV_MODE_HALL", "SD_REV_MODE_SPACE", "SD_REV_MODE_ECHO",     "SD_REV_MODE_DELAY",    "SD_REV_MODE_PIPE"};

s32 TestMode = 0;
// bank is the cursor's choice and bank0 the bank last switched to; they differ until
// yTestSEBankSet runs. vag indexes SEinfo and is valid only while below vagmax.
s32 bank = 0, bank0 = 0, vag = 0, vagmax = 0;
SEINFO* SEinfo = nullptr;

namespace {

// Held from yTestInit until SELECT ends the test; null tells yTestSELoad that there is nowhere to
// read into.
u8* TestWork = nullptr;
yPAD_DATA pad1;  // pad 1's record this frame

// The BGM page.
int bgm_cur_y = 0, no = 0, ch = 0, frame = 0, frame2 = 0;
// The configuration page.
float mvol = 1.0f;
int cfg_cur_y = 0;

bool pressed(u32 bit) { return (pad1.on & bit) != 0; }
bool held(u32 bit) { return (pad1.l & bit) != 0; }

// Wraps to the far end instead of taking a remainder, which suits steps of one: with n = 8, -1
// gives 7 and 8 gives 0.
int wrap(int v, int n) { return v < 0 ? n - 1 : (v >= n ? 0 : v); }
// Maps 0 to 1 onto 0 to 127 for display, rounding to nearest: 0.5 gives 63.5 + 0.5 = 64.
int volume(float v) { return static_cast<int>(v * 127.0f + 0.5f); }

// A volume stepped by 0.002 a frame while LEFT or RIGHT is held.
void step_volume(float* v) {
  if (held(PAD_LEFT)) *v = std::max(0.0f, *v - 0.002f);
  if (held(PAD_RIGHT)) *v = std::min(1.0f, *v + 0.002f);
}

// Clamps to 0 and hi, so the top need not be a multiple of step: the depth row goes 32512, 32767,
// and then down to 32511.
void step_int(s32* v, int step, int hi) {
  if (held(PAD_LEFT)) *v = std::max(0, *v - step);
  if (held(PAD_RIGHT)) *v = std::min(hi, *v + step);
}

// Counts frames with a floor of 0 and no ceiling; the BGM page divides by 60, so 90 reads as 1.50.
void step_frames(int* v) {
  if (held(PAD_LEFT)) *v = std::max(0, *v - 1);
  if (held(PAD_RIGHT)) *v += 1;
}

}  // namespace

// ---- the pad reader

void yPadInit() {
  for (yPAD_DATA& p : Pad) {
    p = yPAD_DATA{};
    p.rwait0 = 32;
    p.rwait1 = 8;
  }
}

void yPadRead() {
  rvGetPad();
  for (int port = 0; port < 2; ++port) {
    GameGbl.kpd[port].lvl = rvGetPlvl(port);
    // The held bits must be saved before l is refreshed, because yPadMake finds presses and
    // releases by comparing the two. Calling this twice in a frame would lose that frame's
    // presses.
    Pad[port].old = Pad[port].l;
    Pad[port].l = GameGbl.kpd[port].lvl & 0xffff;
    yPadMake(&Pad[port]);
  }
}

// Derives on, off, r and r2 from old and l, keeping separate counters for each of the 16 buttons.
// Expects to run once a frame, since the counters measure time in calls.
void yPadMake(yPAD_DATA* p) {
  // With old = 1 and l = 3, on is 2 and off is 0.
  p->on = ~p->old & p->l;
  p->off = ~p->l & p->old;
  for (int b = 0; b < 16; ++b) {
    const u32 bit = 1u << b;
    if (!(p->l & bit)) {
      p->rep_on[b] = p->rcount[b] = p->rcount2[b] = 0;
    } else if (p->rep_on[b] == 0) {
      p->r &= ~bit;
      p->r2 &= ~bit;
      // The count is compared before it is incremented, so with rwait0 at 32 the first repeat
      // comes on the 33rd held frame.
      if (p->rcount[b]++ >= p->rwait0) {
        p->rcount[b] = 0;
        p->rcount2[b] = 0;
        p->rep_on[b] = 1;
        p->r |= bit;
        p->r2 |= bit;
      }
    } else {
      p->rep_on[b] = std::min(p->rep_on[b] + 1, 64);
      // The gap shrinks as rep_on climbs: with rwait1 at 8 it is 7 when rep_on is 2, 4 at 32 and 0
      // at 64, where r2 is set on every frame.
      const int threshold = ((64 - p->rep_on[b]) * p->rwait1) / 64;
      if (p->rcount2[b]++ >= threshold) {
        p->r2 |= bit;
        p->rcount2[b] = 0;
      } else {
        p->r2 &= ~bit;
      }
      // The steady repeat uses the same compare-then-increment, so a wait of 8 sets r on every
      // ninth frame.
      if (p->rcount[b]++ >= p->rwait1) {
        p->r |= bit;
        p->rcount[b] = 0;
      } else {
        p->r &= ~bit;
      }
    }
  }
  // The released branch above clears only the counters; this drops the repeat bits of buttons no
  // longer held.
  p->r &= p->l;
  p->r2 &= p->l;
}

void yPadGet(yPAD_DATA* dst, int port) { *dst = Pad[port]; }

// ---- the frame

int yTestInit(SYSGBL* sys) {
  memoryStageFormat();
  const u32 work = yFileBlock(YTEST_WORK_BYTES);
  if (work == 0) {
    std::printf("yTestInit: no room for the %d-byte work buffer\n", YTEST_WORK_BYTES);
    // The same mode pair that SELECT sets in yTestMain, so a failed start leaves by the usual
    // exit.
    sys->fmode = 0;
    sys->smode = 1;
    return 0;
  }
  sys->smode += 1;
  TestWork = ee_ptr<u8>(work);
  SEinfo = nullptr;
  vagmax = 0;
  vag = 0;
  yPadInit();
  ySeInitGrp();
  ySndSetMVol(1.0f);
  yPptReset();
  yPptSetList(templist);
  return 0;
}

int yTestMain(SYSGBL* sys) {
  yPadRead();
  yPadGet(&pad1, 0);
  // L2 and R2 cycle through pages 0 to 2. If TestMode is 3, L2 leads to 2 and R2 to 0.
  if (pressed(PAD_L2)) TestMode = TestMode - 1 < 0 ? 2 : TestMode - 1;
  if (pressed(PAD_R2)) TestMode = TestMode + 1 > 2 ? 0 : TestMode + 1;
  switch (TestMode) {
    case 0:
      yTestBGM();
      break;
    case 1:
      yTestPPT();
      break;
    case 2:
      yTestConfig();
      break;
    case 3:
      yTestSE();
      break;
    default:
      break;
  }
  // Handled after the page has run, so no page uses the buffer once it is given back. The pointers
  // into it and the entry count are cleared together with it.
  if (pressed(PAD_SELECT)) {
    sys->fmode = 0;
    sys->smode = 1;
    freeBuff(1, YTEST_WORK_BYTES, nullptr);
    TestWork = nullptr;
    SEinfo = nullptr;
    vagmax = 0;
  }
  return 0;
}

// ---- the pages

void yTestBGM() {
  static constexpr int kRowLine[8] = {3, 4, 5, 7, 8, 11, 12, 13};
  char text[256];
  DevPrint(0, 2, 0, "----[SOUND TEST]--[BGM]----");
  DevPrint(0, 2, 2, " NAME = %s", bgmdebug_str[no]);
  DevPrint(0, 2, 3, " NO   = %d / %d", no, 7);
  DevPrint(0, 2, 4, " CH   = %d", ch);
  DevPrint(0, 2, 5, " VOL  = %d", volume(bD->bgmVol));
  DevPrint(0, 2, 6, " FADE TIME");
  std::snprintf(text, sizeof text, "   IN = %2.2f", frame / 60.0f);
  DevPrint(0, 2, 7, "%s", text);
  std::snprintf(text, sizeof text, "  OUT = %2.2f", frame2 / 60.0f);
  DevPrint(0, 2, 8, "%s", text);
  DevPrint(0, 2, 10, "[MASTER VOL]");
  DevPrint(0, 2, 11, "  BGM = %d", volume(sD->bgmMVol));
  DevPrint(0, 2, 12, "  SE  = %d", volume(sD->seMVol));
  DevPrint(0, 2, 13, "  PPT = %d", volume(sD->pptMVol));
  DevPrint(0, 0, kRowLine[bgm_cur_y], "->");

  if (pressed(PAD_CROSS)) yBgmFadeIn(no, ch, frame);
  if (pressed(PAD_CIRCLE)) yBgmFadeOut(frame2);
  if (pressed(PAD_SQUARE)) yBgmFadeNext(frame2, no, ch, frame, bD->bgmVol);
  if (pressed(PAD_TRIANGLE)) yBgmReset();
  if (held(PAD_START)) yBgmPause();
  if (pressed(PAD_UP)) bgm_cur_y = wrap(bgm_cur_y - 1, 8);
  if (pressed(PAD_DOWN)) bgm_cur_y = wrap(bgm_cur_y + 1, 8);

  const int dir = pressed(PAD_RIGHT) ? 1 : (pressed(PAD_LEFT) ? -1 : 0);
  switch (bgm_cur_y) {
    case 0:
      if (dir != 0) {
        no = wrap(no + dir, 8);
        // The channel limit is looked up per tune, so a channel chosen for the old one may not
        // exist in the new.
        ch = 0;
      }
      break;
    case 1:
      // The floor of 1 keeps ch at 0 when no channels are reported; a count of 0 would let wrap
      // return -1.
      if (dir != 0) ch = wrap(ch + dir, std::max(1, yBgmGetMaxCh(no)));
      break;
    case 2:
      step_volume(&bD->bgmVol);
      break;
    case 3:
      step_frames(&frame);
      break;
    case 4:
      step_frames(&frame2);
      break;
    case 5:
      step_volume(&sD->bgmMVol);
      break;
    case 6:
      step_volume(&sD->seMVol);
      break;
    default:
      step_volume(&sD->pptMVol);
      break;
  }
}

void yTestPPT() {
  DevPrint(0, 1, 0, "----[SOUND TEST]--[PPT]----");
  DevPrint(0, 1, 2, " PPT VOL = %d", volume(sD->pptMVol));
  if (pressed(PAD_CROSS)) yPptReq();
  if (pressed(PAD_CIRCLE)) yPptReset();
  if (pressed(PAD_SQUARE)) yPptPause();
  if (pressed(PAD_TRIANGLE)) yPptSetList(templist);
  if (held(PAD_UP)) sD->pptMVol = std::max(0.0f, sD->pptMVol - 0.002f);
  if (held(PAD_DOWN)) sD->pptMVol = std::min(1.0f, sD->pptMVol + 0.002f);
}

void yTestConfig() {
  static constexpr int kRowLine[5] = {2, 5, 6, 7, 8};
  ySNDDATA& s = *sD;
  // effMode indexes the ten names below, and it is shared state that may hold anything on entry,
  // so it is brought into range before printing.
  s.effMode = std::clamp(s.effMode, 0, 9);
  DevPrint(0, 1, 0, "----[SOUND TEST]--[CONFIG]----");
  DevPrint(0, 2, 2, " MVOL = %d / 100", static_cast<int>(mvol * 100.0f));
  DevPrint(0, 2, 4, " [EFFECT]");
  DevPrint(0, 2, 5, "   MODE  = %d %s", s.effMode, effmodename[s.effMode]);
  DevPrint(0, 2, 6, "   DEPTH = %d", s.effDepth);
  DevPrint(0, 2, 7, "   DELAY = %d", s.effDelay);
  DevPrint(0, 2, 8, "   FEED  = %d", s.effFeed);
  DevPrint(0, 0, kRowLine[cfg_cur_y], "->");
  if (pressed(PAD_UP)) cfg_cur_y = wrap(cfg_cur_y - 1, 5);
  if (pressed(PAD_DOWN)) cfg_cur_y = wrap(cfg_cur_y + 1, 5);
  switch (cfg_cur_y) {
    case 0:
      if (held(PAD_LEFT) || held(PAD_RIGHT)) {
        if (held(PAD_LEFT)) mvol = std::max(0.0f, mvol - 0.005f);
        if (held(PAD_RIGHT)) mvol = std::min(1.0f, mvol + 0.005f);
        // The master volume is passed on at once, whereas the effect rows only alter *sD until
        // CROSS or START calls ySndPkEffect.
        ySndSetMVol(mvol);
      }
      break;
    case 1:
      if (pressed(PAD_LEFT)) s.effMode = wrap(s.effMode - 1, 10);
      if (pressed(PAD_RIGHT)) s.effMode = wrap(s.effMode + 1, 10);
      break;
    case 2:
      step_int(&s.effDepth, 256, 0x7fff);
      break;
    case 3:
      step_int(&s.effDelay, 1, 127);
      break;
    default:
      step_int(&s.effFeed, 1, 127);
      break;
  }
  if (held(PAD_CROSS)) ySndPkEffect();
  if (pressed(PAD_START)) ySndPkEffect();
}

void yTestSE() {
  // Null when no list is loaded or vag is outside it; the page then prints an empty name and zeros
  // and ignores the three key-on buttons.
  const SEINFO* e = (SEinfo && vag >= 0 && vag < vagmax) ? &SEinfo[vag] : nullptr;
  DevPrint(0, 1, 0, "----[SOUND TEST]--[SE]----");
  DevPrint(0, 1, 2, "[BANK]");
  DevPrint(0, 1, 3, "  CUR  = %d [%s]", bank0, bankname[bank0]);
  DevPrint(0, 1, 4, "  NO   = %d / %d", bank, YTEST_BANKS - 1);
  DevPrint(0, 1, 5, "  FILE = %s", bankname[bank]);
  DevPrint(0, 1, 7, "[VAG]");
  char name[17] = {};
  // The entry's name may fill all 16 bytes, so it is copied into a zeroed 17-byte buffer that
  // guarantees a terminator.
  if (e) std::memcpy(name, e->name, 16);
  DevPrint(0, 1, 8, "  NAME = %s", name);
  DevPrint(0, 1, 9, "  NO   = %d / %d", vag, vagmax - 1);
  DevPrint(0, 1, 10, "  PROG = %d", e ? e->prog : 0);
  DevPrint(0, 1, 11, "  SPLT = %d", e ? e->splt : 0);
  if (e) {
    if (pressed(PAD_CROSS)) TestKeyon(e->prog, e->splt, 1);
    if (pressed(PAD_TRIANGLE)) TestKeyon(e->prog, e->splt, 2);
    if (pressed(PAD_SQUARE)) TestKeyon(e->prog, e->splt, 3);
  }
  if (pressed(PAD_CIRCLE)) ySndPkKeyOff(0);
  if (vagmax > 0) {
    if (pressed(PAD_UP)) vag = vag - 1 < 0 ? vagmax - 1 : vag - 1;
    if (pressed(PAD_DOWN)) vag = vag + 1 >= vagmax ? 0 : vag + 1;
  }
  if (pressed(PAD_LEFT)) bank = wrap(bank - 1, YTEST_BANKS);
  if (pressed(PAD_RIGHT)) bank = wrap(bank + 1, YTEST_BANKS);
  if (pressed(PAD_START)) yTestSEBankSet();
}

void yTestAC3() {
  DevPrint(0, 1, 0, "----[SOUND TEST]--[AC3]----");
  DevPrint(0, 1, 2, " DON NOT TOUCH !  YELNIK ONLY !!");
}

void yTestSEInit() {
  std::printf("yTestSEInit ...\n");
  bank = 0;
  yTestSEBankSet();
  std::printf("yTestSEInit ... done\n");
}

void yTestSEBankSet() {
  // Bank 0 needs no stage switch. For the others the number goes into the high byte of vision
  // first, so bank 5 gives 0x500, and ySndBankSetStage follows.
  if (bank != 0) {
    GameGbl.vision = bank << 8;
    ySndBankSetStage();
    // On failure bank0 and the current list stay, so the page goes on showing and playing the
    // previous bank.
    if (sD->stageBank == 0) return;
  }
  bank0 = bank;
  char path[64];
  std::snprintf(path, sizeof path, "host0:../../sdat/%sbank.ifo", bankname[bank]);
  yTestSELoad(path);
}

// Empties the list before anything can fail, so an early return never leaves SEinfo pointing at
// entries that the read has overwritten.
void yTestSELoad(const char* path) {
  vag = 0;
  vagmax = 0;
  SEinfo = nullptr;
  if (TestWork == nullptr) return;
  const int size = DevHostRead(path, TestWork, YTEST_WORK_BYTES);
  if (size < 0) return;
  vagmax = DevSeInfoCount(TestWork, size);
  // The entries begin after the file's first four bytes. They are used in place, so the next load
  // replaces them.
  SEinfo = reinterpret_cast<SEINFO*>(TestWork + 4);
  if (vagmax == 0) std::printf("%s: no entries\n", path);
}

// Plays from bank0, the bank switched to, and not from the one under the cursor.
void TestKeyon(int prog, int splt, int eff) {
  ySndPkKeyOn(0, static_cast<u8>(eff), bank0 != 0, static_cast<u8>(prog), static_cast<u8>(splt), sD->seMVol,
              sD->seMVol);
  std::printf("bank=%d prog=%d splt=%d\n", bank0, prog, splt);
}
