// The SDL2 window of --window mode. Every call happens on the game thread.
#pragma once

#include <chrono>
#include <memory>
#include <string>

#include "platform/display/image.h"
#include "platform/display/viewport.h"

struct SDL_Window;
struct SDL_Renderer;
struct SDL_Texture;

namespace display {

class Window {
 public:
  // Opens a resizable window for w x h pictures, shown at 4:3 and scaled
  // as `scaling` says; null with the reason in error when there is no
  // display to open it on.
  static std::unique_ptr<Window> open(int w, int h, Scaling scaling, std::string* error);
  ~Window();
  Window(const Window&) = delete;
  Window& operator=(const Window&) = delete;

  // What happened since the last call.
  struct Events {
    bool close = false;       // the window was closed
    bool screenshot = false;  // F12
  };
  // Shows the picture, then pumps SDL's events (keyboard and controller
  // state is up to date afterwards for whoever reads it).
  // F11 and Alt+Return switch between the window and the full screen.
  Events present(const Image& img);
  bool full_screen() const { return full_screen_; }
  // Where the last picture went in the window's drawing area.
  Rect shown() const { return shown_; }
  SDL_Window* sdl_window() const { return window_; }
  // Waits until the next field is due (59.94 a second).
  void pace();

 private:
  Window() = default;
  SDL_Window* window_ = nullptr;
  SDL_Renderer* renderer_ = nullptr;
  SDL_Texture* texture_ = nullptr;
  int w_ = 0, h_ = 0;
  bool full_screen_ = false;
  Rect shown_;
  std::chrono::steady_clock::time_point next_;
  bool started_ = false;
};

}  // namespace display
