// Developer profiles on the development host: a text file of member names
// and values whose members (names and types) come from a header file kept
// on the host. Read at boot; written back with a button combination while
// the game is paused.
#pragma once

#include "platform/ee/eetypes.h"

struct UGPROFILE {
  s32 fontID;  // debug screen to show (as fontDispID)
  s32 vsonID;  // area code when written, the stage in decimal digits
  s32 modeID;
  s32 pirDmg;  // rvDG.opflag
  s32 plnMod;  // rvDG.map_draw_flag
};
static_assert(sizeof(UGPROFILE) == 20);

constexpr int UG_PROFILE_MEMBERS = 5;
// Room for the member names (blank-separated) and types ("f " or "i " each).
constexpr int UG_MEMBER_NAME_MAX = 63;
constexpr int UG_MEMBER_NAMES_SIZE = UG_PROFILE_MEMBERS * (UG_MEMBER_NAME_MAX + 1) + 1;
constexpr int UG_MEMBER_TYPES_SIZE = UG_PROFILE_MEMBERS * 2 + 1;
// The text buffers hold 4096 bytes with their terminating zero.
constexpr int UG_PROFILE_TEXT_SIZE = 4096;
constexpr int UG_LOGIN_NAME_MAX = 31;

extern UGPROFILE ugProfile;
extern u64 profileflag;  // bit i: member i was read from the profile
extern s32 profile[2];   // copies of fontID and vsonID
extern s32 menuID;       // copy of vsonID
extern char loginName[UG_LOGIN_NAME_MAX + 1];

void ugProfileInit();
// The number of members the header text declares (at most five).
int UgGetStrMember(char* text, char* names, char* types);
void UgSetStrMemberBIN(char* text, void* dst, char* names, char* types, int n);
// Writes the profile text of the n members into out (UG_PROFILE_TEXT_SIZE
// bytes) and returns its length.
int UgSetStrMemberTXT(char* out, void* src, char* names, char* types, int n);
int UgReadProfile(char* path);
void UgWriteProfile();
void UgGetProfile(int argc, char** argv);
// The per-frame check that writes the profile back while paused.
void UgWriteProfileChk();
// Whether name may be a user name: letters, digits and underscores, 1 to
// 31 of them.
bool UgProfileUserNameOk(const char* name);
