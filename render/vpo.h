// The object-model pass of the map data.
#pragma once

void tsDrawVpo_st();
void tsDrawVpo_end();
