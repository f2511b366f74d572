// The disc request queue and the data archive.
#pragma once

void yCdInit();
void yCdMain();
