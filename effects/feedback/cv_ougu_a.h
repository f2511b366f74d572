// The inflow of light streaks of the vacuum enemy's inhale: streaks on the
// side `direction` points to come in toward posi for `life` frames.
#pragma once

// Pending: a least form until the streaks are written; it starts nothing.
void cvSetOuguA(float* posi, float* direction, int life);
