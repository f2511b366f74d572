// Blob shadows of the frame.
#pragma once

void cvDrawAllShadows();
void cvClearShadowMatrixTable();
