// Special model effects drawn beside the model objects.
#pragma once

struct tagSFXOBJ;

// Run after model 206 is drawn.
void DrawTornado(tagSFXOBJ* pObj);
