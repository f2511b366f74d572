// Blob shadows of the frame.
#pragma once

void cvDrawAllShadows();
void cvClearShadowMatrixTable();
// Places a model's blob shadow at a position, turned to a ground normal;
// cvSetShadow: flat, for the ground below the point.
struct tagSFXOBJ;
void cvSetShadow(float* posi, tagSFXOBJ* sfxobj);
void cvSetShadow2(float* position, float* direction, tagSFXOBJ* model);
