// What a console is made with: the outputs it writes, whether it runs in a
// window, where host0: leads and when the run ends. The program's entry
// fills it from the command line; tests make consoles with their own. Each
// unit is handed its part when the console makes it.
#pragma once

#include <cstdint>
#include <string>

namespace platform {

struct DisplaySettings {
  std::string dump_dir;  // field PNGs go here; empty for none
  int every = 1;         // dump fields whose number is a multiple of this
  bool window = false;   // show the picture in a window (else headless)
  std::string screenshot_dir = ".";
  // picture() is kept current after every vertical blank. The program turns
  // this off when it neither dumps nor shows: then the display is read out
  // only for the fields a dump needs.
  bool keep_picture = true;
};

struct SoundSettings {
  std::string dump_file;  // the mix goes to this WAV file; empty for none
  bool audio = false;     // the mix goes to the host's audio device
};

struct PadSettings {
  bool sdl_input = false;  // without a script, the ports read the SDL keyboard and game controllers
};

struct HostFsSettings {
  std::string root;  // the host folder host0: names
};

struct TimerSettings {
  bool real_load = false;  // timer 0 adds the host time spent since the field began
};

struct GsSettings {
  // The eight-pixel span functions where the CPU has them (AVX2); off, the
  // general ones draw everything. A GS reset restores this.
  bool wide_spans = true;
};

struct Settings {
  DisplaySettings display;
  SoundSettings sound;
  PadSettings pads;
  HostFsSettings hostfs;
  TimerSettings timers;
  GsSettings gs;
  int64_t frames = -1;  // the run ends after this many fields; -1: when the game quits
};

}  // namespace platform
