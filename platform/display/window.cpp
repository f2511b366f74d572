#include "platform/display/window.h"

#include <SDL.h>

#include <cstring>
#include <thread>

namespace display {

std::unique_ptr<Window> Window::open(int w, int h, Scaling scaling, std::string* error) {
  if (SDL_InitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {
    if (error) *error = SDL_GetError();
    return nullptr;
  }
  // With no display SDL falls back to drawing nowhere; that is only wanted
  // when asked for by name.
  const char* driver = SDL_GetCurrentVideoDriver();
  const char* asked = SDL_getenv("SDL_VIDEODRIVER");
  if (driver && (!std::strcmp(driver, "offscreen") || !std::strcmp(driver, "dummy")) && !(asked && *asked)) {
    SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
    if (error)
      *error = std::string("no display to show it on (SDL found only its \"") + driver +
               "\" driver); set DISPLAY, or SDL_VIDEODRIVER to pick a video driver";
    return nullptr;
  }
  std::unique_ptr<Window> win(new Window);
  win->w_ = w;
  win->h_ = h;
  SDL_Rect screen{};
  const Rect size = SDL_GetDisplayUsableBounds(0, &screen) == 0 ? first_window(screen.w, screen.h) : first_window(0, 0);
  win->window_ = SDL_CreateWindow("pirwen2", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, size.w, size.h,
                                  SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI);
  if (win->window_) {
    SDL_SetWindowMinimumSize(win->window_, kShownW / 4, kShownH / 4);
    win->renderer_ = SDL_CreateRenderer(win->window_, -1, 0);
  }
  // RGBA bytes in memory order.
  if (win->renderer_)
    win->texture_ = SDL_CreateTexture(win->renderer_, SDL_PIXELFORMAT_ABGR8888, SDL_TEXTUREACCESS_STREAMING, w, h);
  if (!win->texture_) {
    if (error) *error = SDL_GetError();
    return nullptr;
  }
  SDL_SetTextureScaleMode(win->texture_, scaling == Scaling::kSharp ? SDL_ScaleModeNearest : SDL_ScaleModeLinear);
  return win;
}

Window::~Window() {
  if (texture_) SDL_DestroyTexture(texture_);
  if (renderer_) SDL_DestroyRenderer(renderer_);
  if (window_) SDL_DestroyWindow(window_);
  SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
}

Window::Events Window::present(const Image& img) {
  if (img.width == w_ && img.height == h_) {
    SDL_UpdateTexture(texture_, nullptr, img.pixels.data(), w_ * 4);
    // The drawing area in pixels (more than the window's size on a screen
    // that scales windows up); what the picture leaves of it is black.
    int ow = 0, oh = 0;
    SDL_GetRendererOutputSize(renderer_, &ow, &oh);
    shown_ = picture_rect(ow, oh);
    SDL_SetRenderDrawColor(renderer_, 0, 0, 0, 255);
    SDL_RenderClear(renderer_);
    const SDL_Rect dst{shown_.x, shown_.y, shown_.w, shown_.h};
    SDL_RenderCopy(renderer_, texture_, nullptr, &dst);
    SDL_RenderPresent(renderer_);
  }
  SDL_PumpEvents();
  Events ev;
  // Take the window's own events; keyboard and controller state stays for
  // the pad library, which reads it after this in the same vertical blank.
  // Device arrivals stay queued for it too.
  SDL_Event e;
  while (SDL_PeepEvents(&e, 1, SDL_GETEVENT, SDL_QUIT, SDL_SYSWMEVENT) > 0) {
    if (e.type == SDL_QUIT) ev.close = true;
    if (e.type == SDL_WINDOWEVENT && e.window.event == SDL_WINDOWEVENT_CLOSE) ev.close = true;
  }
  while (SDL_PeepEvents(&e, 1, SDL_GETEVENT, SDL_KEYDOWN, SDL_KEYMAPCHANGED) > 0) {
    if (e.type != SDL_KEYDOWN) continue;
    if (e.key.keysym.sym == SDLK_F12 && !e.key.repeat) ev.screenshot = true;
    if (switches_full_screen(e.key.keysym.sym, (e.key.keysym.mod & KMOD_ALT) != 0, e.key.repeat != 0)) {
      // The desktop's own mode: no change of the screen's resolution.
      const bool to = !full_screen_;
      if (SDL_SetWindowFullscreen(window_, to ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0) == 0) full_screen_ = to;
    }
  }
  // Motion and button events would pile up unread; their state is kept.
  SDL_FlushEvents(SDL_MOUSEMOTION, SDL_MOUSEWHEEL);
  SDL_FlushEvents(SDL_JOYAXISMOTION, SDL_JOYBUTTONUP);
  SDL_FlushEvents(SDL_CONTROLLERAXISMOTION, SDL_CONTROLLERBUTTONUP);
  SDL_FlushEvents(SDL_FINGERDOWN, SDL_MULTIGESTURE);
  return ev;
}

void Window::pace() {
  using clock = std::chrono::steady_clock;
  const auto field = std::chrono::duration_cast<clock::duration>(std::chrono::nanoseconds(1001000000LL / 60));
  const auto now = clock::now();
  if (!started_ || now > next_ + 4 * field) {
    // First field, or far behind (a stall): start counting again from now.
    next_ = now + field;
    started_ = true;
    return;
  }
  std::this_thread::sleep_until(next_);
  next_ += field;
}

}  // namespace display
