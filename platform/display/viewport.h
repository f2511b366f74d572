// Where the console's picture goes in a window: the window's own geometry,
// kept apart from SDL so that it can be checked without a display.
#pragma once

namespace display {

struct Rect {
  int x = 0, y = 0, w = 0, h = 0;
  bool operator==(const Rect&) const = default;
};

// A television shows the console's 640 x 448 picture as 4:3.
constexpr int kAspectW = 4, kAspectH = 3;
// The picture's size on a television at the console's own width.
constexpr int kShownW = 640, kShownH = kShownW * kAspectH / kAspectW;

// The picture's rectangle in a window of w x h pixels: as large as fits at
// 4:3, centred, the rest of the window left black. Empty for an empty window.
Rect picture_rect(int w, int h);

// The first window's size on a screen whose usable area is screen_w x
// screen_h: twice the console's size where it fits, else once, else the
// largest 4:3 size that fits. A screen of unknown size (0) gets twice.
Rect first_window(int screen_w, int screen_h);

// How the picture is scaled up: sharp keeps each console pixel a block,
// smooth blends neighbours as a television does.
enum class Scaling { kSmooth, kSharp };

// Parses "smooth" or "sharp"; false for anything else.
bool parse_scaling(const char* name, Scaling& out);

// The keys that switch between a window and the full screen: F11, and
// Return with an Alt key held. `key` is an SDL key code, `alt` whether
// either Alt key is held, `repeat` a held key's repeats (which never switch).
bool switches_full_screen(int key, bool alt, bool repeat);

}  // namespace display
