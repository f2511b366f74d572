// How a developer sees the hit map: its grid and its triangles drawn over
// the picture, the hero's cell on a debug text screen.
#pragma once

#include "platform/vu/libvu0.h"

// A copy of VU0's data memory taken by SetVu0MemImage.
extern u8 vu0mem_image[4096];

// The grid's lines along x and z at every cell height.
void DrawBlockGrid();
// The triangles of the hit entry at posi.
void DrawHitBlock(float* posi);
// The strips of one entry of the area's hit map, as lines; triangles whose
// hit side faces away from the camera, or with a corner off the drawing
// area, are left out.
void DrawHitPol(u32* prim);
// The hero's position in the grid on debug text screen 1.
void rvMonPirHit(float* posi);
// The x index of the hero's cell.
int TestHitPoly();
// m0 in divided by w: x and y in 12.4, z and w as integers.
void vu0_RotTransPers2(int* out, FMATRIX m0, float* in);
void SetVu0MemImage();
// The n points in VU0 data memory (a base point in quadword 0, then one
// 12.4 offset of three words a quadword) to screen coordinates as
// vu0_RotTransPers2 gives them, four words a point.
void StTriFloat(int* out, FMATRIX m0, int n);
