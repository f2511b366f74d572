#include "system/gameflow.h"

// Pending: direct and wipe requests, the area change and the stage reload.
void GameFlow() {}
