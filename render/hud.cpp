#include "render/hud.h"

void InitStageGScreen() {}

// Pending: the HUD's area start and drawing.
void InitGScreen() {}
void DrawGameScreen() {}
