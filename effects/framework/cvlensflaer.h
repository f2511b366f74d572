// The lens flare: the glare of a bright light, three camera-facing discs
// (a flat yellow streak, a white ellipse and a grey halo) centred on the
// light, scaled by its strength and added over the frame without a depth
// test. Drawn at once through the GIF channel from the scratchpad.
#pragma once

#include "effects/framework/cvmodel.h"
#include "effects/framework/cvtypes.h"

typedef CDiskModel<16> CFlaerModel;

// The disc of the running area (a main-buffer block), and the copy in use:
// the block after the set-up, the scratchpad copy once a flare was drawn.
extern CFlaerModel* flaerModelData;
extern CFlaerModel* flaerModel;

// Builds the area's disc; buffer is not read. Both pointers stay null when
// the main buffer has no room, and no lens flare is drawn then.
void cvInitLensFlaer(s8* buffer);
// Draws the lens flare of a light at world position vf0 (x, y, z) with
// strength light (about 0 to 1). Returns when the last transfer has ended.
void cvLensFlaer(float* vf0, float light);
