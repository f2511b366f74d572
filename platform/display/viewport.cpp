/*
 * Works out window geometry in whole pixels and interprets the scaling option and full-screen
 * keys, without calling SDL.
 */
#include "platform/display/viewport.h"

#include <SDL.h>

#include <algorithm>
#include <cstring>

namespace display {

Rect picture_rect(int w, int h) {
  if (w <= 0 || h <= 0) return {};
  // The widest 4:3 rectangle that fits: full width, unless that is too tall.
  int pw = w, ph = w * kAspectH / kAspectW;
  // In 1920 x 1080, full width would need 1440 rows, so the height rules: 1440 x 1080, placed at x
  // 240.
  if (ph > h) {
    ph = h;
    pw = h * kAspectW / kAspectH;
  }
  // Integer division gives 0 for very thin windows: 1 x 100 yields height 0, raised to 1 here.
  pw = std::max(pw, 1);
  ph = std::max(ph, 1);
  return {(w - pw) / 2, (h - ph) / 2, pw, ph};
}

Rect first_window(int screen_w, int screen_h) {
  if (screen_w <= 0 || screen_h <= 0) return {0, 0, 2 * kShownW, 2 * kShownH};
  for (int times : {2, 1}) {
    if (times * kShownW <= screen_w && times * kShownH <= screen_h) return {0, 0, times * kShownW, times * kShownH};
  }
  const Rect r = picture_rect(screen_w, screen_h);
  return {0, 0, r.w, r.h};
}

bool parse_scaling(const char* name, Scaling& out) {
  if (!std::strcmp(name, "smooth")) {
    out = Scaling::kSmooth;
    return true;
  }
  if (!std::strcmp(name, "sharp")) {
    out = Scaling::kSharp;
    return true;
  }
  return false;
}

bool switches_full_screen(int key, bool alt, bool repeat) {
  if (repeat) return false;
  return key == SDLK_F11 || (alt && (key == SDLK_RETURN || key == SDLK_KP_ENTER));
}

}  // namespace display
