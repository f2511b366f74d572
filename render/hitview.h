// The hit-model view of the developer and the background gradient.
#pragma once

void MapVDrawBG();
void rvDrawHitModel();
