/*
 * Checks the string helpers, the member parser, and the reading and writing of profiles. A header
 * text is turned into a list of member names and a list of type letters; a member's place in them
 * picks its word in the value array and its bit in profileflag. Reading fills words and bits from
 * tab-separated lines, and writing goes back to text, using the bits to tell read members from
 * unread ones. The Profile fixture runs the whole path on a temporary host directory, with the
 * header put there before any boot.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "platform/console.h"
#include "platform/hostfs/hostfs.h"
#include "system/debugtext.h"
#include "system/gamework.h"
#include "system/profile.h"
#include "system/ugstr.h"
#include "tests/common/console_capture.h"

namespace {

namespace fs = std::filesystem;

char* cstr(std::string& s) { return s.data(); }
// Drops const only to suit the char* parameters; text that is edited in place needs a real buffer
// instead.
char* lit(const char* s) { return const_cast<char*>(s); }

// Five to seven hex digits are sign-extended from their own top bit: 80000 is 20 bits with bit 19
// set and gives 0xfff80000, while 7FFFF has it clear and stays as it is. After an optional minus,
// stoi stops at the first character that is no decimal digit, so 1F gives 1; a 0x prefix brings in
// the hex rules.
TEST(UgStr, HtoiAndStoi) {
  struct Case {
    const char* s;
    int htoi;
    int stoi;
  };
  const Case cases[] = {
      {"0", 0, 0},
      {"1F", 0x1f, 1},
      {"7FFF", 0x7fff, 7},
      {"8000", 0x8000, 8000},  // four digits: no sign
      {"80000", static_cast<int>(0xfff80000), 80000},
      {"7FFFF", 0x7ffff, 7},
      {"FFFFFFF", -1, 0},
      {"8000000", static_cast<int>(0xf8000000), 8000000},
      {"80000000", static_cast<int>(0x80000000), 80000000},  // eight digits: as they stand
      {"ff", 0, 0},                                          // lower case is no digit
      {"12Gx", 0x12, 12},
      {"-25", 0, -25},
      {"0x1203", 0x1203, 0x1203},
      {"0x80000", 0, static_cast<int>(0xfff80000)},
      {"", 0, 0},
  };
  for (const auto& c : cases) {
    if (std::strncmp(c.s, "0x", 2) != 0) {
      EXPECT_EQ(htoi(lit(c.s)), c.htoi) << c.s;
    }
    EXPECT_EQ(stoi(lit(c.s)), c.stoi) << c.s;
  }
}

TEST(UgStr, LinesAndWords) {
  std::string text = "one line\nsecond\r\n";
  char dst[64];
  char* p = getline(dst, cstr(text));
  EXPECT_STREQ(dst, "one line\n");
  p = getline(dst, p);
  EXPECT_STREQ(dst, "second\r\n");
  EXPECT_EQ(getline(dst, p), UG_STR_NONE);

  std::string line = " \tint\tfontID;\r\n";
  p = getlineword(dst, cstr(line));
  EXPECT_STREQ(dst, "int");
  p = getlineword(dst, p);
  EXPECT_STREQ(dst, "fontID;");
  std::strcpy(dst, "kept");
  EXPECT_EQ(getlineword(dst, p), UG_STR_NONE);
  EXPECT_STREQ(dst, "kept") << "getlineword leaves dst when there is no word";
  EXPECT_EQ(getlineword2(dst, p), UG_STR_NONE);
  EXPECT_STREQ(dst, "");

  // A match must be a whole word on the first line: printf and integer do not count, nor does the
  // int after a line break.
  struct Find {
    const char* word;
    const char* line;
    int at;  // -1 none
  };
  const Find finds[] = {
      {"int", "int x;", 0},    {"int", "  unsigned int x;", 11}, {"int", "\tprint int\n", 7},
      {"int", "printf", -1},   {"int", "integer", -1},           {"int", "x\nint", -1},
      {"float", "a float", 2}, {"float", "floats", -1},
  };
  for (const auto& f : finds) {
    std::string l = f.line;
    char* r = findword(lit(f.word), cstr(l));
    EXPECT_EQ(r, f.at < 0 ? UG_STR_NONE : l.data() + f.at) << f.line;
  }

  char buf[64] = "a;b;;c";
  stripstr(lit(";"), buf);
  EXPECT_STREQ(buf, "abc");
  std::strcpy(buf, "x;y;");
  replacestr(lit(";"), lit(" "), buf);
  EXPECT_STREQ(buf, "x y ");
  // The text grows in place from three to five characters, so the buffer needs room for the
  // result.
  std::strcpy(buf, "aXa");
  replacestr(lit("a"), lit("aa"), buf);
  EXPECT_STREQ(buf, "aaXaa") << "the replacement is not searched again";
}

TEST(UgProfileMembers, HeaderLinesGiveNamesAndTypes) {
  std::string header =
      "typedef struct {\n"
      "  signed int fontID;\n"
      "  // a comment\n"
      "  signed int vsonID;\r\n"
      "  volatile float rate;\n"
      "  char name[8];\n"
      "} UGPROFILE;\n";
  char names[UG_MEMBER_NAMES_SIZE];
  char types[UG_MEMBER_TYPES_SIZE];
  EXPECT_EQ(UgGetStrMember(cstr(header), names, types), 3);
  EXPECT_STREQ(names, "fontID vsonID rate ");
  EXPECT_STREQ(types, "i i f ");

  // Five members are the limit; m5 and m6 are reported on the console and left out of the count.
  std::string many;
  for (int i = 0; i < 7; ++i) many += "  signed int m" + std::to_string(i) + ";\n";
  testutil::begin_capture();
  EXPECT_EQ(UgGetStrMember(cstr(many), names, types), 5);
  const std::string out = testutil::end_capture();
  EXPECT_NE(out.find("m5 ignored"), std::string::npos) << out;
  EXPECT_NE(out.find("m6 ignored"), std::string::npos) << out;
}

// File order does not matter: rate is read before vsonID, yet each value lands in the word given
// by its name's place. With all three found, bits 0 to 2 are set, which makes 7.
TEST(UgProfileMembers, ValuesSetOnlyListedMembers) {
  char names[] = "fontID vsonID rate ";
  char types[] = "i i f ";
  std::string text =
      "# fontID\t7\r\n"
      "fontID\t3\r\n"
      "other\t9\r\n"
      "rate\t1.5\r\n"
      "vsonID\t0x1203\r\n";
  s32 m[5] = {};
  profileflag = 0;
  UgSetStrMemberBIN(cstr(text), m, names, types, 3);
  EXPECT_EQ(m[0], 3);
  EXPECT_EQ(m[1], 0x1203);
  float f;
  // The word holds the float's bits, not a rounded integer, so they are copied out rather than
  // cast.
  std::memcpy(&f, &m[2], sizeof f);
  EXPECT_EQ(f, 1.5f);
  EXPECT_EQ(profileflag, 7u);

  profileflag = 0;
  std::string only_other = "other\t9\r\n#x\t1\r\n";
  UgSetStrMemberBIN(cstr(only_other), m, names, types, 3);
  EXPECT_EQ(profileflag, 0u) << "a member the header lacks sets no bit";
}

TEST(UgProfileMembers, TextFormsOfEachMember) {
  char names[] = "fontID vsonID rate modeID ";
  char types[] = "i i f i ";
  s32 m[5] = {-4, 0, 0, 0, 0};
  const float f = 2.25f;
  std::memcpy(&m[2], &f, sizeof f);
  // vsonID is written from GameGbl.vision, not from m[1], which is 0 here. Each byte becomes two
  // decimal digits: 0x0c is 12 and 0x03 is 03, giving 0x1203.
  GameGbl.vision = 0x0c03;
  char out[UG_PROFILE_TEXT_SIZE];
  profileflag = 0x7;
  const int len = UgSetStrMemberTXT(out, m, names, types, 4);
  EXPECT_EQ(len, static_cast<int>(std::strlen(out)));
  EXPECT_STREQ(out, "fontID\t-4\r\nvsonID\t0x1203\r\nrate\t2.250000\r\nmodeID\t0\r\n");
  profileflag = 0;
  UgSetStrMemberTXT(out, m, names, types, 3);
  EXPECT_STREQ(out, "fontID\t0\r\nvsonID\t0x1203\r\nrate\t0.0\r\n") << "unread members take the zero forms";
}

class Profile : public testing::Test {
 protected:
  void SetUp() override {
    char tmpl[] = "/tmp/pw_profile_XXXXXX";
    root_ = mkdtemp(tmpl);
    platform::console().hostfs->set_root(root_.string());
    put("ugrinel/profilestr",
        "typedef struct {\n  signed int fontID;\n  signed int vsonID;\n  signed int modeID;\n"
        "  signed int pirDmg;\n  signed int plnMod;\n} UGPROFILE;\n");
    GameGbl.pause_flag = 0;
  }
  void TearDown() override {
    platform::console().hostfs->set_root("");
    fs::remove_all(root_);
  }
  void put(const std::string& rel, const std::string& text) {
    fs::create_directories((root_ / rel).parent_path());
    std::ofstream(root_ / rel, std::ios::binary) << text;
  }
  std::string get(const std::string& rel) {
    std::ifstream in(root_ / rel, std::ios::binary);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
  }
  // Builds argv as main receives it, with a closing null pointer that argc leaves out, and returns
  // what the boot printed.
  std::string boot(std::initializer_list<const char*> args) {
    std::vector<char*> argv;
    for (const char* a : args) argv.push_back(lit(a));
    argv.push_back(nullptr);
    testutil::begin_capture();
    UgGetProfile(static_cast<int>(argv.size()) - 1, argv.data());
    return testutil::end_capture();
  }
  fs::path root_;
};

TEST_F(Profile, UsersFindTheirProfileOrTheDefault) {
  put("home/main/profile.pir", "fontID\t1\r\n");
  put("home/ann/profile.pir", "fontID\t2\r\nvsonID\t0x0102\r\n");
  put("profile/bob.pro", "fontID\t3\r\npirDmg\t4\r\n");
  struct Case {
    const char* user;  // nullptr: none given
    int font;
    u64 flags;
    const char* login;
    const char* line;
  };
  // The flags follow the header's order: ann sets fontID and vsonID, 1 + 2 = 3; bob sets fontID
  // and pirDmg, 1 + 8 = 9. cyd has no file and gets the default under the login root; its empty
  // line matches any output. The refused names hold path parts or run to 32 characters, one more
  // than the name accepted at the end.
  const Case cases[] = {
      {nullptr, 1, 1, "root", "Welcome!\n"},
      {"ann", 2, 3, "ann", "ann, hello!\n"},
      {"bob", 3, 9, "bob", "bob, hello!\n"},
      {"cyd", 1, 1, "root", ""},
      {"../x", 1, 1, "root", "user name refused"},
      {"a/b", 1, 1, "root", "user name refused"},
      {"abcdefghijklmnopqrstuvwxyz012345", 1, 1, "root", "user name refused"},
  };
  // Boots share the globals, so each must drop the bits of the one before: cyd shows 1 right after
  // bob's 9.
  for (const auto& c : cases) {
    const std::string out = c.user ? boot({"pirwen2", c.user}) : boot({"pirwen2"});
    EXPECT_EQ(ugProfile.fontID, c.font) << (c.user ? c.user : "-");
    EXPECT_EQ(profile[0], c.font);
    EXPECT_EQ(profileflag, c.flags) << (c.user ? c.user : "-");
    EXPECT_STREQ(loginName, c.login);
    EXPECT_EQ(fontDispID, 0);
    EXPECT_NE(out.find(c.line), std::string::npos) << out;
  }
  boot({"pirwen2", "ann"});
  EXPECT_EQ(menuID, 0x0102);
  EXPECT_EQ(profile[1], 0x0102);
  EXPECT_TRUE(UgProfileUserNameOk("abcdefghijklmnopqrstuvwxyz01234"));
}

TEST_F(Profile, OverlongFilesAreRefused) {
  // The first line is 10 bytes, so 4086 more make 4096, the smallest size refused. The filler
  // starts with # and names no member.
  put("home/main/profile.pir", "fontID\t5\r\n" + std::string(4086, '#'));
  ASSERT_EQ(fs::file_size(root_ / "home/main/profile.pir"), 4096u);
  const std::string out = boot({"pirwen2"});
  EXPECT_EQ(profileflag, 0u);
  EXPECT_NE(out.find("too long"), std::string::npos) << out;
  put("home/main/profile.pir", "fontID\t5\r\n" + std::string(4085, '#'));
  boot({"pirwen2"});
  EXPECT_EQ(profileflag, 1u) << "4095 bytes still fit";
  EXPECT_EQ(ugProfile.fontID, 5);
}

TEST_F(Profile, PausedSquareAndCrossWritesTheUsersProfile) {
  put("home/ann/profile.pir", "fontID\t2\r\npirDmg\t1\r\n");
  boot({"pirwen2", "ann"});
  GameGbl.vision = 0x0c03;
  GameGbl.kpd[0].lvl = 0x80;
  GameGbl.kpd[0].trg = 0x40;
  UgWriteProfileChk();
  EXPECT_EQ(get("home/ann/profile.pir"), "fontID\t2\r\npirDmg\t1\r\n") << "not paused: nothing written";
  GameGbl.pause_flag = 1;
  GameGbl.kpd[0].lvl = 0;
  UgWriteProfileChk();
  EXPECT_EQ(get("home/ann/profile.pir"), "fontID\t2\r\npirDmg\t1\r\n") << "square not held";
  GameGbl.kpd[0].lvl = 0x80;
  testutil::begin_capture();
  UgWriteProfileChk();
  EXPECT_EQ(testutil::end_capture(), "host0:home/ann/profile.pir profile updated.\n");
  // The file gains the header's other members, in the header's order. vsonID takes the current
  // vision, and modeID and plnMod, which were not read, are written as 0.
  EXPECT_EQ(get("home/ann/profile.pir"), "fontID\t2\r\nvsonID\t0x1203\r\nmodeID\t0\r\npirDmg\t1\r\nplnMod\t0\r\n");

  // The default profile is read from home/main but written for user root.
  put("home/main/profile.pir", "fontID\t1\r\n");
  boot({"pirwen2"});
  testutil::begin_capture();
  UgWriteProfile();
  const std::string out = testutil::end_capture();
  EXPECT_NE(out.find("cannot write profile.\n"), std::string::npos) << "home/root does not exist: " << out;
  fs::create_directories(root_ / "home/root");
  testutil::begin_capture();
  UgWriteProfile();
  testutil::end_capture();
  EXPECT_EQ(get("home/root/profile.pir").substr(0, 10), "fontID\t1\r\n");
  // Pause and pad are globals; left set, they would carry over into later tests.
  GameGbl.pause_flag = 0;
  GameGbl.kpd[0] = kPadDATA{};
}

}  // namespace
