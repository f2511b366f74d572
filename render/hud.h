// The HUD.
#pragma once

void InitStageGScreen();
void InitGScreen();
// The frame's HUD drawing.
void DrawGameScreen();
