#include "stage/ugzako.h"

int UgZakoFuncOn;
UGDEBDATA ugDebData;
UGDEBDATAEX ugDebTestData;

// Pending: the hit tables, the spawner, the placement data and the flags.
void UgZakoJobMain() {}
void UgZakoInitStage() {}
void UgZakoInitArea() {}
