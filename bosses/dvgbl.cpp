/*
 * Ties the boss code to the rest of the game. Entering an area picks the boss setters from the
 * vision number, and dvObjFunc then runs an object by looking up its stat1 in a table of handlers.
 * The screen hook lets the second pad shift the boss HUD and draws it with the same globals.
 * Beneath these lie shared helpers: a random generator with one global state, object slots with
 * zeroed work records, and loaders for files, textures and models that report failure through
 * negative numbers or null.
 */
#include "bosses/dvgbl.h"

#include <cstring>

#include "bosses/dvb2eff.h"
#include "bosses/dvboss01.h"
#include "bosses/dvboss03.h"
#include "bosses/dvmeter.h"
#include "bosses/dvpending.h"
#include "bosses/dvprim.h"
#include "bosses/dvtop.h"
#include "devtools/pages/deb2p.h"
#include "effects/framework/cveffect.h"
#include "platform/hostfs/hostfs.h"
#include "render/sfxmot.h"
#include "system/debugtext.h"
#include "system/gamework.h"
#include "system/hostfile.h"
#include "system/hostload.h"
#include "system/memory.h"
#include "system/pad.h"
#include "system/steptrace.h"
#include "world/objfunc.h"

// Shared by all callers of dvGetRand, so each draw shifts the sequence for the others.
u32 dv_g_rand = 1;

// Placement of the HUD's meter and, further down, its plate. adjust_hud changes these while the
// game runs, and nothing here puts the starting values back.
FVECTOR dv_g_mpos = {295.0f, -220.0f, 770.0f, 1.0f};
FVECTOR dv_g_mrot = {0.0f, 0.0f, 1.570796f, 1.0f};
float dv_g_len = 366.0f;
float dv_g_wid = 12.0f;
float dv_g_dd = 10.0f;
int dv_g_px = 240;
int dv_g_py = 10;

// Indexed by stat1, so the order must follow the type numbers. The first entry is null and must
// not be called; dvObjFunc filters it out.
void (*const dvgbl::ObjJTbl[DV_OBJ_TYPES])(OBJWORK*) = {
    nullptr,           // dvBOSS_NULL
    dvBoss02,          // dvBOSS_02
    dvBoss02Bunsin,    // dvBOSS_02_BUNSIN
    dvBoss03,          // dvBOSS_03
    dvBoss06,          // dvBOSS_06
    dvBoss06MistBall,  // dvBOSS_06_MIST_BALL
    dvB2_Eff,          // dvB2_EFF
    dvBoss_Gimm,       // dvBOSS_GIMM
    dvBoss01,          // dvBOSS_01
    dvAttackTop,       // dvBOSS_01_ATK_TOP
    dvBoss04,          // dvBOSS_04
    dvBoostRing,       // dvBOOST_RING
    dvAttackNut,       // dvATTACK_NUT
    dvBZaz,            // dvBOARD_ZAZ
    dvBZazPa,          // dvBMYU_PA
    dvAttackIce,       // dvATTACK_ICE
    dvBoss07,          // dvBOSS_07
    dvB7Bit,           // dvB7_BIT
    dvZakoBalloon,     // dvZAKO_BALLOON
    dvBoss08,          // dvBOSS_08
    dvItem,            // dvITEM
    dvZDov,            // dvZAKO_DOV
    dvZDov2,           // dvZAKO_DOV2
    dvZDov2Pa,         // dvZAKO_DOV2_PA
    dvSound,           // dvSOUND
    dvZObake,          // dvZAKO_OBAKE
};

// Zero would shift to zero for ever, so a seed of 0 is replaced by 1.
void dvInitRand(int seed) { dv_g_rand = seed == 0 ? 1u : static_cast<u32>(seed); }

// A 15-bit shift register: every non-zero state runs through all 32767 values.
int dvGetRand() {
  // The lowest bit drops out and is fed back into bits 14 and 7. State 1 becomes 0x4080, or 16512,
  // and returns 16511; the next state is 8256 and returns 8255. Subtracting 1 makes the results
  // run from 0 to 32766.
  const u32 x = dv_g_rand;
  dv_g_rand = (((x & 1) << 14) | ((x & 0x7fff) >> 1)) ^ ((x & 1) << 7);
  return static_cast<int>(dv_g_rand) - 1;
}

void dvObjFunc(OBJWORK* objw) {
  const int type = objw->stat1;
  // Type 0 and numbers outside the table are skipped without a call.
  if (type <= dvBOSS_NULL || type >= DV_OBJ_TYPES) return;
  dvgbl::ObjJTbl[type](objw);
}

// ---- The hooks.

void dv_InitGbl() {
  dvInitRand(static_cast<int>(SysGbl.irqc));
  WhichStageSet(GameGbl.vision);
}

void WhichStageSet(int) {}

void dv_InitGblArea() { WhichBossSet(GameGbl.vision); }

void WhichBossSet(int vsn) {
  // These two match a whole vision number. Their high bytes are 4 and 6, which have no case below,
  // so no boss is set as well.
  if (vsn == 0x40a) {
    RV_STEP(dvSetZDov());
  } else if (vsn == 0x605) {
    RV_STEP(dvSetZDov2Pa());
  }
  // The high byte is the stage: 0x1a02 >> 8 is 26 and sets boss 06. Stage 25 falls to the default.
  switch (vsn >> 8) {
    case 21:
      RV_STEP(dvSetBoss01());
      break;
    case 22:
      RV_STEP(dvSetBoss02());
      break;
    case 23:
      RV_STEP(dvSetBoss03());
      break;
    case 24:
      RV_STEP(dvSetBoss04());
      break;
    case 26:
      RV_STEP(dvSetBoss06());
      break;
    case 27:
      RV_STEP(dvSetBoss07());
      break;
    case 28:
      RV_STEP(dvSetBoss08());
      break;
    default:
      break;
  }
  // Runs for every vision, with or without a boss.
  DvDeb2PTblInit();
}

void dv_MainGbl() {}

void dv_GblBoss04CalledByPirwen(FVECTOR* kspd) { dvBoss04PirwenControlMain(kspd); }

// ---- The boss HUD.

namespace {

void print6(const char* fmt, auto... args) { UgPrint(6, 2, 33, scr_p[6], const_cast<char*>(fmt), args...); }

// Pad 2: the held buttons choose what moves, the auto-repeat bits step it.
void adjust_hud() {
  const kPadDATA& p = GameGbl.kpd[1];
  const bool circle = (p.lvl & PAD_CIRCLE) != 0, cross = (p.lvl & PAD_CROSS) != 0;
  const auto step = [&](u32 button) { return (p.rep & button) != 0; };
  // The pair has to be tested first, since either single test would also be true while both are
  // held.
  if (circle && cross) {
    if (step(PAD_LEFT)) dv_g_px -= 5;
    if (step(PAD_RIGHT)) dv_g_px += 5;
    if (step(PAD_UP)) dv_g_py -= 5;
    if (step(PAD_DOWN)) dv_g_py += 5;
    print6("Dorva %d, %d", dv_g_px, dv_g_py);
  } else if (cross) {
    if (step(PAD_LEFT)) dv_g_len += 2.0f;
    if (step(PAD_RIGHT)) dv_g_len -= 2.0f;
    if (step(PAD_UP)) dv_g_wid += 2.0f;
    if (step(PAD_DOWN)) dv_g_wid -= 2.0f;
    if (step(PAD_L1)) dv_g_dd += 0.5f;
    if (step(PAD_R1)) dv_g_dd -= 0.5f;
    print6("Dorva Len : %f, Wid : %f, dd : %f", static_cast<double>(dv_g_len), static_cast<double>(dv_g_wid),
           static_cast<double>(dv_g_dd));
  } else if (circle) {
    if (step(PAD_LEFT)) dv_g_mpos[0] -= 10.0f;
    if (step(PAD_RIGHT)) dv_g_mpos[0] += 10.0f;
    if (step(PAD_UP)) dv_g_mpos[1] -= 10.0f;
    if (step(PAD_DOWN)) dv_g_mpos[1] += 10.0f;
    print6("Dorva %f, %f, %f", static_cast<double>(dv_g_mpos[0]), static_cast<double>(dv_g_mpos[1]),
           static_cast<double>(dv_g_mpos[2]));
  }
}

}  // namespace

void dv_GblDrawScreen() {
  const int stage = VisionStage(GameGbl.vision);
  if (stage < DV_HUD_FIRST_STAGE || stage > DV_HUD_LAST_STAGE) return;
  // Adjusting before drawing shows a change in the same frame. Outside the HUD stages the pad has
  // no effect, as the function has already returned.
  adjust_hud();
  dvDrawBossMeter(dv_g_mpos, dv_g_mrot, dv_g_len, dv_g_wid, dv_g_dd);
  dvDrawSpriteTex2(dv_g_px, dv_g_py, DV_HUD_PLATE_W, DV_HUD_PLATE_H, DV_HUD_PLATE_TEX0, DV_HUD_PLATE_U, DV_HUD_PLATE_V);
}

// ---- Slots, work records and files.

OBJWORK* dvGetObjworkMem(int size) {
  // Null means either no free slot or no memory. Size 0 asks for a slot without a work record.
  OBJWORK* o = SearchOBJWORK(SysGbl.objwork, SysGbl.n_objw);
  if (o == nullptr) return nullptr;
  InitObjWork(o);
  if (size == 0) return o;
  void* w = dvGetWorkMem(size);
  if (w == nullptr) return nullptr;  // the cleared slot stays free
  o->Work = w;
  return o;
}

void* dvGetWorkMem(int size) {
  if (size == 0) return nullptr;
  const u32 a = getmem(size);
  if (a == 0xffffffffu) return nullptr;
  u32* w = ee_ptr<u32>(a);
  // Clears whole 4-byte words, so sizes should be multiples of four: 10 would clear only 8 bytes.
  for (int i = 0; i < size / 4; ++i) w[i] = 0;
  return w;
}

void dvDeleteObjwork(OBJWORK* objw) {
  // Work must be freed while the slot still holds the pointer, before InitObjWork resets it.
  if (objw->Work) freemem(objw->Work);
  InitObjWork(objw);
}

// Returns the buffer's address as an int, or -1 when the file does not open, -2 without memory,
// and -3 when it is too large or read short. With a null buf a block is made to fit, buf_size is
// ignored and the caller keeps the block.
int dvReadFile(char* fnam, void* buf, int buf_size) {
  int fd;
  const int size = yFileOpenSize(fnam, &fd);
  if (size < 0) return -1;
  u32 made = 0;
  if (buf == nullptr) {
    made = yFileBlock(size);
    if (made == 0) {
      sceClose(fd);
      return -2;
    }
    buf = ee_ptr<void>(made);
  } else if (size > buf_size) {
    // The caller's buffer would overflow.
    sceClose(fd);
    return -3;
  }
  const int got = sceRead(fd, buf, size);
  sceClose(fd);
  if (got != size) {
    // Gives back only a block made here; a caller's own buffer stays with the caller, perhaps
    // partly filled.
    if (made) freeBuff(1, size, nullptr);
    return -3;
  }
  return static_cast<int>(ee_addr(buf));
}

int dvLoadTexture(char* fnam) {
  int fd;
  const int size = yFileOpenSize(fnam, &fd);
  if (size < 0) return -1;
  // The file was opened just to learn its size. UgSendTex gets the name and the block, which is
  // released straight after.
  sceClose(fd);
  const u32 buf = yFileBlock(size);
  if (buf == 0) return -1;
  const int tex = UgSendTex(fnam, ee_ptr<u32>(buf));
  freeBuff(1, size, nullptr);
  return tex;
}

int dvLoadTexture2(int i_tex) { return cvGetTexIndex(i_tex); }

SFXOBJ* dvGetSfxModel(int no) {
  SFXOBJ* m = GetSfxObjectData(no);
  SetObjClipFlag(m, 0);
  // The model comes back with motion 1 set, so a caller wanting another must set it after this
  // call.
  SetActIp(m, 1);
  return m;
}
