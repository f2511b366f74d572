// The host program: parses the command line, inserts the disc and runs the
// game on its thread with the console's address space in place.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "platform/cdvd/cdvd.h"
#include "platform/console.h"
#include "platform/host/game_thread.h"
#include "platform/host/options.h"
#include "platform/iop/iop.h"
#include "platform/pad/pads.h"
#include "platform/text.h"
#include "platform/vblank.h"
#include "system/main.h"
#include "system/startarea.h"

#ifndef PW_SAMPLE_DISC
#define PW_SAMPLE_DISC ""
#endif

namespace {

// The console this command line asks for.
platform::Settings console_settings(const host::Options& o) {
  platform::Settings s;
  s.display.dump_dir = o.dump_frames;
  s.display.every = o.every;
  s.display.window = o.window;
  s.display.sharp = o.sharp;
  // Nothing but the dumps and the window looks at the picture.
  s.display.keep_picture = false;
  s.sound.dump_file = o.dump_sound;
  s.sound.audio = o.window;
  s.pads.sdl_input = o.window;
  s.hostfs.root = o.host_dir;
  s.timers.real_load = o.real_load;
  s.gs.threads = o.gs_threads >= 0 ? o.gs_threads : host::default_gs_threads();
  s.frames = o.frames;
  return s;
}

}  // namespace

int main(int argc, char** argv) {
  host::Options o;
  if (!host::parse_options(argc, argv, o)) return 2;
  if (o.disc.empty()) o.disc = PW_SAMPLE_DISC;
  if (o.disc.empty()) {
    std::fprintf(stderr, "pirwen2: no disc: give one with --disc PATH\n");
    return 2;
  }

  return host::run_on_game_thread([&]() -> int {
    platform::reset_console(console_settings(o));
    auto& c = platform::console();
    c.cdvd->insert(o.disc);
    if (!o.input.empty()) {
      std::string error;
      if (!c.pads->load_script_file(o.input, &error)) {
        std::fprintf(stderr, "pirwen2: input script %s\n", platform::printable(error).c_str());
        return 2;
      }
    }
    // Test hook: PW_FAIL_MODULE=NAME[:N] makes the next N loads of a module fail.
    if (const char* f = std::getenv("PW_FAIL_MODULE")) {
      std::string name;
      int n = 0;
      if (!host::parse_fail_module(f, name, n)) {
        std::fprintf(stderr, "pirwen2: PW_FAIL_MODULE wants NAME or NAME:N (N a whole number), not \"%s\"\n",
                     platform::printable(f).c_str());
        return 2;
      }
      c.iop->fail_module(name, n);
    }
    rvStartVision = o.area;
    rvStartDemo = o.demo;
    rvStartMenu = o.menu;
    // Ending through finish_run closes the window (and every other output)
    // here, on the game thread that opened it.
    // The game's own command line: the program name, then the profile user.
    std::vector<char*> game_argv{argv[0]};
    if (!o.user.empty()) game_argv.push_back(o.user.data());
    game_argv.push_back(nullptr);
    platform::finish_run(game::main(static_cast<int>(game_argv.size()) - 1, game_argv.data()));
  });
}
