// The SDL2 window of --window mode. Every call happens on the game thread.
#pragma once

#include <chrono>
#include <memory>
#include <string>

#include "platform/display/image.h"

struct SDL_Window;
struct SDL_Renderer;
struct SDL_Texture;

namespace display {

class Window {
 public:
  // Opens a window for w x h pictures; null with the reason in error when
  // there is no display to open it on.
  static std::unique_ptr<Window> open(int w, int h, std::string* error);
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
  Events present(const Image& img);
  // Waits until the next field is due (59.94 a second).
  void pace();

 private:
  Window() = default;
  SDL_Window* window_ = nullptr;
  SDL_Renderer* renderer_ = nullptr;
  SDL_Texture* texture_ = nullptr;
  int w_ = 0, h_ = 0;
  std::chrono::steady_clock::time_point next_;
  bool started_ = false;
};

}  // namespace display
