/*
 * Keeps one callback per debug text screen and runs the one for fontDispID, beside a camera page
 * driven by the second pad and two reports on the game's records. RvDeb2PTbl is menu and camera in
 * one: rvDG.cam_debug_mode chooses between drawing the menu and driving the camera named by
 * cam.mode. UgDebugMenuInit empties the table, so pages must be registered after it.
 */
#include "devtools/pages/deb2p.h"

#include <cstdio>

#include "devtools/meter/meter.h"
#include "devtools/pages/pageutil.h"
#include "render/gspacket.h"
#include "system/debugtext.h"
#include "system/gamework.h"
#include "system/pad.h"
#include "world/camera.h"

DEB2PFUNC UgDebugGame2pTbl[DEB2P_PAGES];
int UgDebugGameMode;

namespace {

constexpr s32 kGameOff = 4;
int rv_cursor;  // page 1's menu row; not bounded

}  // namespace

void UgDebugGame2pConSet(int id, DEB2PFUNC page) {
  if (id >= 0 && id < DEB2P_PAGES) UgDebugGame2pTbl[id] = page;
}

void UgDebugGame2pConInit(DEB2PFUNC page) {
  for (DEB2PFUNC& p : UgDebugGame2pTbl) p = page;
}

void UgDebugGame2pCon() {
  // Keeps a screen number outside 0 to 8 from indexing past the table.
  if (fontDispID < 0 || fontDispID >= DEB2P_PAGES) return;
  if (UgDebugGame2pTbl[fontDispID]) UgDebugGame2pTbl[fontDispID]();
}

void UgDebugMenuInit() {
  if (fontDispID == 2) std::printf("UgDebugMenuInit\n");
  UgSetIDprofile();
  UgDefaultSysInit(640, 224, 16, 8);
  UgDebugGame2pConInit(nullptr);
}

// Unlike UgDebugMenuInit, this leaves the registered pages in place.
void UgDebugGameInit() {
  if (fontDispID == 2) std::printf("UgDebugGameInit\n");
  UgSetIDprofile();
  UgPrintSysInit(2, 640, 224, 8, 8);
  UgPrintSysInit(0, 640, 224, 8, 8);
}

void YsDeb2PTblInit() {}
void CvDeb2PTblInit() {}
void DvDeb2PTblInit() {}
void YsDeb2PTbl() {}
void camtest() {}
void UgDebugGame() {}
void D_Csr00(_objwork*) {}
// The boss pages' entry.
void DvDeb2PTbl() {}

void rvDrawFbBar(int x, int y, int len) {
  constexpr s32 kBlue[4] = {0, 0, 128, 128}, kMagenta[4] = {128, 0, 128, 128};
  constexpr u32 kZ = 0xfffe;
  // A text cell is 12 wide and 6 high here. The menu's call with (2, 8, 12) gives x 1752 to 1896
  // and y 1984 to 1990.
  const int left = 1728 + 12 * x, right = left + 12 * len, top = 1936 + 6 * y, bottom = top + 6;
  u64* q = rvVtxBegin(gspk::prim(gspk::PRIM_TRISTRIP, gspk::PRIM_IIP | gspk::PRIM_CTXT2), 4);
  q = rvVtxAdd(q, kBlue, left, top, kZ);
  q = rvVtxAdd(q, kMagenta, right, top, kZ);
  q = rvVtxAdd(q, kBlue, left, bottom, kZ);
  q = rvVtxAdd(q, kMagenta, right, bottom, kZ);
  rvVtxSend(q);
}

void RvDeb2PTblInit() { rv_cursor = 0; }

void RvDeb2PTbl() {
  if (GameGbl.flag & kGameOff) return;
  const u32 trg = GameGbl.kpd[1].trg;
  CAM_WORK& cam = GameGbl.cam;
  // Toggled before the test below, so START opens or closes the menu in the same call.
  if (trg & PAD_START) rvDG.cam_debug_mode ^= 1;
  if (rvDG.cam_debug_mode == 1) {
    static const char* const kRows[] = {"Follow Edit Camera", "Game Camera", "Fix Edit Camera", "----",
                                        "Light Edit <- coming soon!!"};
    for (int i = 0; i < 5; ++i) deb2p::print(1, 2, 7 + i, kRows[i]);
    // Drawn before UP and DOWN are read, so a move shows on the next call.
    rvDrawFbBar(2, 7 + rv_cursor, 12);
    if (trg & PAD_UP) --rv_cursor;
    if (trg & PAD_DOWN) ++rv_cursor;
    // Acts on the row as just moved. CIRCLE closes the menu on a row without a case too, such as
    // 3, and cam.mode then stays as it was.
    if (trg & PAD_CIRCLE) {
      rvDG.cam_debug_mode ^= 1;
      switch (rv_cursor) {
        case 0:
          cam.mode = CAM_MODE_HERO;
          break;
        case 1:
          cam.mode = CAM_MODE_ROUTE;
          break;
        case 2:
          cam.mode = CAM_MODE_DEBUG;
          break;
        case 4:
          cam.mode = CAM_MODE_LIGHT;
          // Puts the editor back to its own menu and light 0; its selected field is kept.
          rvLeInit();
          break;
        default:
          break;
      }
    }
  } else {
    switch (cam.mode) {
      case CAM_MODE_DEBUG:
        CamDebug(&cam);
        break;
      case CAM_MODE_HERO:
        CamPadCtrl(GameGbl.pirwen, &cam);
        CamFollow(GameGbl.pirwen, &cam);
        break;
      case CAM_MODE_LIGHT:
        rvLightEdit();
        break;
      // CAM_MODE_ROUTE lands here: nothing moves the camera in this function, but CamMonOut below
      // still runs.
      default:
        break;
    }
  }
  CamMonOut(GameGbl.pirwen, &cam);
}

void UgStrDisp() {
  static const struct {
    const char* fmt;
    int size;
  } kRecords[] = {{"ZAKO_WORK %x", 0xc0},   {"ZAKO_WORK2 %x", 0xd0},  {"ZAKO_WORK3 %x", 0x100},
                  {"ZAKO_WORK4 %x", 0x100}, {"ZAKO_COMMON %x", 0xe0}, {"ITEM_WORK3 %x", 0xf0},
                  {"ITEM_WORKS %x", 0x54},  {"GIMM_COMMON %x", 0xd0}, {"ZAKO_WORK5 %x", 0xf0}};
  // The bound must follow the table's length. The sizes are plain numbers, so a changed record has
  // to be entered by hand.
  for (int i = 0; i < 9; ++i) deb2p::print(2, 10, 9 + i, kRecords[i].fmt, kRecords[i].size);
}

void objwview() {
  const bool shown = fontDispID == 2;
  int count[8] = {};
  const OBJWORK* pool = SysGbl.objwork;
  // A null pool skips the loop and leaves the counts at 0.
  for (int i = 0; i < OBJ_POOL_SIZE && pool; ++i) {
    const int family = pool[i].stat0;
    if (family >= 0 && family < 8) {
      ++count[family];
    } else if (shown) {
      std::printf("?id = %d\n", family);
    }
  }
  if (!shown) return;
  std::printf("objwork %d/%d.\n", count[0], OBJ_POOL_SIZE);
  for (int f = 1; f <= 5; ++f) std::printf("id%d %d.\n", f, count[f]);
  std::printf("id6 %d.\t", count[6]);
  for (int i = 0; i < OBJ_POOL_SIZE && pool; ++i)
    if (pool[i].stat0 == 6) std::printf("%x.", pool[i].stat1);
  std::printf("\n");
  std::printf("id7 %d.\n", count[7]);
}
