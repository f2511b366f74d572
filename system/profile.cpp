#include "system/profile.h"

u64 profileflag;

// Pending: the profile reader.
void UgGetProfile(int, char**) { profileflag = 0; }

s32 profile[2];

// Pending: the profile writer.
void UgWriteProfileChk() {}
