// The area-change wipe and the clear of the area drawing context 2 points at.
#pragma once

void rvWipeEffBClear();
// One frame of the wipe-out; the frame calls it while the wipe's outtime runs.
void rvDrawWipe();
// Creates the wipe's figure of the hero; once per area with the hero's model.
void rvWipeInit();
