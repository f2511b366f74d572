// What the screen shows: readout after each vertical blank, written as PNG
// files (--dump-frames) and shown in a window (--window).
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "platform/display/image.h"
#include "platform/settings.h"

namespace platform {
class Console;
}

namespace display {

class Window;

class Display {
 public:
  using Config = platform::DisplaySettings;

  // The display of con, reading out its GS.
  Display(const Config& settings, platform::Console& con);
  ~Display();
  void reset();
  void configure(const Config& c);
  void set_keep_picture(bool on) { config_.keep_picture = on; }

  // The vertical blank that ends field `field`: reads out what it showed,
  // then writes it, shows it and paces to the console's rate.
  void vblank(uint64_t field);
  // The run ends: outputs are closed.
  void finish();

  // The picture as of the last readout (640 x 448); with keep_picture off,
  // as of the last field read out.
  const Image& picture() const { return picture_; }
  // Saves the picture as a PNG; false (with a console message) on failure.
  bool save(const std::string& path) const;

  // What closing the window does (ends the run; tests replace it).
  std::function<void()> on_close;

 private:
  platform::Console& con_;
  Config config_;
  Image picture_;
  std::unique_ptr<Window> window_;
  bool dump_failed_ = false;
  uint64_t field_ = 0;
};

}  // namespace display
