#include "render/sfxeffect.h"

// Pending: the tornado hook, the volume shadow and the textured polygon.
void DrawTornado(tagSFXOBJ*) {}
