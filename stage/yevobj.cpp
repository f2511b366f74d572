#include "stage/yevobj.h"

// Pending: the event tables and objects.
void yEvInitFrame() {}
void yEvObjMain() {}
