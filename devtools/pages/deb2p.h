// The second pad's debug pages: a registry of nine page callbacks by debug
// text screen, the pages the area start registers (camera modes and the
// light editor, the stick camera), and the ug group's small debug routines.
#pragma once

#include "platform/ee/eetypes.h"

typedef void (*DEB2PFUNC)();

constexpr int DEB2P_PAGES = 9;
extern DEB2PFUNC UgDebugGame2pTbl[DEB2P_PAGES];
extern int UgDebugGameMode;

// Registers page id (0 to 8); other ids are ignored.
void UgDebugGame2pConSet(int id, DEB2PFUNC page);
// Every entry = page.
void UgDebugGame2pConInit(DEB2PFUNC page);
// Runs the page of the shown debug screen, if one is registered. No frame
// code calls it: the pages are present but do not run in play.
void UgDebugGame2pCon();
// The debug screens' set-ups of the developer menu and of the game.
void UgDebugMenuInit();
void UgDebugGameInit();

// Area-start hooks of pages 1, 3, 5 and 6.
void RvDeb2PTblInit();
void YsDeb2PTblInit();
void CvDeb2PTblInit();
void DvDeb2PTblInit();

// The pages.
void RvDeb2PTbl();
void UgDebugGame();
void YsDeb2PTbl();
void camtest();
void CvDeb2PTbl();
void DvDeb2PTbl();

// A cursor bar behind len cells of debug text from cell (x, y), blue on the
// left to magenta on the right.
void rvDrawFbBar(int x, int y, int len);

// The light editor of page 1's camera mode 5.
struct rvLeMenu {
  s32 csl;      // menu row 0 to 3
  s32 colc;     // the field selected inside an editor
  s32 mode;     // 0 menu, 1 vector, 2 colour, 3 ambient, 5 light number
  s32 lightno;  // the edited light, 0 to 2
};
extern rvLeMenu rvLeMenuWrk;
struct rvLightWrk;
void rvLeInit();
void rvLightEdit();
void rvLightMenu(rvLightWrk* l);
void rvLeVec(rvLightWrk* l);
void rvLeCol(rvLightWrk* l);
void rvLeAmb();
void rvLeLgtNo(rvLightWrk* l);

// Page 5's free camera from both sticks of pad 2 (it reads port 1 itself,
// not its arguments); its turn and move speeds.
struct kPadDATA;
void cvCamera(kPadDATA* pad1, kPadDATA* pad2);
float cvCameraRotSpeed();
float cvCameraSpeed();

// Prints the sizes of the enemy, item and gimmick records on screen 2.
void UgStrDisp();
// Counts the object pool's slots by family; prints the census on the
// console while debug screen 2 is shown.
void objwview();

// The debug cursor object (family 2, type 0x3400); it does nothing.
struct _objwork;
void D_Csr00(_objwork* objw);
