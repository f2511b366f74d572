// Water and movie effects of the area.
#pragma once

void rvWQ_InitWave();
