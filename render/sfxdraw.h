// Part drawing: the vertex transform of each part and its GIF packets.
#pragma once

struct tagSFXOBJ;

// Draws every part of one record, last part first.
void SfxDrawOutLine(tagSFXOBJ* pObj);
