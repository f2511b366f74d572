// The stage and area flow at the end of a game frame.
#pragma once

void GameFlow();
