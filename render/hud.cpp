#include "render/hud.h"

#include "events/tspall.h"
#include "system/gamework.h"

void InitStageGScreen() {}

// Pending: the HUD's area start.
void InitGScreen() {}

// Pending: the HUD's drawing; a running scene draws over the 3D scene.
void DrawGameScreen() {
  if (VisionStage(GameGbl.vision) < 30 && ts_pt_check() == 1) ts_pall_aftdraw();
}
