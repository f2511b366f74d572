// The display: readout of the interlaced picture, frame dumps, the window.
#include <SDL.h>
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstdlib>
#include <filesystem>

#include "platform/display/display.h"
#include "platform/display/readout.h"
#include "platform/vblank.h"
#include "tests/platform/gs_test_util.h"

namespace {

using gs::Psm;
using namespace gstest;

gs::Gs& gsu() { return *platform::console().gs; }
display::Display& disp() { return *platform::console().display; }

uint64_t pmode(bool en1, bool en2, bool mmod, bool slbg, uint32_t alp) {
  return uint64_t{en1} | uint64_t{en2} << 1 | 1u << 2 | uint64_t{mmod} << 5 | uint64_t{slbg} << 7 | uint64_t{alp} << 8;
}
uint64_t dispfb(uint32_t fbp, uint32_t fbw, Psm psm, uint32_t dbx = 0, uint32_t dby = 0) {
  return fbp | fbw << 9 | uint64_t(psm) << 15 | uint64_t{dbx} << 32 | uint64_t{dby} << 43;
}
uint64_t display_reg(uint32_t dx, uint32_t dy, uint32_t magh, uint32_t magv, uint32_t dw, uint32_t dh) {
  return dx | dy << 12 | magh << 23 | magv << 27 | uint64_t{dw} << 32 | uint64_t{dh} << 44;
}

// The game's display: interlaced, FRAME mode, 640 x 224 buffers, circuit 1.
void standard_display(uint32_t fbp) {
  gs::Gs& g = gsu();
  g.priv_write64(gs::kPmode, pmode(true, false, true, false, 0xff));
  g.priv_write64(gs::kSmode2, 0x3);
  g.priv_write64(gs::kDispfb1, dispfb(fbp, 10, Psm::CT32));
  g.priv_write64(gs::kDisplay1, display_reg(652, 50, 3, 0, 2559, 447));
}

// A 640 x h buffer at fbp in one colour with a white line at y = line.
void buffer(Drawer& d, uint32_t fbp, int h, uint32_t colour, int line, Psm psm = Psm::CT32) {
  d.target(640, h, psm, fbp);
  d.fill(0, 0, 640, h, colour);
  d.fill(0, line, 640, line + 1, rgba(255, 255, 255));
}

constexpr uint32_t kRed = 0xff0000c8, kBlue = 0xffc80000, kWhite = 0xffffffff;

TEST(DisplayReadout, FrameModeWeavesTheTwoFieldsBuffers) {
  Drawer d(gsu());
  buffer(d, 0, 224, rgba(200, 0, 0), 10);
  buffer(d, 0x46, 224, rgba(0, 0, 200), 11);
  standard_display(0);
  disp().vblank(0);  // even field: buffer 0 on even rows
  gsu().priv_write64(gs::kDispfb1, dispfb(0x46, 10, Psm::CT32));
  disp().vblank(1);  // odd field: buffer 0x46 on odd rows
  const display::Image& p = disp().picture();
  ASSERT_EQ(p.width, 640);
  ASSERT_EQ(p.height, 448);
  EXPECT_EQ(p.at(0, 0), kRed);
  EXPECT_EQ(p.at(0, 1), kBlue);
  EXPECT_EQ(p.at(639, 20), kWhite) << "buffer 0 line 10";
  EXPECT_EQ(p.at(0, 21), kBlue);
  EXPECT_EQ(p.at(0, 22), kRed);
  EXPECT_EQ(p.at(320, 23), kWhite) << "buffer 0x46 line 11";
  EXPECT_EQ(p.at(0, 447), kBlue);
  // The next even field replaces only the even rows.
  disp().vblank(2);
  EXPECT_EQ(disp().picture().at(0, 0), kBlue);
  EXPECT_EQ(disp().picture().at(320, 23), kWhite);
}

TEST(DisplayReadout, FieldModeReadsEveryOtherLineOfOneBuffer) {
  Drawer d(gsu());
  buffer(d, 0, 448, rgba(200, 0, 0), 7);
  standard_display(0);
  gsu().priv_write64(gs::kSmode2, 0x1);
  disp().vblank(0);
  disp().vblank(1);
  EXPECT_EQ(disp().picture().at(0, 6), kRed);
  EXPECT_EQ(disp().picture().at(0, 7), kWhite);
  EXPECT_EQ(disp().picture().at(0, 8), kRed);
}

// Position, magnification, buffer offset and the background colour.
TEST(DisplayReadout, DisplayAreaAndMagnification) {
  Drawer d(gsu());
  d.target(640, 224);
  d.fill(0, 0, 640, 224, rgba(10, 10, 10));
  for (int x = 0; x < 8; ++x) d.fill(x, 0, x + 1, 1, rgba(x * 30, 0, 0));
  d.fill(100, 50, 101, 51, rgba(0, 255, 0));
  gs::Gs& g = gsu();
  standard_display(0);
  g.priv_write64(gs::kBgcolor, 0x203040);
  // Two pixels right (8 clocks) and two rows down, two clocks a pixel, a
  // 100-pixel-wide area; DBX/DBY start the read at (100, 50).
  g.priv_write64(gs::kDisplay1, display_reg(660, 54, 1, 0, 399, 447));
  disp().vblank(0);
  const display::Image& p = disp().picture();
  EXPECT_EQ(p.at(0, 4), 0xff203040u) << "left of the area: background";
  EXPECT_EQ(p.at(5, 0), 0xff203040u) << "above the area";
  EXPECT_EQ(p.at(2, 4), 0xff000000u);
  EXPECT_EQ(p.at(3, 4), 0xff00003cu) << "two buffer pixels per picture pixel";
  EXPECT_EQ(p.at(5, 4), 0xff0000b4u);
  EXPECT_EQ(p.at(101, 4), 0xff0a0a0au);
  EXPECT_EQ(p.at(102, 4), 0xff203040u) << "right of a 400-clock area";
  g.priv_write64(gs::kDispfb1, dispfb(0, 10, Psm::CT32, 100, 50));
  disp().vblank(2);
  EXPECT_EQ(disp().picture().at(2, 4), 0xff00ff00u);
}

TEST(DisplayReadout, CircuitsMergeByAlpha) {
  Drawer d(gsu());
  buffer(d, 0, 224, rgba(200, 0, 0, 0x40), 200);
  buffer(d, 0x46, 224, rgba(0, 0, 200), 200);
  gs::Gs& g = gsu();
  standard_display(0);
  g.priv_write64(gs::kDispfb2, dispfb(0x46, 10, Psm::CT32));
  g.priv_write64(gs::kDisplay2, display_reg(652, 50, 3, 0, 2559, 447));
  g.priv_write64(gs::kBgcolor, 0x00ff00);
  struct Case {
    uint64_t pmode;
    uint32_t want;
  } cases[] = {
      {pmode(true, true, true, false, 0x80), 0xff640064},   // ALP 0x80 over circuit 2
      {pmode(true, true, false, false, 0), 0xff640064},     // circuit 1's alpha 0x40 (0x80 is opaque)
      {pmode(true, true, true, true, 0x80), 0xff007f64},    // over the background colour
      {pmode(false, true, true, false, 0xff), 0xffc80000},  // circuit 2 alone
      {pmode(true, false, true, false, 0xff), 0xff0000c8},  // circuit 1 alone
      {pmode(false, false, true, false, 0xff), 0xff00ff00},
  };
  for (const Case& c : cases) {
    g.priv_write64(gs::kPmode, c.pmode);
    disp().vblank(0);
    EXPECT_EQ(disp().picture().at(10, 10), c.want) << std::hex << c.pmode;
  }
}

TEST(DisplayReadout, SixteenBitBuffers) {
  Drawer d(gsu());
  buffer(d, 0, 224, rgba(255, 128, 8), 3, Psm::CT16);
  standard_display(0);
  gsu().priv_write64(gs::kDispfb1, dispfb(0, 10, Psm::CT16));
  disp().vblank(0);
  EXPECT_EQ(disp().picture().at(0, 0), 0xff0880f8u);
  EXPECT_EQ(disp().picture().at(0, 6), 0xfff8f8f8u);
}

std::string fresh_dir(const char* name) {
  const std::string dir = testing::TempDir() + "pw_display_" + name + "_" + std::to_string(getpid());
  std::filesystem::remove_all(dir);
  std::filesystem::create_directories(dir);
  return dir;
}

TEST(DisplayDump, WritesEveryKthFieldAsPng) {
  Drawer d(gsu());
  buffer(d, 0, 224, rgba(200, 0, 0), 10);
  standard_display(0);
  const std::string dir = fresh_dir("dump");
  disp().configure({.dump_dir = dir, .every = 2});
  for (int i = 0; i < 5; ++i) platform::vertical_blank();
  for (int f = 0; f < 5; ++f)
    EXPECT_EQ(std::filesystem::exists(dir + "/field-00000" + std::to_string(f) + ".png"), f % 2 == 0) << f;
  display::Image img;
  ASSERT_TRUE(display::read_png(dir + "/field-000004.png", img));
  EXPECT_EQ(img, disp().picture());
  EXPECT_EQ(img.at(5, 20), kWhite);
  std::filesystem::remove_all(dir);

  // A folder that cannot be written is reported once and the run goes on.
  disp().configure({.dump_dir = "/nonexistent/pw", .every = 1});
  testing::internal::CaptureStderr();
  platform::vertical_blank();
  platform::vertical_blank();
  const std::string err = testing::internal::GetCapturedStderr();
  EXPECT_NE(err.find("cannot create \"/nonexistent/pw/field-000005.png\""), std::string::npos) << err;
  EXPECT_EQ(err.find("field-000006"), std::string::npos);
}

// Without keep_picture only the fields a dump needs are read out, and the
// dumps are those of a run that reads out every field: a dumped field's
// other lines come from the field before it.
TEST(DisplayDump, WithoutKeepPictureReadsOutOnlyWhatTheDumpsNeed) {
  Drawer d(gsu());
  buffer(d, 0, 224, rgba(200, 0, 0), 10);
  buffer(d, 0x46, 224, rgba(0, 0, 200), 11);
  standard_display(0);
  auto run = [&](const std::string& dir, bool keep) {
    disp().reset();
    disp().configure({.dump_dir = dir, .every = 3, .keep_picture = keep});
    display::Image after3;
    for (uint64_t f = 0; f < 7; ++f) {
      gsu().priv_write64(gs::kDispfb1, dispfb((f & 1) || f == 4 ? 0x46 : 0, 10, Psm::CT32));
      disp().vblank(f);
      if (f == 3) after3 = disp().picture();
      // Field 4 (another buffer) is neither dumped nor before a dump.
      if (f == 4) {
        EXPECT_EQ(disp().picture() == after3, !keep);
      }
    }
  };
  const std::string every = fresh_dir("every"), needed = fresh_dir("needed");
  run(every, true);
  run(needed, false);
  for (const char* name : {"/field-000003.png", "/field-000006.png"}) {
    display::Image a, b;
    ASSERT_TRUE(display::read_png(every + name, a)) << name;
    ASSERT_TRUE(display::read_png(needed + name, b)) << name;
    EXPECT_EQ(a, b) << name;
  }
  display::Image three;
  ASSERT_TRUE(display::read_png(needed + "/field-000003.png", three));
  EXPECT_EQ(three.at(0, 0), kRed);   // even line: field 2, buffer 0
  EXPECT_EQ(three.at(0, 1), kBlue);  // odd line: field 3, buffer 0x46
  disp().configure({});
  std::filesystem::remove_all(every);
  std::filesystem::remove_all(needed);
}

// The window on SDL's display-less video driver: shown each field, F12
// saves a screenshot, closing ends the run.
TEST(DisplayWindow, PresentsSavesScreenshotsAndCloses) {
  setenv("SDL_VIDEODRIVER", "dummy", 1);
  Drawer d(gsu());
  buffer(d, 0, 224, rgba(200, 0, 0), 10);
  standard_display(0);
  const std::string dir = fresh_dir("window");
  disp().configure({.window = true, .screenshot_dir = dir});
  bool closed = false;
  disp().on_close = [&] { closed = true; };
  disp().vblank(0);
  SDL_Event e{};
  e.type = SDL_KEYDOWN;
  e.key.keysym.sym = SDLK_F12;
  SDL_PushEvent(&e);
  testing::internal::CaptureStderr();
  disp().vblank(1);
  EXPECT_NE(testing::internal::GetCapturedStderr().find("screenshot saved"), std::string::npos);
  display::Image shot;
  ASSERT_TRUE(display::read_png(dir + "/screenshot-000001.png", shot));
  EXPECT_EQ(shot.at(0, 20), kWhite);
  EXPECT_FALSE(closed);
  e = {};
  e.type = SDL_QUIT;
  SDL_PushEvent(&e);
  disp().vblank(2);
  EXPECT_TRUE(closed);
  disp().finish();
  std::filesystem::remove_all(dir);
}

TEST(DisplayWindowDeath, NoDisplayIsAClearErrorNotACrash) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  EXPECT_EXIT(
      {
        setenv("SDL_VIDEODRIVER", "no-such-driver", 1);
        disp().configure({.window = true});
        disp().vblank(0);
      },
      testing::ExitedWithCode(1), "--window: cannot open a window");
}

}  // namespace
