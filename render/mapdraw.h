// Map drawing on VU1.
#pragma once

// Appends the area's attribute block to the path-1 packets.
void tsInitAtrMain();
