// The window's geometry: where the picture goes at 4:3, the first window's
// size, the scaling option and the full-screen keys; then a window on SDL's
// display-less driver resized and switched to full screen.
#include <SDL.h>
#include <gtest/gtest.h>

#include <cstdlib>

#include "platform/display/readout.h"
#include "platform/display/viewport.h"
#include "platform/display/window.h"

namespace {

using display::Rect;

TEST(PictureRect, KeepsFourToThreeCentredWithBlackBars) {
  const struct {
    int w, h;
    Rect want;
  } cases[] = {
      {640, 480, {0, 0, 640, 480}},        // exactly 4:3
      {1920, 1080, {240, 0, 1440, 1080}},  // wide: bars left and right
      {1000, 1000, {0, 125, 1000, 750}},   // square: bars above and below
      {300, 200, {17, 0, 266, 200}},       // 266.67 wide rounds down
      {640, 448, {21, 0, 597, 448}},       // the console's own pixel size is not 4:3
      {1, 1, {0, 0, 1, 1}},                // never empty while the window is not
      {0, 480, {}},                        // a minimised window
  };
  for (const auto& c : cases) {
    const Rect r = display::picture_rect(c.w, c.h);
    EXPECT_EQ(r, c.want) << c.w << "x" << c.h;
    if (r.w == 0) continue;
    // Within a pixel of 4:3, inside the window, centred to a pixel.
    EXPECT_LE(std::abs(r.w * 3 - r.h * 4), 4) << c.w << "x" << c.h;
    EXPECT_GE(r.x, 0);
    EXPECT_GE(r.y, 0);
    EXPECT_LE(std::abs(r.x - (c.w - r.x - r.w)), 1) << c.w << "x" << c.h;
    EXPECT_LE(std::abs(r.y - (c.h - r.y - r.h)), 1) << c.w << "x" << c.h;
  }
}

TEST(FirstWindow, TwiceTheConsolesSizeWhereTheScreenHasRoom) {
  const struct {
    int sw, sh, w, h;
  } cases[] = {
      {1920, 1040, 1280, 960},  // a full HD screen less its panel
      {1280, 960, 1280, 960},   // just room
      {1366, 728, 640, 480},    // a small laptop: once
      {600, 400, 533, 400},     // smaller than once: the largest 4:3 that fits
      {0, 0, 1280, 960},        // unknown screen
  };
  for (const auto& c : cases) {
    const Rect r = display::first_window(c.sw, c.sh);
    EXPECT_EQ(r.w, c.w) << c.sw << "x" << c.sh;
    EXPECT_EQ(r.h, c.h) << c.sw << "x" << c.sh;
  }
}

TEST(WindowKeys, ScalingNamesAndTheFullScreenSwitch) {
  display::Scaling s = display::Scaling::kSmooth;
  EXPECT_TRUE(display::parse_scaling("sharp", s));
  EXPECT_EQ(s, display::Scaling::kSharp);
  EXPECT_TRUE(display::parse_scaling("smooth", s));
  EXPECT_EQ(s, display::Scaling::kSmooth);
  for (const char* bad : {"", "Sharp", "nearest", "linear", "smooth "}) {
    EXPECT_FALSE(display::parse_scaling(bad, s)) << bad;
  }
  const struct {
    int key;
    bool alt, repeat, want;
  } cases[] = {
      {SDLK_F11, false, false, true},     {SDLK_F11, true, false, true},      {SDLK_RETURN, true, false, true},
      {SDLK_KP_ENTER, true, false, true}, {SDLK_RETURN, false, false, false},  // START of pad 1
      {SDLK_F11, false, true, false},                                          // a held key's repeats
      {SDLK_RETURN, true, true, false},   {SDLK_F12, false, false, false},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(display::switches_full_screen(c.key, c.alt, c.repeat), c.want)
        << SDL_GetKeyName(c.key) << " alt " << c.alt << " repeat " << c.repeat;
  }
}

void press(SDL_Keycode key, Uint16 mod) {
  SDL_Event e{};
  e.type = SDL_KEYDOWN;
  e.key.keysym.sym = key;
  e.key.keysym.mod = mod;
  SDL_PushEvent(&e);
}

// On the display-less driver: the picture fills a resized window at 4:3,
// and the keys switch full screen on and off.
TEST(WindowOnDummyDriver, ResizesAndSwitchesToFullScreenAndBack) {
  setenv("SDL_VIDEODRIVER", "dummy", 1);
  std::string err;
  auto win = display::Window::open(display::kWidth, display::kHeight, display::Scaling::kSharp, &err);
  ASSERT_TRUE(win) << err;
  const display::Image picture(display::kWidth, display::kHeight, 0xff0000ffu);
  win->present(picture);
  int w = 0, h = 0;
  SDL_GetWindowSize(win->sdl_window(), &w, &h);
  EXPECT_EQ(display::picture_rect(w, h), win->shown());
  EXPECT_EQ(w * 3, h * 4) << "the first window is 4:3";
  SDL_SetWindowSize(win->sdl_window(), 1920, 1080);
  win->present(picture);
  EXPECT_EQ(win->shown(), (Rect{240, 0, 1440, 1080}));
  EXPECT_FALSE(win->full_screen());
  press(SDLK_F11, KMOD_NONE);
  win->present(picture);
  EXPECT_TRUE(win->full_screen());
  press(SDLK_RETURN, KMOD_LALT);
  win->present(picture);
  EXPECT_FALSE(win->full_screen());
  press(SDLK_RETURN, KMOD_NONE);
  win->present(picture);
  EXPECT_FALSE(win->full_screen()) << "Return alone is START";
}

}  // namespace
