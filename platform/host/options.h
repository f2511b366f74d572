// The program's command line.
#pragma once

#include <cstdint>
#include <string>

namespace host {

struct Options {
  std::string disc;         // --disc PATH: a folder laid out like the disc, or an ISO 9660 image
  std::string host_dir;     // --host DIR: what "host0:" names
  int64_t frames = -1;      // --frames N: stop after N fields; -1 runs until the game quits
  std::string dump_frames;  // --dump-frames DIR
  int every = 1;            // --every K: dump every K-th field
  std::string dump_sound;   // --dump-sound FILE
  std::string input;        // --input SCRIPT
  bool window = false;      // --window (default --headless)
  bool sharp = false;       // --scale sharp (default smooth): how the window scales the picture
  int area = -1;            // --area CODE: the area code the game begins on; -1 the boot pseudo-stage
  bool demo = false;        // --demo: play the --area as the attract demo
  bool menu = false;        // --menu: begin on the developer top menu
  std::string user;         // --user NAME: the developer profile's user (the game checks the name)
  bool real_load = true;    // timer 0's H-blank count follows host time (off in tests)
  int gs_threads = -1;      // --gs-threads N: threads that draw (0: inline); -1 default_gs_threads()
};

// Threads that draw when the command line does not say: the machine's cores
// less one (the game's own), at most 8.
int default_gs_threads();

// Parses argv. On a bad command line prints a message to stderr and returns
// false; the caller exits non-zero before the game starts.
bool parse_options(int argc, char** argv, Options& out);

// The test hook PW_FAIL_MODULE=NAME[:N] (N loads of the module whose path
// holds NAME fail; N defaults to 1). False when the value is not of that
// form.
bool parse_fail_module(const std::string& value, std::string& name, int& count);

// The usage text.
const char* usage();

}  // namespace host
