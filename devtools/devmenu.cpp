#include "devtools/devmenu.h"

#include "system/main.h"

// Pending: the developer menus themselves. Until they are built each main step
// only ends its frame.

int MenuInit(SYSGBL* sys) {
  sys->smode += 1;
  return 0;
}
int MenuMain(SYSGBL*) {
  SyncV();
  return 0;
}
int MapvInit(SYSGBL* sys) {
  sys->smode += 1;
  return 0;
}
int MapvMain(SYSGBL*) {
  SyncV();
  return 0;
}

#define PW_DEV_ROW(init, main) \
  int init(SYSGBL* sys) {      \
    sys->nsmode += 1;          \
    return 0;                  \
  }                            \
  int main(SYSGBL*) {          \
    SyncV();                   \
    return 0;                  \
  }
PW_DEV_ROW(UgInit, UgMain)
PW_DEV_ROW(yInit, yMain)
PW_DEV_ROW(tsInit, tsMain)
PW_DEV_ROW(cvInit, cvMain)
PW_DEV_ROW(dvInit, dvMain)
PW_DEV_ROW(pmInit, pmMain)
PW_DEV_ROW(lmInit, lmMain)
#undef PW_DEV_ROW
