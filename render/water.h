// The rendering side's water hooks: the area start gathers the area's water
// data and starts the water effect; the map pass runs its frame.
#pragma once

struct wqDataPtr;

// Effect texture slots of stage 1's water, in the order of wqDataPtr::tex0.
constexpr int RV_WQ_TEX_SLOTS[4] = {55, 56, 57, 54};

// Copies the area's water data addresses into data.
void rvWQ_LoadVisionData(wqDataPtr* data, int area);
void rvWQ_InitWave();
// The frame's water and movie effects, run from the map draw.
void rvWQ_Exec();
