/*
 * Runs the host's command-line parser on accepted and refused argument lists and checks the values
 * it leaves in Options. The tests go through one helper that turns strings into an argv and
 * swallows what the parser prints to stderr. Tables pair each input with its expected result, and
 * -1 serves as the unset value for both the area and the thread count. The module failure hook has
 * a parser of its own, which is called directly.
 */
#include <gtest/gtest.h>

#include <string>
#include <thread>
#include <vector>

#include "platform/host/options.h"

namespace {

// args is taken by value so that argv can point at writable characters that live until the parser
// returns. Each CaptureStderr needs its matching GetCapturedStderr, since googletest allows only
// one stderr capture at a time.
bool parse(std::vector<std::string> args, host::Options& o) {
  std::vector<char*> argv;
  static std::string name = "pirwen2";
  argv.push_back(name.data());
  for (auto& a : args) argv.push_back(a.data());
  testing::internal::CaptureStderr();
  const bool ok = host::parse_options(static_cast<int>(argv.size()), argv.data(), o);
  testing::internal::GetCapturedStderr();
  return ok;
}

TEST(Options, AcceptsTheDocumentedFlags) {
  host::Options o;
  ASSERT_TRUE(parse({"--disc", PW_SAMPLE_DISC, "--frames", "12", "--dump-frames", "/tmp", "--every", "3",
                     "--dump-sound", "/tmp/x.wav", "--window"},
                    o));
  EXPECT_EQ(o.disc, PW_SAMPLE_DISC);
  EXPECT_EQ(o.frames, 12);
  EXPECT_EQ(o.every, 3);
  EXPECT_EQ(o.dump_sound, "/tmp/x.wav");
  EXPECT_TRUE(o.window);
  EXPECT_FALSE(o.sharp) << "the window scales smoothly unless asked";
  host::Options sharp;
  ASSERT_TRUE(parse({"--window", "--scale", "sharp"}, sharp));
  EXPECT_TRUE(sharp.sharp);
}

TEST(Options, AreaCodeIsHexOrDecimal) {
  const struct {
    const char* arg;
    int area;  // -1: refused
  } cases[] = {
      {"0x0100", 0x100},  {"0X1e00", 0x1e00}, {"256", 0x100},  {"0", 0},
      {"0xffff", 0xffff}, {"65535", 0xffff},  {"0x10000", -1}, {"65536", -1},
      {"-1", -1},         {"+5", -1},         {" 5", -1},      {"0x", -1},
      {"", -1},           {"1e00", -1},       {"0x1g", -1},    {"0x000000000100", 0x100},
  };
  for (const auto& c : cases) {
    host::Options o;
    EXPECT_EQ(parse({"--area", c.arg}, o), c.area >= 0) << c.arg;
    // A refused code must leave the area at -1, so the same column checks both outcomes. Without
    // the 0x prefix the text is decimal, which is why 1e00 is refused while 0x1e00 is taken.
    EXPECT_EQ(o.area, c.area) << c.arg;
  }
  host::Options o;
  EXPECT_EQ(o.area, -1) << "the boot pseudo-stage by default";
  EXPECT_NE(std::string(host::usage()).find("--area CODE"), std::string::npos);
}

TEST(Options, DemoNeedsAnAreaAndUserTakesAName) {
  host::Options o;
  ASSERT_TRUE(parse({"--area", "0x0100", "--demo", "--user", "ann"}, o));
  EXPECT_TRUE(o.demo);
  EXPECT_EQ(o.user, "ann");
  host::Options plain;
  ASSERT_TRUE(parse({}, plain));
  EXPECT_FALSE(plain.demo);
  EXPECT_EQ(plain.user, "");
  host::Options no_area;
  EXPECT_FALSE(parse({"--demo"}, no_area));
  host::Options no_name;
  EXPECT_FALSE(parse({"--user"}, no_name));
}

TEST(Options, RefusesBadCommandLines) {
  const std::vector<std::vector<std::string>> bad = {
      {"--bogus"},
      {"--frames"},
      {"--frames", "ten"},
      {"--frames", "-3"},
      {"--frames", " 5"},
      {"--frames", "+5"},
      {"--frames", "5 "},
      {"--every", "0x2", "--dump-frames", "/tmp"},
      {"--input", "/tmp"},
      {"--host", PW_SAMPLE_ISO},
      {"--dump-frames", PW_SAMPLE_ISO},
      {"--dump-sound", "/tmp"},
      {"--disc", "/dev/null"},
      {"--disc", "/no/such/disc"},
      {"--host", "/no/such/folder"},
      {"--input", "/no/such/script"},
      {"--every", "0", "--dump-frames", "/tmp"},
      {"--every", "2"},
      {"--scale"},
      {"--scale", "nearest"},
      {"--gs-threads"},
      {"--gs-threads", "-1"},
      {"--gs-threads", "65"},
      {"--gs-threads", "two"},
  };
  // Options is fresh for each line, so nothing parsed from an earlier line can affect the next.
  for (const auto& args : bad) {
    host::Options o;
    EXPECT_FALSE(parse(args, o)) << args[0];
  }
}

TEST(Options, GsThreadsDefaultToTheCoresLessOne) {
  host::Options o;
  ASSERT_TRUE(parse({}, o));
  EXPECT_EQ(o.gs_threads, -1) << "left to default_gs_threads()";
  for (const char* n : {"0", "1", "8", "64"}) {
    ASSERT_TRUE(parse({"--gs-threads", n}, o)) << n;
    EXPECT_EQ(o.gs_threads, std::stoi(n));
  }
  const int cores = static_cast<int>(std::thread::hardware_concurrency());
  // One core gives 0 threads, four give 3 and sixteen are capped at 8. The lower bound also covers
  // hardware_concurrency() returning 0 when the count is unknown.
  EXPECT_EQ(host::default_gs_threads(), std::clamp(cores - 1, 0, 8));
  EXPECT_NE(std::string(host::usage()).find("--gs-threads N"), std::string::npos);
}

TEST(Options, TheModuleFailureHookTakesANameAndACount) {
  const struct {
    const char* value;
    bool ok;
    const char* name;
    int count;
  } cases[] = {
      {"PADMAN", true, "PADMAN", 1},
      {"PADMAN:3", true, "PADMAN", 3},
      {"PADMAN:0", true, "PADMAN", 0},
      {"PADMAN:abc", false},
      {"PADMAN:", false},
      {"PADMAN:+2", false},
      {":2", false},
      {"PADMAN:-1", false},
  };
  for (const auto& c : cases) {
    std::string name;
    // Starting at -1 shows that the parser really writes the count, even for PADMAN:0.
    int count = -1;
    EXPECT_EQ(host::parse_fail_module(c.value, name, count), c.ok) << c.value;
    // Refused rows leave name null, so comparing against it would be invalid.
    if (c.ok) {
      EXPECT_EQ(name, c.name);
      EXPECT_EQ(count, c.count);
    }
  }
}

}  // namespace
