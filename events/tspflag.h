// Seen flags of the event scenes and the scenes' music.
#pragma once

struct TS_PSYS;

void ts_pflag_init();
// Non-zero when scene-table row n has been seen.
int ts_pflag_check(int n);
// Marks the current scene seen.
void ts_pflag_onS();
void ts_ptbgm_init(TS_PSYS* ps);
void ts_ptbgm_end(TS_PSYS* ps, int mode);
void ts_pt_reqBGM(TS_PSYS* ps);
