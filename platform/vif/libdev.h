// Device resets of the VIFs, VUs and GIF.
#pragma once

void sceDevVif0Reset();
void sceDevVif1Reset();
void sceDevVu0Reset();
void sceDevVu1Reset();
void sceDevGifReset();
