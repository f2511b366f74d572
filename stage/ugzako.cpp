#include "stage/ugzako.h"

int UgZakoFuncOn;
UGDEBDATA ugDebData;
UGDEBDATAEX ugDebTestData;
