#include "stage/ugzako.h"

int UgZakoFuncOn;
UGDEBDATA ugDebData;
UGDEBDATAEX ugDebTestData;

// Pending: the hit tables, the spawner, the placement data and the flags.
void UgZakoJobMain() {}
void UgZakoInitStage() {}
void UgZakoInitArea() {}

// Pending: the restart point and the flags saved with it.
void UgSaveforReStart(int, int, float, int, int) {}
void UgReStartJob() {}

// Pending: the captured enemies.
void UgBalloonDie() {}
