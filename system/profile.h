// Developer profiles on the development host.
#pragma once

#include "platform/ee/eetypes.h"

extern u64 profileflag;

void UgGetProfile(int argc, char** argv);

// Copies of the profile's font screen and area code.
extern s32 profile[2];

// The per-frame check that writes the profile back while paused.
void UgWriteProfileChk();
