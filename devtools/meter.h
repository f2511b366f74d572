// The work meter: checkpoints of timer 0 through the game frame.
#pragma once

struct rvMETER;

// Restarts timer 0 and the frame's checkpoints.
void rvResetMeter();
// Records a checkpoint; null when the frame has no room for one.
rvMETER* rvSetMeter();
void rvDrawWorkMeter();
