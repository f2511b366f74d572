#include "system/hostfile.h"

// Pending: host file access and the texture table.
int UgCheck_file(char*) { return -1; }
int UgRead_file(char*, void*) { return -1; }
void UgTexAllocInit(int) {}
