// The object-model pass of the map data: rigid VPO2 models drawn on VU1 by
// ts_vu1_vpo (pieces: render/vu/vpopiece.h) between tsDrawVpo_st and
// tsDrawVpo_end, which links the run into ordering-table slot 1. Character
// models (render/vu1chr.h) share the pass and replace the program; the VPO
// calls load it again when ts_objtype says another one is in place.
#pragma once

#include "platform/vu/libvu0.h"
#include "render/vpm.h"

void tsDrawVpo_st();
// A piece of a model given by its VPOINFO, with its local-to-screen matrix.
void tsDrawVpoi(FMATRIX m, VPOINFO* info, int piece);
// A piece of a relocated VPO2 model given by its address.
void tsDrawVpo(FMATRIX m, u32* model, int piece);
// New lights for the following pieces: the normal-light matrix to 904, the
// light colour matrix to 900.
void tsDrawVpoLt(FMATRIX normal_light, FMATRIX light_colour);
void tsDrawVpo_end();
// The area's object model n, or null.
VPOINFO* tsget_vpoinfo(int n);
