/*
 * Loads a developer's settings from a host text file into ugProfile and writes them back on
 * request. UgGetProfile picks the file and sets loginName; UgReadProfile then parses the member
 * header into parallel name and type lists, and UgSetStrMemberBIN uses these to store the values
 * in ugProfile as 32-bit slots. Bits in profileflag record which slots were filled, and
 * UgSetStrMemberTXT relies on them when UgWriteProfile turns the struct back into text.
 * ugProfileInit has to run before a read, or bits from an earlier one survive.
 */
#include "system/profile.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "platform/hostfs/hostfs.h"
#include "system/debugtext.h"
#include "system/gamework.h"
#include "system/hostfile.h"
#include "system/pad.h"
#include "system/ugstr.h"

UGPROFILE ugProfile;
u64 profileflag;
s32 profile[2];
s32 menuID;
char loginName[UG_LOGIN_NAME_MAX + 1];

namespace {

// Writable arrays, because read_text takes a plain char*.
char kMemberFile[] = "host0:ugrinel/profilestr";
char kDefaultProfile[] = "host0:home/main/profile.pir";
constexpr const char* kUserProfile = "host0:home/%s/profile.pir";
constexpr const char* kUserProfileLocal = "host0:profile/%s.pro";

// Reads a host text file into buf (UG_PROFILE_TEXT_SIZE bytes), zero-
// terminated; false (buf empty) when it cannot be read or is too long.
bool read_text(char* name, char* buf) {
  buf[0] = '\0';
  const int fd = sceOpen(name, SCE_RDONLY);
  if (fd < 0) {
    std::printf("cannot open file. [%s]\n", name);
    return false;
  }
  const int size = sceLseek(fd, 0, SCE_SEEK_END);
  sceClose(fd);
  // UgRead_file is given no buffer size, so the length has to be measured and refused beforehand.
  // A file of 4095 bytes still fits: the terminating zero takes the last byte.
  if (size >= UG_PROFILE_TEXT_SIZE) {
    std::printf("profile file too long (%d bytes, at most %d). [%s]\n", size, UG_PROFILE_TEXT_SIZE - 1, name);
    return false;
  }
  if (size <= 0) return false;
  const int got = UgRead_file(name, buf);
  if (got < 0) return false;
  // Ends the text at the shorter of the two lengths, so the zero stays inside the buffer even if
  // the read returns more than was measured.
  buf[got < size ? got : size] = '\0';
  return true;
}

bool host_file_exists(const char* name) {
  const int fd = sceOpen(name, SCE_RDONLY);
  if (fd < 0) return false;
  sceClose(fd);
  return true;
}

// The i-th blank-separated name of the list, or false.
bool member_name(char* names, int i, char* out) {
  char* p = names;
  for (int k = 0; k <= i; ++k) {
    p = getlineword2(out, p);
    if (p == UG_STR_NONE) return false;
  }
  return true;
}

// Appends to out (of room bytes, used so far) with the room left.
void append(char* out, int room, int& used, const char* fmt, const char* name, const char* value) {
  if (used >= room - 1) return;
  const int n = std::snprintf(out + used, static_cast<size_t>(room - used), fmt, name, value);
  // snprintf returns the length it wanted, not what it stored, so used is held at room - 1. With
  // room 4096, used 4090 and a 10-byte line, used becomes 4095 and later calls add nothing.
  if (n > 0) used = used + n < room - 1 ? used + n : room - 1;
}

}  // namespace

// The name is put into host paths, so slashes, dots and blanks are refused along with the empty
// name. The length limit keeps it within loginName.
bool UgProfileUserNameOk(const char* name) {
  const size_t n = std::strlen(name);
  if (n == 0 || n > UG_LOGIN_NAME_MAX) return false;
  for (size_t i = 0; i < n; ++i) {
    const char c = name[i];
    const bool ok = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_';
    if (!ok) return false;
  }
  return true;
}

void ugProfileInit() {
  ugProfile = UGPROFILE{};
  profileflag = 0;
}

// Fills names and types in step: the i-th name belongs to the i-th type letter. The work buffers
// are static, so calls must not overlap.
int UgGetStrMember(char* text, char* names, char* types) {
  static char line[UG_PROFILE_TEXT_SIZE];
  static char word[UG_PROFILE_TEXT_SIZE];
  names[0] = '\0';
  types[0] = '\0';
  int n = 0;
  char* p = text;
  while ((p = getline(line, p)) != UG_STR_NONE) {
    const bool is_float = findword(const_cast<char*>("float"), line) != UG_STR_NONE;
    const bool is_int = findword(const_cast<char*>("int"), line) != UG_STR_NONE;
    if (!is_float && !is_int) continue;
    char* w = line;
    // The third word of the declaration is taken as the member name; a line with fewer words is
    // skipped.
    for (int k = 0; k < 3 && w != UG_STR_NONE; ++k) w = getlineword2(word, w);
    if (w == UG_STR_NONE) continue;
    // Blanks out the semicolon so that the next word read from "fontID;" is just "fontID".
    replacestr(const_cast<char*>(";"), const_cast<char*>(" "), word);
    char name[UG_PROFILE_TEXT_SIZE];
    if (getlineword2(name, word) == UG_STR_NONE) continue;
    // Both limits are tested before anything is appended, which keeps the lists within
    // UG_MEMBER_NAMES_SIZE and UG_MEMBER_TYPES_SIZE.
    if (n == UG_PROFILE_MEMBERS) {
      std::printf("profile member %s ignored: at most %d members.\n", name, UG_PROFILE_MEMBERS);
      continue;
    }
    if (std::strlen(name) > UG_MEMBER_NAME_MAX) {
      std::printf("profile member name too long, ignored.\n");
      continue;
    }
    std::strcat(names, name);
    std::strcat(names, " ");
    std::strcat(types, is_float ? "f " : "i ");
    ++n;
  }
  return n;
}

// Treats dst as an array of 32-bit slots and stores the i-th declared member in slot i. The
// declarations must therefore stand in the same order as the fields of UGPROFILE. If a name occurs
// twice in the text, the later line wins.
void UgSetStrMemberBIN(char* text, void* dst, char* names, char* types, int n) {
  static char line[UG_PROFILE_TEXT_SIZE];
  static char word[UG_PROFILE_TEXT_SIZE];
  static char value[UG_PROFILE_TEXT_SIZE];
  char name[UG_PROFILE_TEXT_SIZE];
  if (n > UG_PROFILE_MEMBERS) n = UG_PROFILE_MEMBERS;
  s32* member = static_cast<s32*>(dst);
  char* p = text;
  while ((p = getline(line, p)) != UG_STR_NONE) {
    char* rest = getlineword2(word, line);
    // A '#' anywhere in the first word makes the line a comment.
    if (rest == UG_STR_NONE || std::strchr(word, '#')) continue;
    for (int i = 0; i < n; ++i) {
      if (!member_name(names, i, name) || std::strcmp(name, word) != 0) continue;
      getlineword2(value, rest);
      // Types take two characters per member, a letter and a blank, so member i has its letter at
      // 2 * i.
      if (types[2 * i] == 'f') {
        const float f = std::strtof(value, nullptr);
        std::memcpy(&member[i], &f, sizeof f);
      } else {
        member[i] = stoi(value);
      }
      profileflag |= 1ull << i;
      break;
    }
  }
}

int UgSetStrMemberTXT(char* out, void* src, char* names, char* types, int n) {
  char name[UG_PROFILE_TEXT_SIZE];
  char value[64];
  if (n > UG_PROFILE_MEMBERS) n = UG_PROFILE_MEMBERS;
  const s32* member = static_cast<const s32*>(src);
  int used = 0;
  out[0] = '\0';
  for (int i = 0; i < n; ++i) {
    if (!member_name(names, i, name)) break;
    const bool is_float = types[2 * i] == 'f';
    // This member is written from the current GameGbl.vision, whatever was read. Stage 5 with area
    // 3 gives 0x0503: the stage in decimal digits, the area in hex.
    if (std::strncmp(name, "vsonI", 5) == 0) {
      std::snprintf(value, sizeof value, "0x%02d%02x", VisionStage(GameGbl.vision), GameGbl.vision & 0xff);
    } else if (!(profileflag >> i & 1)) {
      std::snprintf(value, sizeof value, "%s", is_float ? "0.0" : "0");
    } else if (is_float) {
      float f;
      std::memcpy(&f, &member[i], sizeof f);
      std::snprintf(value, sizeof value, "%f", static_cast<double>(f));
    } else {
      std::snprintf(value, sizeof value, "%d", member[i]);
    }
    append(out, UG_PROFILE_TEXT_SIZE, used, "%s\t%s\r\n", name, value);
  }
  return used;
}

int UgReadProfile(char* path) {
  static char text[UG_PROFILE_TEXT_SIZE];
  static char names[UG_MEMBER_NAMES_SIZE];
  static char types[UG_MEMBER_TYPES_SIZE];
  fontDispID = 0;
  int n = 0;
  if (read_text(kMemberFile, text)) n = UgGetStrMember(text, names, types);
  if (n > 0 && read_text(path, text)) UgSetStrMemberBIN(text, &ugProfile, names, types, n);
  // The copies are refreshed even when a file could not be read; they then show what ugProfile
  // already held.
  menuID = profile[1] = ugProfile.vsonID;
  profile[0] = ugProfile.fontID;
  if (fontDispID == 2) std::printf("ugProfile.vsonID %x\n", ugProfile.vsonID);
  return 1;
}

void UgWriteProfile() {
  static char text[UG_PROFILE_TEXT_SIZE];
  static char out[UG_PROFILE_TEXT_SIZE];
  static char names[UG_MEMBER_NAMES_SIZE];
  static char types[UG_MEMBER_TYPES_SIZE];
  int n = 0;
  // The member header is parsed again for the write. Its order must still be that of the last
  // read, because the profileflag bits are numbered by position.
  if (read_text(kMemberFile, text)) n = UgGetStrMember(text, names, types);
  const int len = UgSetStrMemberTXT(out, &ugProfile, names, types, n);
  char path[128];
  // The target is always the home directory of loginName, also when the profile came from the
  // profile directory or was the default one.
  std::snprintf(path, sizeof path, kUserProfile, loginName);
  if (UgWrite_file(path, out, len) == len)
    std::printf("%s profile updated.\n", path);
  else
    std::printf("cannot write profile.\n");
}

void UgGetProfile(int argc, char** argv) {
  ugProfileInit();
  char path[128];
  const char* user = argc >= 2 ? argv[1] : nullptr;
  if (user && !UgProfileUserNameOk(user)) {
    std::printf("user name refused (letters, digits and _, at most %d): using the default profile.\n",
                UG_LOGIN_NAME_MAX);
    user = nullptr;
  }
  bool found = false;
  if (!user) {
    std::printf("Welcome!\n");
  } else {
    std::snprintf(path, sizeof path, kUserProfile, user);
    found = host_file_exists(path);
    // The home directory is tried first, and the shared profile directory only if that file cannot
    // be opened.
    if (!found) {
      std::snprintf(path, sizeof path, kUserProfileLocal, user);
      found = host_file_exists(path);
    }
  }
  if (found) {
    std::printf("%s, hello!\n", user);
    std::snprintf(loginName, sizeof loginName, "%s", user);
  } else {
    std::snprintf(path, sizeof path, "%s", kDefaultProfile);
    std::snprintf(loginName, sizeof loginName, "root");
  }
  UgReadProfile(path);
}

void UgWriteProfileChk() {
  // Looks at pad 0 only, and needs the pause flag, Square in lvl and Cross in trg in the same
  // call.
  const kPadDATA& p = GameGbl.kpd[0];
  if (GameGbl.pause_flag && (p.lvl & PAD_SQUARE) && (p.trg & PAD_CROSS)) UgWriteProfile();
}
