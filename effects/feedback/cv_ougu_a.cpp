/*
 * Accepts the request for streaks and returns at once, reading no argument.
 */
#include "effects/feedback/cv_ougu_a.h"

void cvSetOuguA(float*, float*, int) {}
