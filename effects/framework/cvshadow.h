// Blob shadows of the frame.
#pragma once

void cvDrawAllShadows();
void cvClearShadowMatrixTable();
// Places a model's blob shadow at a position, turned to a ground normal.
struct tagSFXOBJ;
void cvSetShadow2(float* position, float* direction, tagSFXOBJ* model);
