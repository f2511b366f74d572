// Water and movie effects of the area.
#pragma once

void rvWQ_InitWave();
// The frame's water and movie effects, run from the map draw.
void rvWQ_Exec();
