// Files of the development host and the texture table.
#pragma once

#include "platform/ee/eetypes.h"

int UgCheck_file(char* name);
int UgRead_file(char* name, void* buff);
void UgTexAllocInit(int base);
