// The event scenes' hold on the hero.
#pragma once

// Hands the scene's keys of this frame to the hero while he takes external
// input.
void ts_set_pirkey(int trg, int lvl);
