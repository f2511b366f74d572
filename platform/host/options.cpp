#include "platform/host/options.h"

#include <sys/stat.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace host {

Options& options() {
  static Options o;
  return o;
}

const char* usage() {
  return "usage: pirwen2 [--disc PATH] [--host DIR] [--frames N] [--dump-frames DIR [--every K]]\n"
         "               [--dump-sound FILE] [--input SCRIPT] [--headless | --window]\n"
         "               [--area CODE]\n"
         "  --area CODE  begin on area CODE (stage * 256 + area, such as 0x0100 or 256)\n"
         "               instead of the boot screens\n";
}

namespace {

bool parse_int(const char* s, int64_t lo, int64_t& out) {
  if (!s || !*s) return false;
  char* end = nullptr;
  errno = 0;
  const long long v = std::strtoll(s, &end, 10);
  if (errno != 0 || *end != '\0' || v < lo) return false;
  out = v;
  return true;
}

// An area code: 0x followed by hex digits, or decimal digits; 0 to 0xffff.
bool parse_area_code(const char* s, int& out) {
  const bool hex = s[0] == '0' && (s[1] == 'x' || s[1] == 'X');
  const char* digits = hex ? s + 2 : s;
  if (*digits == '\0') return false;
  long v = 0;
  for (const char* c = digits; *c; ++c) {
    int d = -1;
    if (*c >= '0' && *c <= '9') d = *c - '0';
    if (hex && *c >= 'a' && *c <= 'f') d = *c - 'a' + 10;
    if (hex && *c >= 'A' && *c <= 'F') d = *c - 'A' + 10;
    if (d < 0) return false;
    v = v * (hex ? 16 : 10) + d;
    if (v > 0xffff) return false;
  }
  out = static_cast<int>(v);
  return true;
}

bool exists(const std::string& p, bool want_dir) {
  struct stat st {};
  if (stat(p.c_str(), &st) != 0) return false;
  return want_dir ? S_ISDIR(st.st_mode) : true;
}

}  // namespace

bool parse_options(int argc, char** argv, Options& o) {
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
    int64_t n = 0;
    if (!std::strcmp(a, "--disc")) {
      if (!(v = need(i, a))) return false;
      o.disc = v;
    } else if (!std::strcmp(a, "--host")) {
      if (!(v = need(i, a))) return false;
      o.host_dir = v;
    } else if (!std::strcmp(a, "--frames")) {
      if (!(v = need(i, a))) return false;
      if (!parse_int(v, 0, n)) {
        std::fprintf(stderr, "pirwen2: --frames wants a whole number of fields, not \"%s\"\n", v);
        return false;
      }
      o.frames = n;
    } else if (!std::strcmp(a, "--dump-frames")) {
      if (!(v = need(i, a))) return false;
      o.dump_frames = v;
    } else if (!std::strcmp(a, "--every")) {
      if (!(v = need(i, a))) return false;
      if (!parse_int(v, 1, n) || n > 1000000) {
        std::fprintf(stderr, "pirwen2: --every wants a whole number of at least 1, not \"%s\"\n", v);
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
      o.window = false;
    } else if (!std::strcmp(a, "--window")) {
      o.window = true;
    } else if (!std::strcmp(a, "--area")) {
      if (!(v = need(i, a))) return false;
      if (!parse_area_code(v, o.area)) {
        std::fprintf(stderr, "pirwen2: --area wants an area code from 0 to 0xffff (such as 0x0100), not \"%s\"\n", v);
        return false;
      }
    } else if (!std::strcmp(a, "--help") || !std::strcmp(a, "-h")) {
      std::fputs(usage(), stdout);
      std::exit(0);
    } else {
      std::fprintf(stderr, "pirwen2: unknown option \"%s\"\n%s", a, usage());
      return false;
    }
  }
  if (!o.disc.empty() && !exists(o.disc, false)) {
    std::fprintf(stderr, "pirwen2: the disc \"%s\" does not exist\n", o.disc.c_str());
    return false;
  }
  if (!o.host_dir.empty() && !exists(o.host_dir, true)) {
    std::fprintf(stderr, "pirwen2: the host folder \"%s\" does not exist\n", o.host_dir.c_str());
    return false;
  }
  if (!o.input.empty() && !exists(o.input, false)) {
    std::fprintf(stderr, "pirwen2: the input script \"%s\" does not exist\n", o.input.c_str());
    return false;
  }
  if (!o.dump_frames.empty() && !exists(o.dump_frames, true)) {
    std::fprintf(stderr, "pirwen2: the frame folder \"%s\" does not exist\n", o.dump_frames.c_str());
    return false;
  }
  if (o.every != 1 && o.dump_frames.empty()) {
    std::fprintf(stderr, "pirwen2: --every goes with --dump-frames\n");
    return false;
  }
  return true;
}

}  // namespace host
