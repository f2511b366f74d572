#include "events/tsobcon.h"

// Pending: the controller and trigger types.
void ts_work_obcon(OBJWORK*) {}
