/*
 * Turns the command line into an Options record and explains on stderr why it refuses one.
 * Arguments are read left to right first, and only then are combinations and paths checked, so the
 * order of the options does not affect those checks. Small helpers classify paths, parse area
 * codes and choose the default number of drawing threads. The value of the module failure hook is
 * parsed here as well, separately from the command line.
 */
#include "platform/host/options.h"

#include <algorithm>
#include <charconv>

#include <sys/stat.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <thread>

#include "platform/display/viewport.h"
#include "platform/text.h"

namespace host {

const char* usage() {
  return "usage: pirwen2 [--disc PATH] [--host DIR] [--frames N] [--dump-frames DIR [--every K]]\n"
         "               [--dump-sound FILE] [--input SCRIPT] [--headless | --window [--scale smooth|sharp]]\n"
         "               [--area CODE [--demo]] [--menu] [--user NAME] [--gs-threads N]\n"
         "  --area CODE  begin on area CODE (stage * 256 + area, such as 0x0100 or 256)\n"
         "               instead of the boot screens\n"
         "  --demo       play the --area as the attract demo (its stage's recorded keys)\n"
         "  --menu       begin on the developer top menu (--area then only sets the area\n"
         "               its GAME row starts)\n"
         "  --user NAME  read the developer profile of user NAME from the --host folder\n"
         "  --scale HOW  how the window scales the picture: smooth (linear, the default)\n"
         "               or sharp (nearest); F11 or Alt+Return switches to full screen and back\n"
         "  --gs-threads N  draw on N threads beside the game's (0: on the game's own;\n"
         "               default: the cores less one, at most 8); pictures are the same\n";
}

namespace {

enum class Kind { kMissing, kFolder, kFile, kOther };

// stat() follows symbolic links, so a link counts as what it points to. Any failure of stat() is
// reported as missing, including a folder on the way that may not be searched.
Kind kind_of(const std::string& p) {
  struct stat st {};
  if (stat(p.c_str(), &st) != 0) return Kind::kMissing;
  if (S_ISDIR(st.st_mode)) return Kind::kFolder;
  return S_ISREG(st.st_mode) ? Kind::kFile : Kind::kOther;
}

// An area code: 0x followed by hex digits, or a decimal number; 0 to 0xffff.
bool parse_area_code(const char* s, int& out) {
  const std::string_view v(s);
  // A bare "0x" is too short for this branch and goes to the decimal parse.
  if (v.size() > 2 && v[0] == '0' && (v[1] == 'x' || v[1] == 'X')) {
    unsigned u = 0;
    // from_chars() takes no 0x prefix itself, hence the + 2. The end pointer must reach the end of
    // the text, so "0x10g" is refused, and a number too big for unsigned sets ec. "0x0100" gives
    // 256, which is stage 1, area 0.
    const auto r = std::from_chars(v.data() + 2, v.data() + v.size(), u, 16);
    if (r.ec != std::errc() || r.ptr != v.data() + v.size() || u > 0xffff) return false;
    out = static_cast<int>(u);
    return true;
  }
  return platform::parse_number<int>(v, 0, 0xffff, out);
}

std::string shown(const std::string& s) { return platform::printable(s); }

constexpr int kMaxGsThreads = 64;

}  // namespace

// hardware_concurrency() may return 0 when the count is unknown, and the clamp turns the resulting
// -1 into 0, drawing on the game's own thread. With 6 cores the result is 5, with 16 it is 8.
int default_gs_threads() {
  const int cores = static_cast<int>(std::thread::hardware_concurrency());
  return std::clamp(cores - 1, 0, 8);
}

// On false the reason has been printed and o may already hold some of the options, so the caller
// should not go on with it.
bool parse_options(int argc, char** argv, Options& o) {
  // Takes the next argument whatever it looks like: "--disc --menu" makes "--menu" the disc's
  // path. Advancing i through the reference keeps the main loop from reading the value as an
  // option.
  auto need = [&](int& i, const char* flag) -> const char* {
    if (i + 1 >= argc) {
      std::fprintf(stderr, "pirwen2: %s needs a value\n%s", flag, usage());
      return nullptr;
    }
    return argv[++i];
  };
  for (int i = 1; i < argc; ++i) {
    const char* a = argv[i];
    const char* v = nullptr;
    // Shared by the numeric options. Where the result goes into an int, the range given to
    // parse_number() keeps the cast from losing anything.
    int64_t n = 0;
    if (!std::strcmp(a, "--disc")) {
      if (!(v = need(i, a))) return false;
      o.disc = v;
    } else if (!std::strcmp(a, "--host")) {
      if (!(v = need(i, a))) return false;
      o.host_dir = v;
    } else if (!std::strcmp(a, "--frames")) {
      if (!(v = need(i, a))) return false;
      if (!platform::parse_number<int64_t>(v, 0, INT64_MAX, n)) {
        std::fprintf(stderr, "pirwen2: --frames wants a whole number of fields, not \"%s\"\n", shown(v).c_str());
        return false;
      }
      o.frames = n;
    } else if (!std::strcmp(a, "--dump-frames")) {
      if (!(v = need(i, a))) return false;
      o.dump_frames = v;
    } else if (!std::strcmp(a, "--every")) {
      if (!(v = need(i, a))) return false;
      if (!platform::parse_number<int64_t>(v, 1, 1000000, n)) {
        std::fprintf(stderr, "pirwen2: --every wants a whole number from 1 to 1000000, not \"%s\"\n", shown(v).c_str());
        return false;
      }
      o.every = static_cast<int>(n);
    } else if (!std::strcmp(a, "--dump-sound")) {
      if (!(v = need(i, a))) return false;
      o.dump_sound = v;
    } else if (!std::strcmp(a, "--input")) {
      if (!(v = need(i, a))) return false;
      o.input = v;
    } else if (!std::strcmp(a, "--headless")) {
      // With both --headless and --window given, the later one wins.
      o.window = false;
    } else if (!std::strcmp(a, "--window")) {
      o.window = true;
    } else if (!std::strcmp(a, "--scale")) {
      if (!(v = need(i, a))) return false;
      display::Scaling s{};
      if (!display::parse_scaling(v, s)) {
        std::fprintf(stderr, "pirwen2: --scale wants \"smooth\" or \"sharp\", not \"%s\"\n", shown(v).c_str());
        return false;
      }
      o.sharp = s == display::Scaling::kSharp;
    } else if (!std::strcmp(a, "--area")) {
      if (!(v = need(i, a))) return false;
      if (!parse_area_code(v, o.area)) {
        std::fprintf(stderr, "pirwen2: --area wants an area code from 0 to 0xffff (such as 0x0100), not \"%s\"\n", v);
        return false;
      }
    } else if (!std::strcmp(a, "--demo")) {
      o.demo = true;
    } else if (!std::strcmp(a, "--menu")) {
      o.menu = true;
    } else if (!std::strcmp(a, "--user")) {
      if (!(v = need(i, a))) return false;
      o.user = v;
    } else if (!std::strcmp(a, "--gs-threads")) {
      if (!(v = need(i, a))) return false;
      if (!platform::parse_number<int64_t>(v, 0, kMaxGsThreads, n)) {
        std::fprintf(stderr, "pirwen2: --gs-threads wants a whole number from 0 to %d, not \"%s\"\n", kMaxGsThreads,
                     shown(v).c_str());
        return false;
      }
      o.gs_threads = static_cast<int>(n);
    } else if (!std::strcmp(a, "--help") || !std::strcmp(a, "-h")) {
      // Help was asked for, so it goes to stdout and the program ends with 0 at once. Later
      // arguments are not looked at, but a bad one before it has already been refused.
      std::fputs(usage(), stdout);
      std::exit(0);
    } else {
      std::fprintf(stderr, "pirwen2: unknown option \"%s\"\n%s", shown(a).c_str(), usage());
      return false;
    }
  }
  if (o.demo && o.menu) {
    std::fprintf(stderr, "pirwen2: --demo and --menu do not go together\n");
    return false;
  }
  // parse_area_code() yields 0 to 0xffff, so a negative area means that --area was not given.
  if (o.demo && o.area < 0) {
    std::fprintf(stderr, "pirwen2: --demo wants --area CODE (the stage to play as the demo)\n");
    return false;
  }
  // Returns false so that a check can print its reason and leave in one statement.
  auto refuse = [](const char* what, const std::string& path, const char* why) {
    std::fprintf(stderr, "pirwen2: %s \"%s\" %s\n", what, shown(path).c_str(), why);
    return false;
  };
  // An empty path means the option was not given, which is no error here: main() then tries its
  // built-in disc path. That path is filled in after these checks and does not pass through them.
  if (!o.disc.empty()) {
    const Kind k = kind_of(o.disc);
    if (k == Kind::kMissing) return refuse("the disc", o.disc, "does not exist");
    if (k == Kind::kOther) return refuse("the disc", o.disc, "is neither a folder nor an image file");
  }
  if (!o.host_dir.empty()) {
    const Kind k = kind_of(o.host_dir);
    if (k == Kind::kMissing) return refuse("the host folder", o.host_dir, "does not exist");
    if (k != Kind::kFolder) return refuse("the host folder", o.host_dir, "is not a folder");
  }
  // Only a missing path or a folder is refused, so a script may also come from something like a
  // named pipe.
  if (!o.input.empty()) {
    const Kind k = kind_of(o.input);
    if (k == Kind::kMissing) return refuse("the input script", o.input, "does not exist");
    if (k == Kind::kFolder) return refuse("the input script", o.input, "is a folder");
  }
  if (!o.dump_frames.empty()) {
    const Kind k = kind_of(o.dump_frames);
    if (k == Kind::kMissing) return refuse("the frame folder", o.dump_frames, "does not exist");
    if (k != Kind::kFolder) return refuse("the frame folder", o.dump_frames, "is not a folder");
  }
  // Unlike the frame folder, the sound file need not exist yet, so a missing path passes.
  if (!o.dump_sound.empty() && kind_of(o.dump_sound) == Kind::kFolder) {
    return refuse("the sound file", o.dump_sound, "is a folder");
  }
  // Tests the value, not whether the option was given: "--every 1" without --dump-frames is
  // accepted.
  if (o.every != 1 && o.dump_frames.empty()) {
    std::fprintf(stderr, "pirwen2: --every goes with --dump-frames\n");
    return false;
  }
  return true;
}

bool parse_fail_module(const std::string& value, std::string& name, int& count) {
  // Without a colon, find() gives npos and substr() takes the whole text: "NAME" means one
  // failure, "NAME:3" three. ":3" has no name and is refused. Both outputs are set before the
  // checks, so they mean nothing when the result is false.
  const auto colon = value.find(':');
  name = value.substr(0, colon);
  count = 1;
  if (name.empty()) return false;
  return colon == std::string::npos ||
         platform::parse_number(std::string_view(value).substr(colon + 1), 0, 1000000, count);
}

}  // namespace host
