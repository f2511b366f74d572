// The Pomel test modes: the title prototype (a sky, two cloud layers and the
// logo opening in growing elliptical rings, from three host pictures), the
// pad-2 debug camera, and the sample mode's bare frame loop.
#pragma once

#include "platform/ee/eetypes.h"
#include "system/gamework.h"
#include "world/objwork.h"

// The host pictures: FHM containers whose entry 0 is a GMS chain.
extern const char* const PmTitleFiles[3];
constexpr int PM_DATA_BYTES = 0x100000;  // the data buffer the pictures share
constexpr int PM_RINGS = 16;
constexpr int PM_RING_POINTS = 64;
constexpr float PM_RING_MAX = 700.0f;

// The logo opening: each ring's radius and the radius drawn this frame.
extern float CirRange[PM_RINGS];
extern float CirRange2[PM_RINGS];
extern float CirPos[PM_RINGS][2];
// The debug camera.
extern float DbCameraRot[4];
extern float DbCameraTra[4];
// The 128 object records the test modes run on, taken once.
extern _objwork PmTestObjWork[128];

int TitleInit(SYSGBL* sys);
int TitleDraw(SYSGBL* sys);
void CircleDraw();
void GetCirclePos(float (*points)[4], int count, float cx, float cy, float radius);
void TitleXy2Stq(float (*stq)[4], const float (*pos)[4], int w, int h, int x, int y);
void TitleLogoDraw();
void DrawStripSp(u_long128* packet, const float (*vec)[4], const int (*rgb)[4], const int (*uv)[4], int n);
void SfxInitDebugCamera();
void SfxDebugCameraWork();
int SampleInit(SYSGBL* sys);
int SampleMain(SYSGBL* sys);

// Loads the host pictures one after another into buf (cap bytes), each
// start rounded up to 16 bytes, and sends each one's GMS chain on the GIF
// channel. A file missing, too large for what is left of buf, or whose
// entry 0 is not a chain of CNT tags closed by END within the entry, is
// refused with a console line and sends nothing; false when any was.
bool PmLoadPictures(const char* const* names, int n, u8* buf, int cap);
