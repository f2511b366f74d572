// Device resets of the VIFs, VUs and GIF, and the GIF's mode switches.
#pragma once

void sceDevVif0Reset();
void sceDevVif1Reset();
void sceDevVu0Reset();
void sceDevVu1Reset();
void sceDevGifReset();
// GIF_MODE.IMT: path-3 IMAGE data in slices (1) or whole (0). Returns the old value.
int sceDevGifPutImtMode(int imt);
