// Event objects of the area.
#pragma once

// The event objects' drawing set-up and their step, inside the frame's draw pass.
void yEvInitFrame();
void yEvObjMain();
