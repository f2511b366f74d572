// Blob shadows of the frame.
#pragma once

void cvDrawAllShadows();
void cvClearShadowMatrixTable();
// Places a model's blob shadow at a position, turned to a ground normal;
// cvSetShadow: flat, for the ground below the point.
struct tagSFXOBJ;
void cvSetShadow(float* posi, tagSFXOBJ* sfxobj);
void cvSetShadow2(float* position, float* direction, tagSFXOBJ* model);
// A model's blob shadow cast between two points; mode 1 as the bosses use it.
void cvDrawShadow(float* from, float* to, tagSFXOBJ* model, int mode);
