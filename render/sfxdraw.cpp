#include "render/sfxdraw.h"

// Pending: the vertex transform, the strip and specular packets and the
// outline around each part.
void SfxDrawOutLine(tagSFXOBJ*) {}
