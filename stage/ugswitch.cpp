#include "stage/ugswitch.h"

// Pending: the switch banks and groups.
int UgGetSwitchID() { return -1; }
int UgGetSwIDTop(int) { return -1; }
int UggetSwitchFlag(int) { return 0; }
