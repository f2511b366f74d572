// Restart points of the enemy and item system: what a save keeps, the
// arming of a restart and the getters of the hero's restart set-up.
#pragma once

#include "stage/ugdata.h"

extern RESTARTDATA restartData;

// Arms a restart: the hero restarts empty-handed and the next area start
// restores the saved flags.
void UgReStartJob();
// The restore of the next area start; 1 when nothing was saved.
int UgReStartJobMain();

int UgReStartPirRouteNo();
int UgReStartPirMichinori();  // 20.12
float UgReStartPirYposition();
int UgPirMode();
int UgReStartVision();
int UgReStartPirDir();
int UgReStartFlag();

// Copies every area's out-flags and item flags into the restart copies
// (save) or back.
void UgRestartCopyFlags(bool save);

void ReStartItemFlagSet();
void ReStartZakoSet();
void UgOutFlagReStartInit();
