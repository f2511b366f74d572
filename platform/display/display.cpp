/*
 * Reads the GS out into picture_ at a vertical blank when something needs it, then writes and
 * shows that one picture. Dumps, screenshots and the window all share it, so the readout has to
 * come first in vblank. The window is opened at the first blank that wants it and lives until
 * finish.
 */
#include "platform/display/display.h"

#include <cstdio>

#include "platform/console.h"
#include "platform/display/readout.h"
#include "platform/display/window.h"
#include "platform/gs/gs.h"
#include "platform/vblank.h"

namespace display {

Display::Display(const Config& settings, platform::Console& con) : con_(con) {
  configure(settings);
  reset();
}

Display::~Display() = default;

// Leaves the settings and an open window alone, but puts on_close back to ending the run, so a
// replacement must be set after this.
void Display::reset() {
  picture_ = Image(kWidth, kHeight, 0xff000000u);
  dump_failed_ = false;
  on_close = [] { platform::finish_run(0); };
}

// every is the divisor of field % every in vblank, so it is kept at 1 or more. Clearing
// dump_failed_ lets dumps be tried again.
void Display::configure(const Config& c) {
  config_ = c;
  if (config_.every < 1) config_.every = 1;
  dump_failed_ = false;
}

bool Display::save(const std::string& path) const {
  std::string err;
  if (write_png(path, picture_, &err)) return true;
  std::fprintf(stderr, "pirwen2: %s\n", err.c_str());
  return false;
}

void Display::vblank(uint64_t field) {
  field_ = field;
  const uint64_t every = static_cast<uint64_t>(config_.every);
  const bool dumping = !config_.dump_dir.empty() && !dump_failed_;
  // An interlaced field reads out every other line: a dumped field needs
  // the field before it read out too.
  const bool dump_near = dumping && (field % every == 0 || (field + 1) % every == 0);
  // With every at 10 and nothing else asking, fields 9, 10, 19 and 20 are read out, but only 10
  // and 20 are written.
  if (config_.keep_picture || config_.window || dump_near) read_out(*con_.gs, (field & 1) != 0, picture_);

  if (dumping && field % every == 0) {
    char name[64];
    std::snprintf(name, sizeof name, "/field-%06llu.png", static_cast<unsigned long long>(field));
    // A dump that cannot be written is reported once; the run goes on.
    if (!save(config_.dump_dir + name)) dump_failed_ = true;
  }

  if (!config_.window) return;
  if (!window_) {
    std::string err;
    window_ = Window::open(kWidth, kHeight, &err);
    if (!window_) {
      std::fprintf(stderr, "pirwen2: --window: cannot open a window: %s\n", err.c_str());
      config_.window = false;
      platform::finish_run(1);
    }
  }
  const Window::Events ev = window_->present(picture_);
  if (ev.screenshot) {
    char name[64];
    std::snprintf(name, sizeof name, "/screenshot-%06llu.png", static_cast<unsigned long long>(field));
    const std::string path = config_.screenshot_dir + name;
    if (save(path)) std::fprintf(stderr, "pirwen2: screenshot saved to %s\n", path.c_str());
  }
  if (ev.close && on_close) on_close();
  window_->pace();
}

void Display::finish() { window_.reset(); }

}  // namespace display
