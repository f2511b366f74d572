// The second pad's debug pages.
#pragma once

typedef void (*DEB2PFUNC)();

constexpr int DEB2P_PAGES = 9;
extern DEB2PFUNC UgDebugGame2pTbl[DEB2P_PAGES];
extern int UgDebugGameMode;

// Registers page id (0 to 8); other ids are ignored.
void UgDebugGame2pConSet(int id, DEB2PFUNC page);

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

// The debug cursor object (family 2, type 0x3400); it does nothing.
struct _objwork;
void D_Csr00(_objwork* objw);
