#include "render/vu1chr.h"

// Pending: the VX decoding, the skin matrices and the VU1 character program.
void ts_decode_pmVU1(TSVU1OBJ*, void*, void*) {}
void ts_draw_pmVU1(TSVU1OBJ*, int, FMATRIX*, FMATRIX*, FMATRIX*) {}
