// Developer profiles on the development host.
#pragma once

#include "platform/ee/eetypes.h"

extern u64 profileflag;

void UgGetProfile(int argc, char** argv);
