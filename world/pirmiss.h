// The hero's miss and restart.
#pragma once

// The miss overlay of the frame.
void rvPirMissMain();
