#include "devtools/pages/deb2p.h"

DEB2PFUNC UgDebugGame2pTbl[DEB2P_PAGES];
int UgDebugGameMode;

void UgDebugGame2pConSet(int id, DEB2PFUNC page) {
  if (id >= 0 && id < DEB2P_PAGES) UgDebugGame2pTbl[id] = page;
}

void YsDeb2PTblInit() {}
void CvDeb2PTblInit() {}
void DvDeb2PTblInit() {}
void YsDeb2PTbl() {}
void camtest() {}
void D_Csr00(_objwork*) {}

// Pending: the pages' menus, cameras and light editor.
void RvDeb2PTblInit() {}
void RvDeb2PTbl() {}
void UgDebugGame() {}
void CvDeb2PTbl() {}
void DvDeb2PTbl() {}
