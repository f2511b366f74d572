#include "render/sfxmime.h"

// Pending: the lip-sync and action tracks and the blend requests.
void MimeWork(tagSFXOBJ*) {}
