#include "system/cdqueue.h"

// Pending: the request ring, the drive state machine and the archive table.
void yCdInit() {}
void yCdMain() {}
