#include "render/screnv.h"

// Pending: ScreenInit and the light environment.
SCRENV Scr;
